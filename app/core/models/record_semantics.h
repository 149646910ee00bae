#pragma once

// Value semantics of records that name their fields once. A record's field list is a callable
// `fields(visitor, records...)` that calls `visitor("name", record.field...)` for every field in
// declaration order; from it come field-by-field equality, a hash of the record's type and every
// field, and the text form "Name(field: value, ...)".
//
// Field values: reals, whole numbers, texts, flags, date-times (ISO-8601 in the text form),
// optionals ("null" when empty), lists ("[a, b]", compared and hashed element by element),
// enumerations (their text from `recordEnumText(value)` declared beside the enumeration, as
// "ImpactType.positive"), and nested records with their own `==`, `hash()` and `toString()`.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/models/json_fields.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro::record {

// How reals compare: as numbers (a NaN equals nothing), or also by their bits (a NaN matches
// the same NaN).
enum class Reals { numeric, nanMatches };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

template <typename T>
std::string text(const T& v) {
  if constexpr (IsOptional<T>::value) {
    return v ? text(*v) : std::string("null");
  } else if constexpr (IsVector<T>::value) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ", ";
      out += text(v[i]);
    }
    return out + "]";
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return v.toIso8601();
  } else if constexpr (std::is_enum_v<T>) {
    return recordEnumText(v);
  } else if constexpr (requires { v.toString(); }) {
    return v.toString();
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                       std::is_same_v<T, std::string>) {
    return valueText(v);
  } else {
    return valueText(static_cast<std::int64_t>(v));
  }
}

template <typename T>
std::size_t hash(const T& v) {
  if constexpr (IsOptional<T>::value) {
    std::size_t seed = v.has_value();
    if (v) hashCombine(seed, hash(*v));
    return seed;
  } else if constexpr (IsVector<T>::value) {
    std::size_t seed = v.size();
    for (const auto& e : v) hashCombine(seed, hash(e));
    return seed;
  } else if constexpr (std::is_same_v<T, double>) {
    return hashReal(v);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    std::size_t seed = std::hash<std::int64_t>{}(v.microsecondsSinceEpoch);
    hashCombine(seed, v.isUtc);
    return seed;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::size_t>(v);
  } else if constexpr (requires { v.hash(); }) {
    return v.hash();
  } else {
    return std::hash<T>{}(v);
  }
}

template <Reals R, typename T>
bool same(const T& a, const T& b) {
  if constexpr (IsOptional<T>::value) {
    return a.has_value() == b.has_value() && (!a || same<R>(*a, *b));
  } else if constexpr (IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same<R>(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    return R == Reals::nanMatches ? sameReal(a, b) : a == b;
  } else {
    return a == b;
  }
}

// "Name(field: value, ...)".
template <typename Record, typename Fields>
std::string textOf(std::string_view name, const Record& r, Fields fields) {
  std::string out(name);
  out += '(';
  bool first = true;
  fields(
      [&out, &first](const char* key, const auto& v) {
        if (!first) out += ", ";
        first = false;
        out += key;
        out += ": ";
        out += text(v);
      },
      r);
  return out + ")";
}

// The record's type with every field.
template <typename Record, typename Fields>
std::size_t hashOf(std::string_view name, const Record& r, Fields fields) {
  std::size_t seed = std::hash<std::string_view>{}(name);
  fields([&seed](const char*, const auto& v) { hashCombine(seed, hash(v)); }, r);
  return seed;
}

template <Reals R, typename Record, typename Fields>
bool equalOf(const Record& a, const Record& b, Fields fields) {
  bool equal = true;
  fields([&equal](const char*, const auto& x, const auto& y) { equal = equal && same<R>(x, y); }, a,
         b);
  return equal;
}

}  // namespace veltaro::record

// Defines `Record::hash()` and `Record::toString()` from the field list `fields`.
#define VELTARO_RECORD_HASH_AND_TEXT(Record, fields)          \
  std::size_t Record::hash() const {                          \
    return ::veltaro::record::hashOf(#Record, *this, fields); \
  }                                                           \
  std::string Record::toString() const {                      \
    return ::veltaro::record::textOf(#Record, *this, fields); \
  }

// Defines `Record::operator==` field by field, a decimal matching itself also when not a number.
#define VELTARO_RECORD_NAN_AWARE_EQUALITY(Record, fields)                                          \
  bool Record::operator==(const Record& other) const {                                             \
    return ::veltaro::record::equalOf<::veltaro::record::Reals::nanMatches>(*this, other, fields); \
  }
