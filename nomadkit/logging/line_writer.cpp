#include "nomadkit/logging/line_writer.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "nomadkit/console/json_string.h"
#include "nomadkit/logging/quote.h"
#include "nomadkit/logging/timefmt.h"
#include "nomadkit/logging/zone.h"
#include "nomadkit/sys/path.h"

namespace nomadkit::logging {

namespace {

using json = nlohmann::json;

// One top-level field of an entry as read back.
struct Value {
  enum Kind { kString, kNumber, kNull, kOther } kind = kNull;
  std::string text;  // the string, the number's text, or the compact JSON form
};

// Reads a JSON object into a map from field name to value. Numbers keep
// their text where the reader hands it over (fractions and exponents);
// nested objects and arrays are kept in compact form.
class FieldReader : public nlohmann::json_sax<json> {
 public:
  std::map<std::string, Value> fields;
  std::string error;

  bool null() override { return Scalar(Value::kNull, "null"); }
  bool boolean(bool v) override { return Scalar(Value::kOther, v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override {
    return Scalar(Value::kNumber, std::to_string(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    return Scalar(Value::kNumber, std::to_string(v));
  }
  bool number_float(number_float_t, const string_t& text) override {
    return Scalar(Value::kNumber, text);
  }
  bool string(string_t& v) override {
    if (depth_ > 1) return Scalar(Value::kString, console::JsonString(v));
    return Scalar(Value::kString, v);
  }
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open('{'); }
  bool end_object() override { return Close('}'); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return Fail("an entry must be a JSON object");
    return Open('[');
  }
  bool end_array() override { return Close(']'); }

  bool key(string_t& k) override {
    if (depth_ == 1) {
      key_ = k;
      return true;
    }
    Separate();
    console::AppendJsonString(compact_, k);
    compact_ += ':';
    after_key_ = true;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return Fail(e.what());
  }

 private:
  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }

  // A comma before every element of a nested value but the first.
  void Separate() {
    if (after_key_) {
      after_key_ = false;
    } else if (need_comma_.back()) {
      compact_ += ',';
    }
    need_comma_.back() = true;
  }

  bool Scalar(Value::Kind kind, std::string text) {
    if (depth_ == 0) return Fail("an entry must be a JSON object");
    if (depth_ == 1) {
      fields[key_] = Value{kind, std::move(text)};
      return true;
    }
    Separate();
    compact_ += text;
    return true;
  }

  bool Open(char bracket) {
    if (depth_ >= 1) {
      if (depth_ == 1) {
        compact_.clear();
        need_comma_.assign(1, false);
        after_key_ = true;
      }
      Separate();
      compact_ += bracket;
      need_comma_.push_back(false);
    }
    ++depth_;
    return true;
  }

  bool Close(char bracket) {
    --depth_;
    if (depth_ >= 1) {
      compact_ += bracket;
      need_comma_.pop_back();
      if (depth_ == 1) fields[key_] = Value{Value::kOther, compact_};
    }
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::string compact_;
  std::vector<bool> need_comma_;
  bool after_key_ = false;
};

const Value* Find(const std::map<std::string, Value>& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? nullptr : &it->second;
}

std::string TimePart(const Value* v) {
  if (v == nullptr || (v->kind != Value::kString && v->kind != Value::kNumber)) return "<nil>";
  if (v->kind == Value::kNumber) return v->text;
  ParsedTime t;
  if (!ParseRfc3339(v->text, &t)) return v->text;
  std::string zone;
  if (t.utc) {
    zone = "UTC";
  } else {
    LocalZone local = LocalZoneAt(t.unix_seconds);
    zone = local.offset_seconds == t.offset_seconds && !local.abbreviation.empty()
               ? local.abbreviation
               : OffsetZoneName(t.offset_seconds);
  }
  return FormatRfc1123(t.wall, zone);
}

std::string LevelPart(const Value* v) {
  if (v == nullptr || v->kind != Value::kString) return "???";
  return std::string(LevelAbbreviation(v->text));
}

std::string TextOf(const Value* v) {
  return v == nullptr || v->kind == Value::kNull ? std::string() : v->text;
}

std::string FieldText(const Value& v) {
  return v.kind == Value::kString ? FieldValue(v.text) : v.text;
}

}  // namespace

std::string CallerPart(std::string_view caller, std::string_view cwd, bool cwd_known) {
  if (caller.empty()) return {};
  if (cwd_known) {
    if (!cwd.empty() && caller.substr(0, cwd.size()) == cwd) caller.remove_prefix(cwd.size());
    if (!caller.empty() && caller.front() == '/') caller.remove_prefix(1);
  }
  std::string out(caller);
  out += " >";
  return out;
}

Result<std::string> FormatLine(std::string_view entry) {
  FieldReader reader;
  if (!json::sax_parse(entry.begin(), entry.end(), &reader) || !reader.error.empty()) {
    return {{}, Error("cannot decode event: " + reader.error)};
  }
  const auto& fields = reader.fields;

  std::string caller;
  if (std::string text = TextOf(Find(fields, "caller")); !text.empty()) {
    auto [cwd, cwd_err] = sys::Getwd();
    caller = CallerPart(text, cwd, !cwd_err);
  }
  const std::string parts[] = {TimePart(Find(fields, "time")), LevelPart(Find(fields, "level")),
                               caller, TextOf(Find(fields, "message"))};
  std::string line;
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    if (parts[i].empty()) continue;
    line += parts[i];
    if (i + 1 < std::size(parts)) line += ' ';
  }

  std::vector<const std::pair<const std::string, Value>*> rest;
  for (const auto& field : fields) {
    const std::string& name = field.first;
    if (name == "level" || name == "time" || name == "caller" || name == "message") continue;
    if (name == "error") {
      rest.insert(rest.begin(), &field);
    } else {
      rest.push_back(&field);  // the map keeps names in byte order
    }
  }
  if (!rest.empty()) {
    line += ' ';
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (i > 0) line += ' ';
      line += rest[i]->first;
      line += '=';
      line += FieldText(rest[i]->second);
    }
  }
  line += '\n';
  return {std::move(line), {}};
}

Error LineWriter::WriteLevel(LogLevel, std::string_view entry) {
  auto [line, err] = FormatLine(entry);
  if (err) return err;
  return out_->write(line).err;
}

}  // namespace nomadkit::logging
