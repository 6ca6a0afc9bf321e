// A user's quayshell.yml: any bytes are read, decoded into a launcher's
// settings and rendered back without a crash, and whatever renders reads back
// to the same configuration. Both log entries mask their secrets without a
// crash; once the logger's mask has passed over them, no secret text found in
// the file is left in either; and the masked text of a file that is YAML
// reads as the file did, node for node.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/config/config.h"
#include "nomadkit/logging/text_mask.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/testing/machine_record.h"
#include "nomadkit/yaml/document.h"

namespace {

// Whether a secret text of the mask's length rule is left in an entry: an
// occurrence that does not overlap a mask (text next to xxxxx may happen to
// spell a secret again, as "xxxxxab" holds "xxab").
void ExpectMasked(const std::vector<std::string>& secrets, const std::string& entry,
                  const char* what) {
  for (const std::string& s : secrets) {
    std::size_t chars = 0;
    for (char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars < nomadkit::logging::kMinMaskedAnywhere) continue;
    for (std::size_t at = entry.find(s); at != std::string::npos; at = entry.find(s, at + 1)) {
      bool touches_mask = false;
      for (std::size_t m = entry.find("xxxxx"); m != std::string::npos && m < at + s.size();
           m = entry.find("xxxxx", m + 1)) {
        if (m + 5 > at) touches_mask = true;
      }
      if (!touches_mask) {
        std::fprintf(stderr, "secret left in the %s entry: [%s]\n%s\n", what, s.c_str(),
                     entry.c_str());
        std::abort();
      }
    }
  }
}

// The shape of every document read: each node's kind, items and entries as
// written, in order. Masking changes scalars only.
std::string Shape(const nomadkit::yaml::Document& doc) {
  std::string out;
  for (const auto& n : doc.nodes) {
    out += std::to_string(static_cast<int>(n->kind)) + ":" + std::to_string(n->items.size()) + ":" +
           std::to_string(n->written.size()) + " ";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nomadkit::testutil::AppRecord record;
  nomadkit::Config cfg;
  cfg.App = static_cast<nomadkit::SettingsRecord*>(&record);
  const nomadkit::ConfigReading reading = nomadkit::ReadConfigBytes(text);
  nomadkit::Error err = nomadkit::ApplyConfig(reading, cfg);
  if (!err) nomadkit::DecodeAppSection(cfg, record);
  nomadkit::FileSecrets found = nomadkit::FindSecrets(reading);
  const std::string& masked = found.masked;
  nomadkit::logging::TextMask mask;
  for (const std::string& s : found.texts) mask.Add(s);
  ExpectMasked(found.texts, mask.Apply(masked), "read config");
  if (!reading.parsed.err) {
    // The masked text reads as the file did: every document, node for node.
    nomadkit::yaml::PartialDocument again = nomadkit::yaml::ParseAllUntilError(masked);
    if (again.err || Shape(*again.doc) != Shape(*reading.parsed.doc)) {
      std::fprintf(stderr, "masked text does not read as the file: %s\n%s\n",
                   again.err ? again.err.message().c_str() : "another shape", masked.c_str());
      std::abort();
    }
  }

  // Whatever the environment gets as a secret the logger knows.
  for (const auto& [name, value] : cfg.Common.Env) {
    if (!nomadkit::IsSecretName(name) || value.empty()) continue;
    bool known = false;
    for (const std::string& s : found.texts) known = known || s == value;
    if (!known) {
      std::fprintf(stderr, "secret %s not found: [%s]\n", name.c_str(), value.c_str());
      std::abort();
    }
  }

  auto [first, rerr] = nomadkit::RenderConfig(cfg);
  std::string rendered = first;
  if (err || rerr) return 0;
  auto [entry, lerr] = nomadkit::RenderConfigForLog(cfg);
  if (lerr) {
    std::fprintf(stderr, "the entry does not render: %s\n", lerr.message().c_str());
    std::abort();
  }
  ExpectMasked(found.texts, mask.Apply(entry), "Configuration");

  // What renders reads back; from then on reading and rendering are a fixed
  // point (the first text may show the launcher's record in field order, the
  // ones after it show the generic map read from the file, keys sorted).
  std::string previous;
  for (int round = 0; round < 2; ++round) {
    nomadkit::Config again;
    if (nomadkit::Error back = nomadkit::ReadConfig(rendered, again)) {
      std::fprintf(stderr, "rendered text does not read back: %s\n%s\n", back.message().c_str(),
                   rendered.c_str());
      std::abort();
    }
    auto [next, nerr] = nomadkit::RenderConfig(again);
    if (nerr) {
      std::fprintf(stderr, "read-back text does not render: %s\n", nerr.message().c_str());
      std::abort();
    }
    if (round == 1 && next != rendered) {
      std::fprintf(stderr, "round trip changed the text:\n%s\n---\n%s\n", rendered.c_str(),
                   next.c_str());
      std::abort();
    }
    rendered = std::move(next);
  }
  return 0;
}
