#include "nomadkit/config_reading.h"

#include <algorithm>

#include "nomadkit/sys/utf8.h"

namespace nomadkit {

std::string DecodeConfigBytes(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    return sys::Utf16ToUtf8(bytes.substr(2), sys::ByteOrder::kLittleEndian);
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return sys::Utf16ToUtf8(bytes.substr(2), sys::ByteOrder::kBigEndian);
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

ConfigReading ReadConfigBytes(std::string_view bytes) {
  ConfigReading r;
  r.text = DecodeConfigBytes(bytes);
  r.parsed = yaml::ParseAllUntilError(r.text);
  // The parser counts characters; a text beyond ASCII needs the table.
  if (std::any_of(r.text.begin(), r.text.end(), [](char c) { return (c & 0x80) != 0; })) {
    for (std::size_t i = 0; i < r.text.size(); ++i) {
      if ((static_cast<unsigned char>(r.text[i]) & 0xC0) != 0x80) r.starts.push_back(i);
    }
  }
  return r;
}

std::size_t ConfigReading::ReadTo() const {
  return parsed.err ? std::min(ByteAt(parsed.read_to), text.size()) : text.size();
}

std::size_t ConfigReading::ByteAt(std::size_t chars) const {
  if (starts.empty()) return std::min(chars, text.size());
  return chars < starts.size() ? starts[chars] : text.size();
}

}  // namespace nomadkit
