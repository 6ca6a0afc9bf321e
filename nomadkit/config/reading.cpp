#include "nomadkit/config/reading.h"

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

namespace {

// What is wrong with UTF-16 text, in the YAML reader's words; empty when
// nothing is. Text that is not UTF-16 is not looked at.
std::string_view Utf16Problem(std::string_view bytes) {
  const bool le = bytes.starts_with("\xFF\xFE");
  if (!le && !bytes.starts_with("\xFE\xFF")) return {};
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return le ? (b << 8 | a) : (a << 8 | b);
  };
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    if (i + 1 >= bytes.size()) return "incomplete UTF-16 character";
    const int u = unit(i);
    if (u >= 0xDC00 && u <= 0xDFFF) return "unexpected low surrogate area";
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return "incomplete UTF-16 surrogate pair";
      const int next = unit(i + 2);
      if (next < 0xDC00 || next > 0xDFFF) return "expected low surrogate area";
      i += 2;
    }
  }
  return {};
}

}  // namespace

ConfigReading ReadConfigBytes(std::string_view bytes) {
  ConfigReading r;
  r.text = DecodeConfigBytes(bytes);
  // UTF-16 that cannot be decoded is not read at all: the text shows what
  // could be decoded, for the log.
  if (std::string_view problem = Utf16Problem(bytes); !problem.empty()) {
    r.parsed.err = Error("yaml: " + std::string(problem));
    r.parsed.err_in_first = true;
  } else {
    r.parsed = yaml::ParseAllUntilError(r.text);
  }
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

std::string_view KeyText(const yaml::Node& key) {
  if (key.kind != yaml::Node::Kind::kScalar || key.value.kind() != yaml::Value::Kind::kText) return {};
  return key.value.as_text();
}

}  // namespace nomadkit
