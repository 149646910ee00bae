#include "app/features/stock_detail/models/lenient_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro::detail_json {

const nlohmann::json* at(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> text(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

std::optional<double> real(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  const std::string t = trimmed(*text(value));
  if (t.empty()) return std::nullopt;
  std::size_t used = 0;
  auto parsed = plainParse(t, &used);
  if (!parsed || used != t.size()) return std::nullopt;
  return parsed;
}

std::optional<std::int64_t> whole(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double d = std::trunc(value->get<double>());
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  std::string t = trimmed(*text(value));
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return out;
}

nlohmann::json subMap(const nlohmann::json* value) {
  if (value != nullptr && value->is_object()) return *value;
  return nlohmann::json::object();
}

}  // namespace veltaro::detail_json
