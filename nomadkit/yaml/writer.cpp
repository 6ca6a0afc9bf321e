#include "nomadkit/yaml/writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "nomadkit/sys/utf8.h"
#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit::yaml {
namespace {

constexpr int kFoldColumn = 80;

// One character of UTF-8 text: its code point, or -1 for a byte that starts
// no valid sequence (written as an escape of that byte).
struct Char {
  std::int32_t cp;
  std::size_t len;
};

Char Decode(std::string_view s, std::size_t i) {
  char32_t cp = 0;
  std::size_t len = sys::DecodeUtf8(s.substr(i), &cp);
  if (len == 0) return {-1, 1};
  return {static_cast<std::int32_t>(cp), len};
}

// Characters that a YAML reader takes as they are, outside escapes. Line
// feeds and tabs are decided by the caller.
bool Printable(std::int32_t cp) {
  if (cp < 0) return false;
  if (cp >= 0x20 && cp <= 0x7E) return true;
  if (cp >= 0xA0 && cp <= 0xD7FF) return cp != 0x2028 && cp != 0x2029;  // line breaks in YAML 1.1
  if (cp >= 0xE000 && cp <= 0xFFFD) return cp != 0xFEFF;
  return cp >= 0x10000 && cp <= 0x10FFFF;
}

bool IsIndicator(char c) {
  return std::string_view("-?:,[]{}#&*!|>'\"%@`").find(c) != std::string_view::npos;
}

// Whether a plain scalar can hold s at all (its type aside).
bool PlainCanCarry(std::string_view s, bool key) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  char c = s[0];
  if (IsIndicator(c)) {
    bool starter = c == '-' || c == '?' || c == ':';
    if (!starter || s.size() == 1 || s[1] == ' ') return false;
  }
  if (s.find(": ") != std::string_view::npos || s.find(" #") != std::string_view::npos) return false;
  if (s.back() == ':') return false;
  if (s.starts_with("---") || s.starts_with("...")) return false;
  if (key && s == "<<") return false;
  return true;
}

enum class TextStyle { kPlain, kSingle, kDouble, kLiteral };

struct Scan {
  bool line_break = false;
  bool tab = false;
  bool other_escape = false;  // anything else only an escape can carry
};

Scan ScanText(std::string_view s) {
  Scan r;
  for (std::size_t i = 0; i < s.size();) {
    Char ch = Decode(s, i);
    i += ch.len;
    if (ch.cp == '\n') r.line_break = true;
    else if (ch.cp == '\t') r.tab = true;
    else if (!Printable(ch.cp)) r.other_escape = true;
  }
  return r;
}

// A literal block carries the text exactly when it has a line that is not
// empty and its last line is not blanks only.
bool LiteralCanCarry(std::string_view s) {
  std::size_t end = s.find_last_not_of('\n');
  if (end == std::string_view::npos) return false;
  std::size_t last_start = s.rfind('\n', end);
  last_start = last_start == std::string_view::npos ? 0 : last_start + 1;
  std::string_view last = s.substr(last_start, end + 1 - last_start);
  return last.find_first_not_of(" \t") != std::string_view::npos;
}

TextStyle ChooseStyle(std::string_view s, bool key) {
  Scan scan = ScanText(s);
  if (scan.line_break) {
    if (key || scan.other_escape || !LiteralCanCarry(s)) return TextStyle::kDouble;
    return TextStyle::kLiteral;
  }
  if (scan.tab || scan.other_escape) return TextStyle::kDouble;
  Resolved r = ResolvePlain(s);
  if (r.tag != kStrTag && !(r.tag == kMergeTag && !key)) return TextStyle::kDouble;
  if (IsSexagesimal(s)) return TextStyle::kDouble;
  if (!PlainCanCarry(s, key)) return TextStyle::kSingle;
  return TextStyle::kPlain;
}

class Out {
 public:
  Out(std::string& out, int indent, int column, bool fold)
      : out_(out), indent_(indent), column_(column), fold_(fold) {}

  void Put(std::string_view piece) {
    out_ += piece;
    for (char c : piece) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column_;
    }
  }

  // At a blank between two non-blank characters of s, past the fold column:
  // a line break instead (read back as that one blank).
  bool Fold(std::string_view s, std::size_t i, bool plain) {
    if (!fold_ || column_ <= kFoldColumn || i == 0 || i + 1 >= s.size()) return false;
    if (s[i - 1] == ' ' || s[i + 1] == ' ') return false;
    if (plain && IsIndicator(s[i + 1])) return false;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_), ' ');
    column_ = indent_;
    return true;
  }

 private:
  std::string& out_;
  int indent_;
  int column_;
  bool fold_;
};

void WritePlain(std::string& out, std::string_view s, int indent, int column, bool fold) {
  Out o(out, indent, column, fold);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' && o.Fold(s, i, true)) continue;
    o.Put(s.substr(i, 1));
  }
}

void WriteSingle(std::string& out, std::string_view s, int indent, int column, bool fold) {
  Out o(out, indent, column, fold);
  o.Put("'");
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' && o.Fold(s, i, false)) continue;
    o.Put(s[i] == '\'' ? std::string_view("''") : s.substr(i, 1));
  }
  o.Put("'");
}

std::string Escape(std::int32_t cp, unsigned char byte) {
  switch (cp) {
    case 0x00: return "\\0";
    case 0x07: return "\\a";
    case 0x08: return "\\b";
    case 0x09: return "\\t";
    case 0x0A: return "\\n";
    case 0x0B: return "\\v";
    case 0x0C: return "\\f";
    case 0x0D: return "\\r";
    case 0x1B: return "\\e";
    case 0x85: return "\\N";
    case 0x2028: return "\\L";
    case 0x2029: return "\\P";
    default: break;
  }
  char buf[16];
  if (cp < 0) std::snprintf(buf, sizeof buf, "\\x%02X", byte);
  else if (cp <= 0xFF) std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
  else if (cp <= 0xFFFF) std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
  else std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(cp));
  return buf;
}

void WriteDouble(std::string& out, std::string_view s, int indent, int column, bool fold) {
  Out o(out, indent, column, fold);
  o.Put("\"");
  for (std::size_t i = 0; i < s.size();) {
    Char ch = Decode(s, i);
    if (ch.cp == ' ' && o.Fold(s, i, false)) {
      i += 1;
      continue;
    }
    if (ch.cp == '"') o.Put("\\\"");
    else if (ch.cp == '\\') o.Put("\\\\");
    else if (!Printable(ch.cp)) o.Put(Escape(ch.cp, static_cast<unsigned char>(s[i])));
    else o.Put(s.substr(i, ch.len));
    i += ch.len;
  }
  o.Put("\"");
}

// "|" with chomping and, when the text begins with a blank or a line break
// (or its first line with content begins with a tab), an indentation
// indicator; the lines follow indented by indent, and the line feed after the
// last one is the caller's.
void WriteLiteral(std::string& out, std::string_view s, int indent) {
  std::size_t content_end = s.find_last_not_of('\n') + 1;
  std::size_t trailing = s.size() - content_end;
  std::string_view content = s.substr(0, content_end);
  out += '|';
  // A reader detects the indentation from the first line with content,
  // which must not begin with a blank or a tab; like libyaml's emitter, state
  // it also for every text that begins with a line break, so that a reader
  // need not look past the empty lines.
  std::size_t first = content.find_first_not_of('\n');
  if (first > 0 || content[first] == ' ' || content[first] == '\t') out += '2';
  if (trailing == 0) out += '-';
  if (trailing > 1) out += '+';
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = content.find('\n', start);
    std::string_view line = content.substr(start, nl == std::string_view::npos ? nl : nl - start);
    out += '\n';
    if (!line.empty()) {
      out.append(static_cast<std::size_t>(indent), ' ');
      out += line;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  if (trailing > 1) out.append(trailing - 1, '\n');
}

void WriteText(std::string& out, std::string_view s, int indent, int column, bool key) {
  switch (ChooseStyle(s, key)) {
    case TextStyle::kPlain: WritePlain(out, s, indent, column, !key); break;
    case TextStyle::kSingle: WriteSingle(out, s, indent, column, !key); break;
    case TextStyle::kDouble: WriteDouble(out, s, indent, column, !key); break;
    case TextStyle::kLiteral: WriteLiteral(out, s, indent); break;
  }
}

void WriteScalar(std::string& out, const Value& v, int indent, int column, bool key) {
  switch (v.kind()) {
    case Value::Kind::kNull: out += "null"; break;
    case Value::Kind::kBool: out += v.as_bool() ? "true" : "false"; break;
    case Value::Kind::kInt: out += std::to_string(v.as_int()); break;
    case Value::Kind::kUint: out += std::to_string(v.as_uint()); break;
    case Value::Kind::kFloat: out += FormatFloat(v.as_float()); break;
    case Value::Kind::kText: WriteText(out, v.as_text(), indent, column, key); break;
    case Value::Kind::kList: out += "[]"; break;
    case Value::Kind::kMap: out += "{}"; break;
  }
}

bool IsEmptyCollection(const Value& v) {
  return (v.kind() == Value::Kind::kList && v.as_list().empty()) ||
         (v.kind() == Value::Kind::kMap && v.as_map().empty());
}

class Writer {
 public:
  Error Document(const Value& v) {
    if (v.kind() == Value::Kind::kMap && !v.as_map().empty()) return Map(v.as_map(), 0, false, 1);
    if (v.kind() == Value::Kind::kList && !v.as_list().empty()) return List(v.as_list(), 0, false, 1);
    WriteScalar(out_, v, 2, 0, false);
    out_ += '\n';
    return {};
  }

  std::string& out() { return out_; }

 private:
  Error Step(int depth) {
    if (depth > kMaxDepth) {
      return Error("yaml: value nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    if (++nodes_ > kMaxWriteNodes || out_.size() > kMaxWriteBytes) {
      return Error("yaml: value too large to write (more than " + std::to_string(kMaxWriteNodes) +
                   " nodes or " + std::to_string(kMaxWriteBytes) + " bytes)");
    }
    return {};
  }

  int Column() const {
    std::size_t nl = out_.rfind('\n');
    std::size_t start = nl == std::string::npos ? 0 : nl + 1;
    int col = 0;
    for (std::size_t i = start; i < out_.size(); ++i) {
      if ((static_cast<unsigned char>(out_[i]) & 0xC0) != 0x80) ++col;
    }
    return col;
  }

  // A value after "key:" or "- ": scalars and empty collections on the same
  // line, maps and lists in block form. in_list: the value is a list item.
  Error Item(const Value& v, int indent, bool in_list, int depth) {
    if (Error err = Step(depth)) return err;
    if (v.is_scalar() || IsEmptyCollection(v)) {
      out_ += in_list ? "" : " ";
      WriteScalar(out_, v, indent + 2, Column(), false);
      out_ += '\n';
      return {};
    }
    if (v.kind() == Value::Kind::kMap) {
      if (in_list) return Map(v.as_map(), indent + 2, true, depth + 1);
      out_ += '\n';
      return Map(v.as_map(), indent + 2, false, depth + 1);
    }
    if (in_list) return List(v.as_list(), indent + 2, true, depth + 1);
    out_ += '\n';
    return List(v.as_list(), indent, false, depth + 1);
  }

  Error Map(const Value::Map& m, int indent, bool inline_first, int depth) {
    bool first = true;
    for (const auto& [k, v] : m) {
      if (!(first && inline_first)) out_.append(static_cast<std::size_t>(indent), ' ');
      first = false;
      if (!k.is_scalar()) return Error("yaml: cannot write a list or map as a map key");
      WriteScalar(out_, k, indent + 2, Column(), true);
      out_ += ':';
      if (Error err = Item(v, indent, false, depth)) return err;
    }
    return {};
  }

  Error List(const Value::List& l, int indent, bool inline_first, int depth) {
    bool first = true;
    for (const Value& v : l) {
      if (!(first && inline_first)) out_.append(static_cast<std::size_t>(indent), ' ');
      first = false;
      out_ += "- ";
      if (Error err = Item(v, indent, true, depth)) return err;
    }
    return {};
  }

  std::string out_;
  std::size_t nodes_ = 0;
};

}  // namespace

namespace {

// Shortest float forms through printf, whose %e and %f round correctly to the
// precision asked for, instead of std::to_chars, whose tables would make up a
// sixth of the program. The forms are the ones to_chars gives: the fewest
// digits that read back as the value and, among those, the closest text.

bool ReadsBackAs(const std::string& text, double d) {
  double back = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  return ec == std::errc() && ptr == text.data() + text.size() && back == d;
}

// d (positive, finite) with `precision` digits after the point, "%.*e" or "%.*f".
std::string Printf(const char* format, int precision, double d) {
  char buf[400];  // %f of the largest double: 309 digits, a point and the precision
  int n = std::snprintf(buf, sizeof buf, format, precision, d);
  return std::string(buf, n < 0 ? 0 : static_cast<std::size_t>(n));
}

// The text one unit of its last digit further up (+1) or down (-1), with as
// many digits after the point. A scientific text keeps its digit count: 9.99e+02
// goes up to 1.00e+03 and 1.00e+03 down to 9.999e+02, the grid just below it.
std::string Step(const std::string& text, int dir) {
  std::size_t e = text.find('e');
  std::string num = text.substr(0, e);
  int exp = 0;
  if (e != std::string::npos) std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp);
  std::size_t point = num.find('.');
  std::size_t frac = point == std::string::npos ? 0 : num.size() - point - 1;
  std::string digits = num;
  if (point != std::string::npos) digits.erase(point, 1);

  int i = static_cast<int>(digits.size()) - 1;
  if (dir > 0) {
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[i];
  } else {
    for (; i >= 0 && digits[i] == '0'; --i) digits[i] = '9';
    --digits[i];  // the text is positive, so some digit is not 0
  }

  std::size_t int_digits = digits.size() - frac;
  if (e != std::string::npos) {
    if (digits.size() > num.size() - (point == std::string::npos ? 0 : 1)) {
      digits.pop_back();  // 999 + 1 = 1000: a zero dropped, one power up
      ++exp;
    } else if (digits[0] == '0') {
      digits.erase(0, 1);  // 100 - 1 = 099: one power down, one more 9
      digits += '9';
      --exp;
    }
    int_digits = 1;
  } else {
    while (int_digits > 1 && digits[0] == '0') {
      digits.erase(0, 1);
      --int_digits;
    }
  }
  std::string out = digits.substr(0, int_digits);
  if (digits.size() > int_digits) {
    out += '.';
    out.append(digits, int_digits);
  }
  if (e != std::string::npos) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += buf;
  }
  return out;
}

// The shortest text in this format that reads back as d (positive, finite).
std::string Shortest(const char* format, double d) {
  int mant_exp = 0;
  // At a power of two the values just below lie half as far apart as those
  // above: the correctly rounded text can then miss while its neighbour on
  // the far side of d still reads back.
  bool lopsided = std::frexp(d, &mant_exp) == 0.5 && d > std::numeric_limits<double>::min();
  for (int precision = 0;; ++precision) {
    std::string text = Printf(format, precision, d);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == d) return text;
    if (lopsided) {
      std::string other = Step(text, back < d ? 1 : -1);
      if (ReadsBackAs(other, d)) return other;
    }
  }
}

}  // namespace

std::string FormatFloat(double d) {
  if (std::isnan(d)) return ".nan";
  if (std::isinf(d)) return d > 0 ? ".inf" : "-.inf";
  std::string sign = std::signbit(d) ? "-" : "";
  d = std::fabs(d);
  if (d == 0) return sign + "0.0";
  std::string sci = Shortest("%.*e", d);
  int exp = 0;
  auto e = sci.find('e');
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  if (exp < -4 || exp >= 21) return sign + sci;
  std::string out = sign + Shortest("%.*f", d);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string FormatScalar(const Value& v, int indent, int column) {
  std::string out;
  WriteScalar(out, v, indent, column, false);
  return out;
}

std::string SingleQuoted(std::string_view text) {
  std::string out;
  WriteSingle(out, text, 0, 0, false);
  return out;
}

Result<std::string> Write(const Value& v) {
  Writer w;
  if (Error err = w.Document(v)) return {{}, err};
  return {std::move(w.out()), {}};
}

}  // namespace nomadkit::yaml
