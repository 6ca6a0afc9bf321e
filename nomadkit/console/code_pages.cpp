#include "nomadkit/console/code_pages.h"

#include <algorithm>

#include "nomadkit/console/child_output.h"

namespace nomadkit::console {

std::vector<std::string> ChildOutputForms(std::string_view utf8) {
  std::vector<std::string> out;
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return out;
  }
  for (unsigned cp : {AnsiCodePage(), OemCodePage(), ChildCodePage()}) {
    if (cp == kUtf8CodePage) continue;
    std::string form = ChildOutputText(ToCodePage(utf8, cp));
    if (form != utf8 && std::find(out.begin(), out.end(), form) == out.end()) out.push_back(std::move(form));
  }
  return out;
}

}  // namespace nomadkit::console
