/*
 * Reads Dow signal fields out of the JSON object each row, zone or target wraps, at the moment an
 * accessor is called. Nothing is parsed ahead or cached, so a repeated call looks the key up
 * again. Numbers go through two small helpers that turn an unreadable value into 0, while nested
 * objects become optionals or a filtered list. Two predicates over signal names then say which way
 * a signal points and whether it is a completed break.
 */
#include "app/features/breakout_signals/models/dow_signal.h"

#include "app/features/market_scanners/utils/json_values.h"

namespace veltaro {

namespace {
// A key that yields no number reads as 0, so callers can't tell an absent value from a real zero.
double num(const nlohmann::json& o, const char* key) {
  return asDouble(member(o, key)).value_or(0);
}
std::int64_t whole(const nlohmann::json& o, const char* key) {
  return asInt(member(o, key)).value_or(0);
}
// Gives no anchor unless the key holds an object; an object without a price still gives an anchor,
// priced 0.
std::optional<DowAnchor> anchor(const nlohmann::json& row, const char* key) {
  const auto* v = member(row, key);
  if (!v || !v->is_object()) return std::nullopt;
  return DowAnchor::fromJson(*v);
}
}  // namespace

DowAnchor DowAnchor::fromJson(const nlohmann::json& object) {
  return {asString(member(object, "date")), asDouble(member(object, "price")).value_or(0)};
}

double DowRow::level() const {
  return asDouble(member(json, "level")).value_or(0);
}
std::string DowRow::kind() const {
  return asString(member(json, "kind"));
}
std::string DowRow::brokeOn() const {
  return asString(member(json, "brokeOn"));
}
std::optional<DowAnchor> DowRow::anchorA() const {
  return anchor(json, "anchorA");
}
std::optional<DowAnchor> DowRow::anchorB() const {
  return anchor(json, "anchorB");
}
double DowRow::slopePerBar() const {
  return num(json, "slopePerBar");
}
double DowRow::changePct() const {
  return num(json, "changePct");
}
double DowRow::projected() const {
  return num(json, "projected");
}
std::int64_t DowRow::touches() const {
  return whole(json, "touches");
}
std::int64_t DowRow::swingAgeDays() const {
  return whole(json, "swingAgeDays");
}
std::int64_t DowRow::trendlineAgeDays() const {
  return whole(json, "trendlineAgeDays");
}
double DowRow::breakoutMovePct() const {
  return num(json, "breakoutMovePct");
}
double DowRow::brokenEdge() const {
  return num(json, "brokenEdge");
}
std::optional<DowZone> DowRow::zone() const {
  const auto* v = member(json, "zone");
  if (!v || !v->is_object()) return std::nullopt;
  return DowZone{*v};
}
std::vector<DowTarget> DowRow::targets() const {
  std::vector<DowTarget> out;
  const auto* list = member(json, "targets");
  if (!list || !list->is_array()) return out;
  // Entries that aren't objects are dropped and the rest keep their order, so the first result is
  // the first usable target: [null, {...}] gives one.
  for (const auto& item : *list) {
    if (item.is_object()) out.push_back(DowTarget{item});
  }
  return out;
}

std::int64_t DowZone::window() const {
  return whole(raw, "window");
}
double DowZone::low() const {
  return num(raw, "low");
}
double DowZone::high() const {
  return num(raw, "high");
}
double DowZone::widthPct() const {
  return num(raw, "widthPct");
}
std::int64_t DowZone::indecisionBars() const {
  return whole(raw, "indecisionBars");
}
std::string DowZone::fromDate() const {
  return asString(member(raw, "fromDate"));
}
std::string DowZone::toDate() const {
  return asString(member(raw, "toDate"));
}

std::string DowTarget::label() const {
  return asString(member(raw, "label"));
}
double DowTarget::price() const {
  return num(raw, "price");
}
double DowTarget::upsidePct() const {
  return num(raw, "upsidePct");
}

// Any name not listed gives false, so an unknown signal counts as bearish just as "breakdown"
// does.
bool dowIsBullish(std::string_view t) {
  return t == "breakout" || t == "nearSupport" || t == "brokeSwingHigh" || t == "nearSwingLow" ||
         t == "breaksResistance" || t == "breakoutZone" || t == "breakoutLongZone";
}

// Independent of direction: "breakdown" is a break but not bullish, while "nearSupport" is bullish
// but not a break.
bool dowIsBreakEvent(std::string_view t) {
  for (std::string_view w : {"breakout", "breakdown", "brokeSwingHigh", "brokeSwingLow",
                             "breaksResistance", "breaksSupport", "breakoutZone", "breakdownZone",
                             "breakoutLongZone", "breakdownLongZone"}) {
    if (t == w) return true;
  }
  return false;
}

}  // namespace veltaro
