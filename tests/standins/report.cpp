#include "tests/standins/report.h"

#include <windows.h>

#include <cstdio>

#include "nomadkit/sys/fs.h"

namespace standin {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Env(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(n);
  return value;
}

namespace {

std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

std::wstring ReportPath() {
  std::wstring path = Env(L"STANDIN_REPORT");
  if (!path.empty()) return path;
  path = ModulePath();
  path.resize(path.find_last_of(L"\\/") + 1);
  return path + L"standin-report.txt";
}

}  // namespace

void Report::AddProcessFacts() {
  Add("cmdline", std::wstring(GetCommandLineW()));
  std::wstring cwd(32768, L'\0');
  cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data()));
  Add("cwd", cwd);
  Add("exe", ModulePath());
}

void Report::AddEnvironment() {
  wchar_t* block = GetEnvironmentStringsW();
  std::string path = "<unset>";
  for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) {
    std::wstring entry(p);
    size_t eq = entry.find(L'=', 1);  // names like "=C:" begin with '='
    if (eq == std::wstring::npos) continue;
    std::wstring name = entry.substr(0, eq);
    std::wstring upper = name;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    if (upper == L"PATH") {
      path = Utf8(entry.substr(eq + 1));
    } else if (upper.rfind(L"MACHINE_", 0) == 0 || upper.rfind(L"DOCKER_", 0) == 0 ||
               upper.rfind(L"VIRTUALBOX_", 0) == 0 || upper.rfind(L"VBOX_", 0) == 0 ||
               upper.rfind(L"E2E_", 0) == 0) {
      Add("env:" + Utf8(name), entry.substr(eq + 1));
    }
  }
  FreeEnvironmentStringsW(block);
  Add("env:PATH", path);
}

void Report::Write(bool echo) const {
  std::string text = "[" + program_ + "]\n";
  for (const auto& [key, value] : items_) text += key + "=" + value + "\n";

  // The file layer's append keeps blocks of different programs whole, under
  // Wine too.
  auto [file, err] = nomadkit::sys::File::OpenAppend(Utf8(ReportPath()));
  if (!err) file.Write(text);
  if (!echo) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace standin
