// A user's quayshell.yml: any bytes are read, decoded into a launcher's
// settings and rendered back without a crash, and whatever renders reads back
// to the same configuration.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "nomadkit/config.h"
#include "nomadkit/testing/machine_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nomadkit::testutil::AppRecord record;
  nomadkit::Config cfg;
  cfg.App = static_cast<nomadkit::SettingsRecord*>(&record);
  nomadkit::Error err = nomadkit::ReadConfig(text, cfg);
  if (!err) nomadkit::DecodeAppSection(cfg, record);
  (void)nomadkit::MaskSecrets(text);

  auto [first, rerr] = nomadkit::RenderConfig(cfg);
  std::string rendered = first;
  if (err || rerr) return 0;
  (void)nomadkit::MaskSecrets(rendered);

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
