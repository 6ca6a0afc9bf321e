#include "nomadkit/utl/file.h"

#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"

namespace nomadkit::utl {

std::string PathJoin(std::initializer_list<std::string_view> elem) {
  auto it = elem.begin();
  while (it != elem.end() && it->empty()) ++it;
  std::string out;
  for (bool first = true; it != elem.end(); ++it, first = false) {
    // An element that already ends with a separator, a drive's root "Q:\"
    // above all, takes the next one without another.
    if (!first && !sys::IsSeparator(out.back())) out += '\\';
    out += *it;
  }
  return out;
}

std::string FormatUnixPath(std::string_view path) { return sys::ToSlash(path); }

std::string CreateFolder(std::initializer_list<std::string_view> path) {
  std::string joined = PathJoin(path);
  if (Error err = sys::MkdirAll(joined)) {
    logging::GlobalLogger()
        .begin(logging::LogLevel::kError)
        .attachError(err)
        .sendf("Cannot create folder %s", joined);
  }
  return joined;
}

}  // namespace nomadkit::utl
