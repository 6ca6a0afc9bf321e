/*
 * Builds, searches, changes and compares the values of the YAML tree. Texts, lists and maps sit
 * behind shared pointers to const content, so a change has to go through a fresh copy, as in Set.
 * Maps are plain vectors searched with operator==, which itself calls Find to compare maps, so
 * comparing two maps can take time quadratic in their size.
 */
#include "nomadkit/yaml/value.h"

#include <cmath>

namespace nomadkit::yaml {

Value Value::Bool(bool b) { return Of(b); }
Value Value::Int(std::int64_t i) { return Of(i); }
Value Value::Uint(std::uint64_t u) { return Of(u); }
Value Value::Float(double d) { return Of(d); }
// The const in make_shared matters: Of emplaces by the deduced type, which must be exactly one of
// Data's alternatives.
Value Value::Text(std::string s) { return Of(std::make_shared<const std::string>(std::move(s))); }
Value Value::MakeList(List items) { return Of(std::make_shared<const List>(std::move(items))); }
// Entries are taken as given, without a search for duplicate keys; the caller must pass unique
// ones.
Value Value::MakeMap(Map entries) { return Of(std::make_shared<const Map>(std::move(entries))); }

// The address is meaningful only while some Value holds the content, and Set gives a map a new
// one.
const void* Value::identity() const {
  if (kind() == Kind::kList) return std::get<std::shared_ptr<const List>>(data_).get();
  if (kind() == Kind::kMap) return std::get<std::shared_ptr<const Map>>(data_).get();
  return nullptr;
}

// The result points into the shared content, so a later Set on this value can leave it dangling
// when nothing else shares the map.
const Value* Value::Find(const Value& key) const {
  for (const auto& [k, v] : as_map()) {
    if (k == key) return &v;
  }
  return nullptr;
}

void Value::Set(Value key, Value value) {
  auto& shared = std::get<std::shared_ptr<const Map>>(data_);
  auto copy = std::make_shared<Map>(*shared);
  for (auto& [k, v] : *copy) {
    if (k == key) {
      // The entry keeps its position and its existing key.
      v = std::move(value);
      shared = std::move(copy);
      return;
    }
  }
  copy->emplace_back(std::move(key), std::move(value));
  shared = std::move(copy);
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::kNull:
      return true;
    case Value::Kind::kBool:
      return a.as_bool() == b.as_bool();
    case Value::Kind::kInt:
      return a.as_int() == b.as_int();
    case Value::Kind::kUint:
      return a.as_uint() == b.as_uint();
    case Value::Kind::kFloat: {
      double x = a.as_float(), y = b.as_float();
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
      // 0.0 == -0.0 holds for doubles, so the sign bit tells them apart, as their written forms
      // do.
      return x == y && std::signbit(x) == std::signbit(y);
    }
    case Value::Kind::kText:
      return a.as_text() == b.as_text();
    case Value::Kind::kList: {
      const auto& pa = std::get<std::shared_ptr<const Value::List>>(a.data_);
      const auto& pb = std::get<std::shared_ptr<const Value::List>>(b.data_);
      // Shared content is equal without a walk, which spares repeated aliases a deep comparison.
      return pa == pb || *pa == *pb;
    }
    case Value::Kind::kMap: {
      // Entry order carries no meaning: a map written sorted and read back
      // equals the map it was written from.
      const auto& pa = std::get<std::shared_ptr<const Value::Map>>(a.data_);
      const auto& pb = std::get<std::shared_ptr<const Value::Map>>(b.data_);
      if (pa == pb) return true;
      // With equal sizes and unique keys, finding each entry of a in b is enough: b has no room
      // for an extra key.
      if (pa->size() != pb->size()) return false;
      for (const auto& [k, v] : *pa) {
        const Value* other = b.Find(k);
        if (other == nullptr || !(*other == v)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace nomadkit::yaml
