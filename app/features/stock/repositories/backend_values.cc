/*
 * Reads loosely typed JSON fields as numbers or text. A caller picks a field with `firstOf` and
 * hands the pointer, which may be null, to one of the readers; `asDouble` and `asInt` are the
 * optional readers with zero in place of no value. Text goes through `parseReal` or `parseInt`,
 * which take the whole trimmed string or nothing.
 */
#include "app/features/stock/repositories/backend_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/core/models/json_fields.h"

namespace veltaro {

namespace {

// The result is a view into the caller's text, so it must not outlive it. The casts matter:
// `std::isspace` is undefined for a negative `char`, which a non-ASCII byte can be.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

const nlohmann::json* BackendJson::firstOf(const nlohmann::json& object,
                                           std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    if (const auto* v = jsonfield::find(object, key)) return v;
  }
  return nullptr;
}

std::optional<double> BackendJson::parseReal(std::string_view text) {
  text = trimmed(text);
  // `std::from_chars` takes a leading minus but no plus, so "+12.5" reads as 12.5 only because of
  // this step.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Non-finite results are values, so the zero fallback in `asDouble` does not replace them.
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A partial match counts as unreadable: "12.5abc" gives no value, not 12.5. So does a number out
  // of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> BackendJson::parseInt(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> BackendJson::asOptDouble(const nlohmann::json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return parseReal(v->get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<std::int64_t> BackendJson::asOptInt(const nlohmann::json* v) {
  if (!v) return std::nullopt;
  // A JSON number 12.7 gives 12, but the text "12.7" gives no value, since `parseInt` stops at the
  // dot.
  if (v->is_number()) return jsonfield::truncateToInt(*v);
  if (v->is_string()) return parseInt(v->get_ref<const std::string&>());
  return std::nullopt;
}

double BackendJson::asDouble(const nlohmann::json* v) {
  return asOptDouble(v).value_or(0.0);
}

std::int64_t BackendJson::asInt(const nlohmann::json* v) {
  return asOptInt(v).value_or(0);
}

std::string BackendJson::asText(const nlohmann::json* v) {
  if (!v) return {};
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return std::to_string(jsonfield::truncateToInt(*v));
  if (v->is_number_float()) return valueText(v->get<double>());
  return v->dump();
}

}  // namespace veltaro
