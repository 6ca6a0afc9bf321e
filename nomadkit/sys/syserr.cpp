/*
 * Builds error values whose text and kind both come from one system code, so the two cannot
 * disagree.
 */
#include "nomadkit/sys/syserr.h"

#include <string>

namespace nomadkit::sys {

Error PathError(std::string_view op, std::string_view path, std::uint32_t code) {
  return Error(std::string(op) + " " + std::string(path) + ": " + SystemMessage(code), KindOf(code));
}

Error OpError(std::string_view op, std::uint32_t code) {
  return Error(std::string(op) + ": " + SystemMessage(code), KindOf(code));
}

}  // namespace nomadkit::sys
