#include "nomadkit/console/json_string.h"

#include "nomadkit/sys/utf8.h"

namespace nomadkit::console {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  sys::ForEachUtf8(
      text,
      [&](std::string_view sequence, char32_t cp) {
        switch (cp) {
          case '"': out += "\\\""; break;
          case '\\': out += "\\\\"; break;
          case '\b': out += "\\b"; break;
          case '\t': out += "\\t"; break;
          case '\n': out += "\\n"; break;
          case '\f': out += "\\f"; break;
          case '\r': out += "\\r"; break;
          default:
            if (cp < 0x20 || cp == 0x7F) {
              out += "\\u00";
              out += kHex[cp >> 4];
              out += kHex[cp & 0xF];
            } else if (sequence.size() == 1) {
              out += sequence[0];  // most of a log line: no append of a view
            } else {
              out.append(sequence);
            }
        }
      },
      [&](unsigned char) { out += "\\ufffd"; });
  out += '"';
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

}  // namespace nomadkit::console
