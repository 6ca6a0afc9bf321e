#include "doctor/facts.h"

#include "nomadkit/sys/ascii_case.h"

namespace doctor {

std::optional<std::string> Facts::Env(std::string_view name) const {
  auto it = env.find(nomadkit::sys::AsciiUppered(name));
  if (it == env.end()) return std::nullopt;
  return it->second;
}

const FileFact* Facts::File(const std::string& path) const {
  auto it = files.find(path);
  return it == files.end() ? nullptr : &it->second;
}

bool Facts::IsFile(const std::string& path) const {
  const FileFact* f = File(path);
  return f != nullptr && f->file;
}

bool Facts::IsFolder(const std::string& path) const {
  const FileFact* f = File(path);
  return f != nullptr && f->folder;
}

const std::string* Facts::Bytes(const std::string& path) const {
  const FileFact* f = File(path);
  return f == nullptr || !f->bytes ? nullptr : &*f->bytes;
}

const ProgramRun* Facts::Ran(const std::string& program, const std::vector<std::string>& args) const {
  for (const ProgramRun& r : runs) {
    if (r.program == program && r.args == args) return &r;
  }
  return nullptr;
}

std::optional<std::string> Facts::RegistryText(std::string_view key, std::string_view name) const {
  auto it = registry_texts.find(std::string(key) + "\\" + std::string(name));
  if (it == registry_texts.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uint32_t> Facts::RegistryNumber(std::string_view key, std::string_view name) const {
  auto it = registry_numbers.find(std::string(key) + "\\" + std::string(name));
  if (it == registry_numbers.end()) return std::nullopt;
  return it->second;
}

ServiceState Facts::Service(const std::string& name) const {
  auto it = services.find(name);
  return it == services.end() ? ServiceState::kUnknown : it->second;
}

}  // namespace doctor
