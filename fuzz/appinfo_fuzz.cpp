// nomadinfo.json: any bytes give either an AppInfo or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nomadkit/startup/appinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto [info, err] = nomadkit::ParseAppInfo(text);
  if (!err) {
    // Every field is a text that came from the document.
    volatile std::size_t total = info.ID.size() + info.Version.size() + info.URL.size();
    (void)total;
  }
  return 0;
}
