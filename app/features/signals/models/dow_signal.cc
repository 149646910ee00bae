/*
 * Reads Dow signal rows straight from their JSON and maps signal type words to the texts and flags
 * shown for them. The row, zone and target types keep the JSON object and look a field up on each
 * call, so nothing is cached and a changed object shows at once. Nested objects come back as
 * values of their own, and a missing or mistyped one as no value. The type words are matched
 * exactly, in a text table and in two separate lists for direction and completed breaks.
 */
#include "app/features/signals/models/dow_signal.h"

#include "app/core/models/json_values.h"

namespace veltaro {

namespace {
// The fallback makes a missing number look the same as a real 0. Getters for which that difference
// matters return an optional instead.
double num(const nlohmann::json& o, const char* key) {
  return asDouble(member(o, key)).value_or(0);
}
std::int64_t whole(const nlohmann::json& o, const char* key) {
  return asInt(member(o, key)).value_or(0);
}
// Only an object counts as an anchor. One without a price still gives an anchor, with price 0, so
// a caller that has an anchor does not yet know that it has a price.
std::optional<DowAnchor> anchor(const nlohmann::json& row, const char* key) {
  const auto* v = member(row, key);
  if (!v || !v->is_object()) return std::nullopt;
  return DowAnchor::fromJson(*v);
}
}  // namespace

DowAnchor DowAnchor::fromJson(const nlohmann::json& object) {
  return {asString(member(object, "date")), asDouble(member(object, "price")).value_or(0)};
}

DowStop DowStop::fromJson(const nlohmann::json& object) {
  return {num(object, "price"), num(object, "distancePct")};
}

std::string DowRow::symbol() const {
  return asString(member(json, "symbol"));
}
std::string DowRow::companyName() const {
  return asString(member(json, "companyName"));
}
std::string DowRow::sector() const {
  return asString(member(json, "sector"));
}
double DowRow::ltp() const {
  return num(json, "ltp");
}
double DowRow::distancePct() const {
  return num(json, "distancePct");
}
// Stays optional so that a break 0 days ago differs from a row that gives no age.
std::optional<std::int64_t> DowRow::brokeDaysAgo() const {
  return asInt(member(json, "brokeDaysAgo"));
}
// Three answers: confirmed, not confirmed and unknown. The number 1 or the text "true" counts as
// unknown, not as confirmed.
std::optional<bool> DowRow::volumeConfirmed() const {
  const auto* v = member(json, "volumeConfirmed");
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}
// No value unless the field is an object; within an object, a missing price or distance reads 0.
std::optional<DowStop> DowRow::stopReference() const {
  const auto* v = member(json, "stopReference");
  if (!v || !v->is_object()) return std::nullopt;
  return DowStop::fromJson(*v);
}
// The JSON key is "direction", not the method's name.
std::string DowRow::breakDirection() const {
  return asString(member(json, "direction"));
}
std::string DowRow::scope() const {
  return asString(member(json, "scope"));
}
// Tests the same condition as zone(), so zone() has a value exactly when this is true.
bool DowRow::isRange() const {
  const auto* v = member(json, "zone");
  return v && v->is_object();
}
// Being near is inferred from what is absent, not read from a field: a row with no "zone" object
// and no "brokeOn" text is near. An empty row therefore counts as near too.
bool DowRow::isNear() const {
  return !isRange() && brokeOn().empty();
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
// The zone holds its own copy of the JSON, so it stays valid after the row is gone and does not
// follow later changes to the row.
std::optional<DowZone> DowRow::zone() const {
  const auto* v = member(json, "zone");
  if (!v || !v->is_object()) return std::nullopt;
  return DowZone{*v};
}
std::vector<DowTarget> DowRow::targets() const {
  std::vector<DowTarget> out;
  const auto* list = member(json, "targets");
  if (!list || !list->is_array()) return out;
  for (const auto& item : *list) {
    // Entries that are not objects are skipped, so positions may shift: of an object, a null and
    // another object, two targets remain and the second one is at index 1.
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

namespace {
// The views point at string literals, which live for the whole program, so the table owns no text.
struct DowWords {
  std::string_view type, label, blurb;
};
// Labels are not unique: "breakout" and "breaksResistance" both read "Broke up". Keep the type
// word as the key, since it cannot be recovered from a label. A new type also needs an entry in
// the lists of dowIsBullish and dowIsBreakEvent where it belongs there.
constexpr DowWords kDowWords[] = {
    {"breakout", "Broke up", "Closed above a price ceiling it had hit many times before."},
    {"breakdown", "Broke down", "Closed below a price floor it had held many times before."},
    {"nearResistance", "Near ceiling",
     "Sitting just under a strong ceiling \u2014 watch for a break."},
    {"nearSupport", "Near floor", "Sitting just above a strong floor \u2014 watch for a bounce."},
    {"brokeSwingHigh", "Broke high",
     "Pushed above its last peak \u2014 momentum turning up, with targets above."},
    {"brokeSwingLow", "Broke low", "Slipped below its last trough \u2014 momentum turning down."},
    {"nearSwingHigh", "Near high", "Closing in on its last peak \u2014 a break could run."},
    {"nearSwingLow", "Near low", "Closing in on its last trough \u2014 a break could fall."},
    {"breaksResistance", "Broke up",
     "Closed above a falling/rising trendline drawn through its recent peaks."},
    {"breaksSupport", "Broke down", "Closed below a trendline drawn through its recent troughs."},
    {"breakoutZone", "Broke out", "Broke out above a tight sideways range."},
    {"breakdownZone", "Broke down", "Broke down below a tight sideways range."},
    {"breakoutLongZone", "Broke out (big)",
     "Broke out of a longer, more significant sideways range."},
    {"breakdownLongZone", "Broke down (big)",
     "Broke down from a longer, more significant sideways range."},
};
}  // namespace

// The match is case-sensitive: "breakout" gives "Broke up", while "Breakout" is unknown and comes
// back unchanged.
std::string dowSignalLabel(std::string_view type) {
  for (const DowWords& w : kDowWords) {
    if (w.type == type) return std::string(w.label);
  }
  return std::string(type);
}

std::string dowSignalBlurb(std::string_view type) {
  for (const DowWords& w : kDowWords) {
    if (w.type == type) return std::string(w.blurb);
  }
  // Unlike the label, an unknown type is not echoed, so a raw key never appears where a sentence
  // is expected.
  return "";
}

// False also covers unknown and empty types, so it does not by itself prove a downward signal.
bool dowIsBullish(std::string_view t) {
  return t == "breakout" || t == "nearSupport" || t == "brokeSwingHigh" || t == "nearSwingLow" ||
         t == "breaksResistance" || t == "breakoutZone" || t == "breakoutLongZone";
}

// True for ten of the fourteen types in the table above; the four that begin with "near" are left
// out. An unknown type is no break event either.
bool dowIsBreakEvent(std::string_view t) {
  for (std::string_view w : {"breakout", "breakdown", "brokeSwingHigh", "brokeSwingLow",
                             "breaksResistance", "breaksSupport", "breakoutZone", "breakdownZone",
                             "breakoutLongZone", "breakdownLongZone"}) {
    if (t == w) return true;
  }
  return false;
}

}  // namespace veltaro
