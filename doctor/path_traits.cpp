#include "doctor/path_traits.h"

namespace doctor {

PathTraits TraitsOf(std::string_view path) {
  PathTraits t;
  std::size_t chars = 0;
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (c == ' ') t.blank = true;
    if (b >= 0x80) t.non_ascii = true;
    if ((b & 0xC0) != 0x80) ++chars;  // UTF-8: count the first byte of each character
  }
  t.network = path.starts_with("\\\\") || path.starts_with("//");
  t.long_path = chars > kLongRootPath;
  return t;
}

}  // namespace doctor
