// The generic value tree that YAML text is read into where the target has no
// type of its own: null, boolean, signed and unsigned 64-bit integer, 64-bit
// floating value, text, list, and map whose keys are values themselves.
//
// Lists and maps are shared, not copied: copying a Value copies a reference,
// so a document whose aliases refer to one node many times builds one node.
// Anything that walks a tree must therefore bound its work (see writer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nomadkit::yaml {

class Value {
 public:
  enum class Kind { kNull, kBool, kInt, kUint, kFloat, kText, kList, kMap };
  using List = std::vector<Value>;
  // Entries in the order they were added; keys are unique.
  using Map = std::vector<std::pair<Value, Value>>;

  Value() = default;  // null
  Value(std::nullptr_t) {}
  static Value Bool(bool b);
  static Value Int(std::int64_t i);
  static Value Uint(std::uint64_t u);
  static Value Float(double d);
  static Value Text(std::string s);
  static Value MakeList(List items = {});
  static Value MakeMap(Map entries = {});

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::kNull; }
  bool is_scalar() const { return kind() != Kind::kList && kind() != Kind::kMap; }

  // Each requires the matching kind.
  bool as_bool() const { return std::get<bool>(data_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(data_); }
  std::uint64_t as_uint() const { return std::get<std::uint64_t>(data_); }
  double as_float() const { return std::get<double>(data_); }
  const std::string& as_text() const { return *std::get<std::shared_ptr<const std::string>>(data_); }
  const List& as_list() const { return *std::get<std::shared_ptr<const List>>(data_); }
  const Map& as_map() const { return *std::get<std::shared_ptr<const Map>>(data_); }

  // Maps only: the value under key, or null when absent.
  const Value* Find(const Value& key) const;
  const Value* Find(std::string_view text_key) const { return Find(Text(std::string(text_key))); }
  // Maps only: replaces the value of an existing key or appends the entry.
  // The map is copied first, so other values sharing it keep their content.
  void Set(Value key, Value value);

  // Lists and maps: what identifies the shared content (equal for copies of
  // one value); null for scalars.
  const void* identity() const;

  // Deep equality of kind and content; a NaN equals a NaN here, so that a
  // value read back from its own text compares equal.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Texts are shared like lists and maps: an alias to a long text adds a
  // reference, not a copy.
  using Data = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double,
                            std::shared_ptr<const std::string>, std::shared_ptr<const List>,
                            std::shared_ptr<const Map>>;

  // A value holding x, which is exactly one of Data's alternatives.
  template <typename T>
  static Value Of(T x) {
    Value v;
    v.data_.emplace<T>(std::move(x));
    return v;
  }

  Data data_;
};

}  // namespace nomadkit::yaml
