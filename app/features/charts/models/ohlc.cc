/*
 * Reads price bars from JSON and works out where a chart range starts. A series is built bar by
 * bar, dropping entries without a usable date but keeping those with missing prices, so readers
 * must check the optional fields.
 */
#include "app/features/charts/models/ohlc.h"

#include <algorithm>
#include <cctype>

namespace veltaro {

bool OhlcPoint::isBullish() const {
  if (!open) return false;
  const auto c = effectiveClose();
  // With open 100, no close and high 101 this is true; with neither close nor high it is false.
  return c && *c >= *open;
}

std::optional<OhlcPoint> OhlcPoint::fromJson(const nlohmann::json& map) {
  // "ts" is tried only when "date" is missing or doesn't parse.
  auto day = asDay(member(map, "date"));
  if (!day) day = asDay(member(map, "ts"));
  if (!day) return std::nullopt;
  OhlcPoint p;
  p.date = *day;
  p.open = asDouble(member(map, "open"));
  p.high = asDouble(member(map, "high"));
  p.low = asDouble(member(map, "low"));
  p.close = asDouble(member(map, "close"));
  p.volume = asInt(member(map, "volume"));
  const auto* live = member(map, "live");
  // Only a JSON true counts. The type test has to come first, because get<bool> throws on other
  // types.
  p.live = live && live->is_boolean() && live->get<bool>();
  return p;
}

OhlcSeries OhlcSeries::fromJson(const nlohmann::json& map) {
  OhlcSeries s;
  s.symbol = asString(member(map, "symbol"));
  for (char& c : s.symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto* points = member(map, "points");
  // A reply without a points array still returns the symbol, with no bars.
  if (!points || !points->is_array()) return s;
  s.points.reserve(points->size());
  for (const auto& bar : *points) {
    if (!bar.is_object()) continue;
    if (auto p = OhlcPoint::fromJson(bar)) s.points.push_back(std::move(*p));
  }
  return s;
}

std::optional<std::chrono::system_clock::time_point> fromForRange(
    const std::string& range, std::chrono::system_clock::time_point now) {
  std::string upper = range;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The default also serves "3M", which has no line of its own below.
  int days = 93;
  if (upper == "ALL") return std::nullopt;
  if (upper == "1M") days = 31;
  if (upper == "6M") days = 186;
  if (upper == "1Y") days = 366;
  // Days are fixed spans of 24 hours, so "1M" goes back 744 hours and keeps the time of day in
  // UTC.
  return now - std::chrono::hours(24 * days);
}

}  // namespace veltaro
