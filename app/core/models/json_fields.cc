/*
 * Shared helpers for records read from JSON: typed field access, and comparing, hashing and
 * printing of their values. The readers go through find(), which treats a missing key, a null and
 * a non-object alike, so the plain readers return a zero value and the optional ones return none.
 * A value of the wrong type throws JsonConversionError with the record and key.
 */
#include "app/core/models/json_fields.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace veltaro {

namespace {

std::string conversionMessage(const std::string& record, const std::string& key,
                              const std::string& detail) {
  std::string message = "Could not read " + record + ": bad value under \"" + key + "\"";
  if (!detail.empty()) message += " (" + detail + ")";
  return message;
}

[[noreturn]] void fail(const char* record, const char* key, const nlohmann::json& value) {
  // The detail names the JSON type found, as in "(got string)".
  throw JsonConversionError(record, key, std::string("got ") + value.type_name());
}

}  // namespace

JsonConversionError::JsonConversionError(std::string record, std::string key,
                                         const std::string& detail)
    : std::runtime_error(conversionMessage(record, key, detail)),
      record_(std::move(record)),
      key_(std::move(key)) {}

namespace jsonfield {

// The result points into the given object, so it must not outlive that object or a change to it.
const nlohmann::json* find(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::int64_t truncateToInt(const nlohmann::json& number) {
  // The library counts unsigned numbers as integers too, so they are excluded here and get their
  // own range check below.
  if (number.is_number_integer() && !number.is_number_unsigned()) {
    return number.get<std::int64_t>();
  }
  if (number.is_number_unsigned()) {
    const auto u = number.get<std::uint64_t>();
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Values above the signed maximum stop there, where a plain cast would turn them negative.
    return u > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(u);
  }
  // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  const double d = std::trunc(number.get<double>());
  if (std::isnan(d)) return 0;
  // The limit is 2^63, the first real past the signed range. Casting a real outside that range is
  // undefined, so both ends and NaN are dealt with before the cast.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

double readReal(const nlohmann::json& object, const char* record, const char* key) {
  const auto* v = find(object, key);
  if (!v) return 0.0;
  if (!v->is_number()) fail(record, key, *v);
  return v->get<double>();
}

std::int64_t readInt(const nlohmann::json& object, const char* record, const char* key) {
  const auto* v = find(object, key);
  if (!v) return 0;
  if (!v->is_number()) fail(record, key, *v);
  return truncateToInt(*v);
}

std::string readText(const nlohmann::json& object, const char* record, const char* key) {
  const auto* v = find(object, key);
  if (!v) return {};
  if (!v->is_string()) fail(record, key, *v);
  return v->get<std::string>();
}

bool readFlag(const nlohmann::json& object, const char* record, const char* key) {
  const auto* v = find(object, key);
  if (!v) return false;
  if (!v->is_boolean()) fail(record, key, *v);
  return v->get<bool>();
}

std::optional<double> readOptReal(const nlohmann::json& object, const char* record,
                                  const char* key) {
  // Looking first keeps an absent value apart from a stored 0, which readReal() alone would both
  // return as 0.0.
  if (!find(object, key)) return std::nullopt;
  return readReal(object, record, key);
}

std::optional<std::int64_t> readOptInt(const nlohmann::json& object, const char* record,
                                       const char* key) {
  if (!find(object, key)) return std::nullopt;
  return readInt(object, record, key);
}

std::optional<std::string> readOptText(const nlohmann::json& object, const char* record,
                                       const char* key) {
  if (!find(object, key)) return std::nullopt;
  return readText(object, record, key);
}

}  // namespace jsonfield

bool sameReal(double a, double b) {
  // The first test makes 0.0 equal -0.0; the bit comparison makes a NaN equal to one with the same
  // bits, so a record holding NaN can equal its own copy.
  return a == b || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameReal(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || sameReal(*a, *b);
}

void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashReal(double v) {
  // Equal reals hash alike: 0.0 and -0.0 compare equal, so they share a hash.
  if (v == 0.0) v = 0.0;
  // Hashing the bits agrees with sameReal(): NaNs it calls equal have the same bits and so the
  // same hash.
  return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(v));
}

std::string valueText(double v) {
  // Handled first because the size tests below have no sensible answer for NaN or infinity.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // The shortest digits that read back as the same real, written out in full from a millionth
  // up to 1e21 (100000.0, never 1e+05) and with an exponent beyond (1e-7, 1.5e+21).
  char buf[400];
  const double magnitude = std::fabs(v);
  // Zero is named separately, as it lies below the lower bound but should print as 0.0.
  if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string text(buf, ec == std::errc() ? end : buf);
    // Whole numbers come out without a point, so 5 becomes "5.0" and still reads as a real.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
  }
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string text(buf, ec == std::errc() ? end : buf);
  // The exponent without its leading zeros: "1e-07" -> "1e-7".
  const auto e = text.find('e');
  if (e != std::string::npos && e + 2 < text.size()) {
    // Starts after the "e" and its sign. The loop stops before the last digit, so the exponent
    // keeps at least one.
    std::size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0') ++digits;
    text.erase(e + 2, digits - (e + 2));
  }
  return text;
}

std::string valueText(std::int64_t v) {
  return std::to_string(v);
}
std::string valueText(const std::string& v) {
  return v;
}
std::string valueText(bool v) {
  return v ? "true" : "false";
}

std::string valueText(const std::optional<double>& v) {
  return v ? valueText(*v) : "null";
}
std::string valueText(const std::optional<std::int64_t>& v) {
  return v ? valueText(*v) : "null";
}
std::string valueText(const std::optional<std::string>& v) {
  return v ? *v : "null";
}

}  // namespace veltaro
