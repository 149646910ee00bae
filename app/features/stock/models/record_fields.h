#pragma once

// Visitors over a record's fields, for records that name their fields once in a
// `forEachField(visitor, records...)` function: strict reading, JSON writing in field order, the
// text form, hashing and NaN-aware equality.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/models/json_fields.h"

namespace veltaro::jsonfield {

// Reads each field with the strict reader of its type.
struct FieldReader {
  const nlohmann::json& json;
  const char* record;

  void operator()(const char* key, double& v) const { v = readReal(json, record, key); }
  void operator()(const char* key, std::int64_t& v) const { v = readInt(json, record, key); }
  void operator()(const char* key, std::string& v) const { v = readText(json, record, key); }
  void operator()(const char* key, bool& v) const { v = readFlag(json, record, key); }
  void operator()(const char* key, std::optional<double>& v) const {
    v = readOptReal(json, record, key);
  }
  void operator()(const char* key, std::optional<std::int64_t>& v) const {
    v = readOptInt(json, record, key);
  }
  void operator()(const char* key, std::optional<std::string>& v) const {
    v = readOptText(json, record, key);
  }
};

// Writes every field under its key, in field order; no value is written as null.
struct FieldWriter {
  nlohmann::ordered_json& json;

  template <typename T>
  void operator()(const char* key, const T& v) const {
    json[key] = v;
  }
  template <typename T>
  void operator()(const char* key, const std::optional<T>& v) const {
    json[key] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json();
  }
};

// The text form "Name(key: value, ...)".
class FieldText {
 public:
  explicit FieldText(std::string_view record) : out_(record) { out_ += '('; }

  template <typename T>
  void operator()(const char* key, const T& v) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += key;
    out_ += ": ";
    out_ += valueText(v);
  }
  std::string str() const { return out_ + ")"; }

 private:
  std::string out_;
  bool first_ = true;
};

// Folds every field into `seed`; reals by their bits, so a NaN hashes like a NaN.
struct FieldHasher {
  std::size_t& seed;

  void operator()(const char*, double v) const { hashCombine(seed, hashReal(v)); }
  template <typename T>
  void operator()(const char*, const T& v) const {
    hashCombine(seed, std::hash<T>{}(v));
  }
  template <typename T>
  void operator()(const char* key, const std::optional<T>& v) const {
    hashCombine(seed, v.has_value());
    if (v) (*this)(key, *v);
  }
};

// Field-by-field equality; reals match when equal or of the same bits (`sameReal`).
struct FieldsEqual {
  bool equal = true;

  void operator()(const char*, double a, double b) { equal = equal && sameReal(a, b); }
  void operator()(const char*, const std::optional<double>& a, const std::optional<double>& b) {
    equal = equal && sameReal(a, b);
  }
  template <typename T>
  void operator()(const char*, const T& a, const T& b) {
    equal = equal && a == b;
  }
};

}  // namespace veltaro::jsonfield
