/*
 * Reads the JSON of a scan, a stock's analysis and the discovery settings into plain structs, and
 * answers questions about setups from one table. The readers nest: a scan result builds rows, a
 * row sorts its signals into events, zones and trendlines, and a breakout event may carry its own
 * range or trendline. All of them go through small lookup helpers that turn a missing value into
 * zero, an empty optional or an empty list. The table is indexed by the setup's enum value, so its
 * order matters, and its keys also name the lists and counts of a scan.
 */
#include "app/features/swing/models/swing_models.h"

#include <algorithm>
#include <cctype>

namespace veltaro {

namespace {

using json = nlohmann::json;

// Used before comparing words from the JSON, so that "Demand" and "demand" are read alike.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const json* at(const json& object, std::string_view key) {
  return member(object, key);
}

// A missing number and a real 0 look the same afterwards. Fields where that difference matters,
// such as widthPct or distancePct, are read with swingDouble and stay optional.
double number(const json& object, std::string_view key) {
  return swingDouble(at(object, key)).value_or(0);
}

// The whole-number twin of number, with the same zero for a missing value.
std::int64_t count(const json& object, std::string_view key) {
  return swingInt(at(object, key)).value_or(0);
}

// Absent when the key is missing or null, else its text.
std::optional<std::string> optionalText(const json& object, std::string_view key) {
  const json* v = at(object, key);
  // Null is caught before the text conversion, so a point with a null label has no label at all
  // and is neither higher nor lower.
  if (v == nullptr || v->is_null()) return std::nullopt;
  return swingStr(v);
}

// Keeps the input order but skips items that are not objects, so the result can be shorter than
// the array: an object, a null and a 5 give one entry. A missing value or one that is not an array
// gives an empty list.
template <typename T, typename Read>
std::vector<T> listOf(const json* value, Read read) {
  std::vector<T> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const json& item : *value) {
    if (item.is_object()) out.push_back(read(item));
  }
  return out;
}

// Keeps "not sent" apart from "sent with missing fields": the first gives an empty optional, while
// an empty object gives a T with its fallback values.
template <typename T>
std::optional<T> objectOf(const json* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  return T::fromJson(*value);
}

// One setup's fixed facts. Both flags are false where the setup alone does not tell a direction,
// as with bos or choch, whose events carry their own, or sideways.
struct SetupInfo {
  SwingSetup setup;
  std::string_view key;
  SwingSection section;
  bool bullish;
  bool bearish;
};

// Entries must stand in the order of the SwingSetup enum, counting from 0, because info uses the
// enum value as an index. An entry out of place would give another setup's key, section and
// direction without any error.
constexpr SetupInfo kSetupInfo[] = {
    {SwingSetup::breakoutBullish, "breakoutBullish", SwingSection::breakouts, true, false},
    {SwingSetup::breakoutBearish, "breakoutBearish", SwingSection::breakouts, false, true},
    {SwingSetup::falseBreakout, "falseBreakout", SwingSection::breakouts, false, false},
    {SwingSetup::atDemand, "atDemand", SwingSection::zones, true, false},
    {SwingSetup::atSupply, "atSupply", SwingSection::zones, false, true},
    {SwingSetup::brokeSupply, "brokeSupply", SwingSection::zones, true, false},
    {SwingSetup::brokeDemand, "brokeDemand", SwingSection::zones, false, true},
    {SwingSetup::uptrend, "uptrend", SwingSection::trend, true, false},
    {SwingSetup::downtrend, "downtrend", SwingSection::trend, false, true},
    {SwingSetup::sideways, "sideways", SwingSection::trend, false, false},
    {SwingSetup::transition, "transition", SwingSection::trend, false, false},
    {SwingSetup::bos, "bos", SwingSection::shifts, false, false},
    {SwingSetup::choch, "choch", SwingSection::shifts, false, false},
    {SwingSetup::mss, "mss", SwingSection::shifts, false, false},
    {SwingSetup::ascendingLine, "ascendingLine", SwingSection::lines, true, false},
    {SwingSetup::descendingLine, "descendingLine", SwingSection::lines, false, true},
};

// There is no range check, so the setup must be a real enum value with an entry in the table.
const SetupInfo& info(SwingSetup setup) {
  return kSetupInfo[static_cast<int>(setup)];
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run of the program.
std::string_view swingSetupKey(SwingSetup setup) {
  return info(setup).key;
}

// Searches by key instead of by index. The match is exact, including case, and an unknown key
// gives no setup, which the scan reader uses to pass over lists it does not know.
std::optional<SwingSetup> swingSetupFromKey(std::string_view key) {
  for (const auto& i : kSetupInfo) {
    if (i.key == key) return i.setup;
  }
  return std::nullopt;
}

SwingSection swingSetupSection(SwingSetup setup) {
  return info(setup).section;
}
bool swingSetupIsBullish(SwingSetup setup) {
  return info(setup).bullish;
}
bool swingSetupIsBearish(SwingSetup setup) {
  return info(setup).bearish;
}

// These are the two sections whose rows are explained by an event; the others describe a state, a
// zone or a line.
bool swingSetupIsMove(SwingSetup setup) {
  const SwingSection s = swingSetupSection(setup);
  return s == SwingSection::breakouts || s == SwingSection::shifts;
}

// The result follows table order, so moving entries within the table would also change the order
// seen by callers.
std::vector<SwingSetup> swingSectionSetups(SwingSection section) {
  std::vector<SwingSetup> out;
  for (const auto& i : kSetupInfo) {
    if (i.section == section) out.push_back(i.setup);
  }
  return out;
}

std::string_view swingSectionName(SwingSection section) {
  switch (section) {
    case SwingSection::breakouts:
      return "breakouts";
    case SwingSection::zones:
      return "zones";
    case SwingSection::trend:
      return "trend";
    case SwingSection::shifts:
      return "shifts";
    case SwingSection::lines:
      return "lines";
  }
  // Reached only for a value outside the enum; it keeps the function from ending without a return
  // value.
  return "breakouts";
}

std::string_view swingSortName(SwingSort sort) {
  switch (sort) {
    case SwingSort::newest:
      return "newest";
    case SwingSort::nearest:
      return "nearest";
    case SwingSort::biggestMove:
      return "biggestMove";
    case SwingSort::strongest:
      return "strongest";
    case SwingSort::name:
      return "name";
  }
  return "newest";
}

// The names are indexed by enum value, so a new break type needs its name at the matching
// position. The side names below work the same way.
std::string_view swingBreakTypeName(SwingBreakType type) {
  static constexpr std::string_view kNames[] = {"all", "level", "range", "line"};
  return kNames[static_cast<std::size_t>(type)];
}

std::string_view swingSideName(SwingSide side) {
  static constexpr std::string_view kNames[] = {"both", "up", "down"};
  return kNames[static_cast<std::size_t>(side)];
}

// A word that is not in the list becomes unknown instead of being taken for a real trend.
SwingTrend parseSwingTrend(const json* value) {
  const std::string t = lower(swingStr(value));
  if (t == "uptrend") return SwingTrend::up;
  if (t == "downtrend") return SwingTrend::down;
  if (t == "transition") return SwingTrend::transition;
  if (t == "sideways") return SwingTrend::sideways;
  return SwingTrend::unknown;
}

// Matches without regard to case, and keeps an unfamiliar status as unknown rather than counting
// it as fresh.
SwingZoneStatus parseSwingZoneStatus(const json* value) {
  const std::string t = lower(swingStr(value));
  if (t == "fresh") return SwingZoneStatus::fresh;
  if (t == "mitigated") return SwingZoneStatus::mitigated;
  if (t == "broken") return SwingZoneStatus::broken;
  return SwingZoneStatus::unknown;
}

std::string_view swingChartPeriodLabel(SwingChartPeriod period) {
  switch (period) {
    case SwingChartPeriod::threeMonths:
      return "3M";
    case SwingChartPeriod::sixMonths:
      return "6M";
    case SwingChartPeriod::oneYear:
      return "1Y";
  }
  return "3M";
}

// Counts bars, not calendar days. Six months is twice three months, but one year is not four times
// it, which would be 252, so one count cannot be worked out from another.
int swingChartPeriodBars(SwingChartPeriod period) {
  switch (period) {
    case SwingChartPeriod::threeMonths:
      return 63;
    case SwingChartPeriod::sixMonths:
      return 126;
    case SwingChartPeriod::oneYear:
      return 999;
  }
  return 63;
}

std::string swingStr(const json* value) {
  return asString(value);
}
std::optional<std::int64_t> swingInt(const json* value) {
  return asInt(value);
}
std::optional<double> swingDouble(const json* value) {
  return asDouble(value);
}

// A real boolean is taken as it is; otherwise the text "true", in any case, or "1" counts as true
// and other text as false.
bool swingBool(const json* value) {
  if (value != nullptr && value->is_boolean()) return value->get<bool>();
  const std::string t = lower(swingStr(value));
  return t == "true" || t == "1";
}

// Returns a copy, or an empty object when there is none, so callers can look up keys inside it
// without testing for null first.
json swingMap(const json* value) {
  if (value != nullptr && value->is_object()) return *value;
  return json::object();
}

std::optional<Day> swingDate(const json* value) {
  return asDay(value);
}

// The edges and touch counts fall back to 0, while the widths and dates stay empty when missing,
// so a caller can tell that they are not known.
SwingRange SwingRange::fromJson(const json& j) {
  SwingRange r;
  r.top = number(j, "top");
  r.bottom = number(j, "bottom");
  r.touchesTop = count(j, "touchesTop");
  r.touchesBottom = count(j, "touchesBottom");
  r.widthPct = swingDouble(at(j, "widthPct"));
  r.widthAtr = swingDouble(at(j, "widthAtr"));
  r.fromDate = swingDate(at(j, "fromDate"));
  r.toDate = swingDate(at(j, "toDate"));
  return r;
}

// Any kind other than "ascending" is read as a descending line, including a missing one.
SwingTrendline SwingTrendline::fromJson(const json& j) {
  SwingTrendline t;
  t.ascending = lower(swingStr(at(j, "kind"))) == "ascending";
  t.valid = swingBool(at(j, "valid"));
  t.validated = swingBool(at(j, "validated"));
  // An absent anchor becomes an empty object, which leaves its price at 0 and its date empty while
  // the rest of the line is still read.
  const json a = swingMap(at(j, "anchorA"));
  const json b = swingMap(at(j, "anchorB"));
  t.anchorAPrice = number(a, "price");
  t.anchorBPrice = number(b, "price");
  t.anchorADate = swingDate(at(a, "date"));
  t.anchorBDate = swingDate(at(b, "date"));
  t.projected = swingDouble(at(j, "projected"));
  t.distancePct = swingDouble(at(j, "distancePct"));
  t.touches = count(j, "touches");
  t.confidence = count(j, "confidence");
  t.brokenOn = swingDate(at(j, "brokenOn"));
  return t;
}

// Any type other than "high" makes the point a low.
SwingPoint SwingPoint::fromJson(const json& j) {
  SwingPoint p;
  p.date = swingDate(at(j, "date"));
  p.confirmedOn = swingDate(at(j, "confirmedOn"));
  p.price = number(j, "price");
  p.isHigh = lower(swingStr(at(j, "type"))) == "high";
  p.label = optionalText(j, "label");
  return p;
}

// The first letter of the label compares the turn with the one before, so "HH" and "HL" are both
// higher. Without a label this and isLower are both false.
bool SwingPoint::isHigher() const {
  return label && (*label == "HH" || *label == "HL");
}
bool SwingPoint::isLower() const {
  return label && (*label == "LH" || *label == "LL");
}

// The noun comes from isHigh and not from the label's second letter. A low labelled "HL" gives
// "Higher dip", and the same low without a label gives "Dip".
std::string SwingPoint::plainName() const {
  const std::string noun = isHigh ? "top" : "dip";
  if (isHigher()) return "Higher " + noun;
  if (isLower()) return "Lower " + noun;
  return isHigh ? "Top" : "Dip";
}

SwingZone SwingZone::fromJson(const json& j) {
  SwingZone z;
  z.isDemand = lower(swingStr(at(j, "side"))) == "demand";
  z.top = number(j, "top");
  z.bottom = number(j, "bottom");
  z.status = parseSwingZoneStatus(at(j, "status"));
  z.touches = count(j, "touches");
  z.formedOn = swingDate(at(j, "formedOn"));
  z.brokenOn = swingDate(at(j, "brokenOn"));
  z.departurePct = swingDouble(at(j, "departurePct"));
  // Stays optional because 0 bars is a real answer, different from a zone whose break is not
  // known.
  z.barsSinceBroken = swingInt(at(j, "barsSinceBroken"));
  return z;
}

namespace {

// The fields a breakout and a structure event read alike.
void readMove(SwingEvent& e, const json& j) {
  // Anything but "bullish" counts as bearish, so a missing direction does too.
  e.bullish = lower(swingStr(at(j, "direction"))) == "bullish";
  e.level = number(j, "level");
  e.levelDate = swingDate(at(j, "levelDate"));
  e.brokenOn = swingDate(at(j, "brokenOn"));
  e.barsSince = swingInt(at(j, "barsSince"));
  e.pushPct = swingDouble(at(j, "pushPct"));
  e.volumeRatio = swingDouble(at(j, "volumeRatio"));
  e.displacementAtr = swingDouble(at(j, "displacementAtr"));
}

}  // namespace

// The caller may settle whether the breakout failed: the analysis reader does, since its two lists
// already separate them, while a scan row leaves it to the "falseBreakout" field.
SwingEvent SwingEvent::fromBreakoutJson(const json& j, std::optional<bool> failed) {
  SwingEvent e;
  readMove(e, j);
  e.failed = failed ? *failed : swingBool(at(j, "falseBreakout"));
  // Failure is tested before direction, so a failed move is a false breakout whichever way it
  // went. The bullish flag is kept and still tells which side was tried.
  e.setup = e.failed    ? SwingSetup::falseBreakout
            : e.bullish ? SwingSetup::breakoutBullish
                        : SwingSetup::breakoutBearish;
  e.strength = optionalText(j, "strength");
  // Kept in its original case, so eventLine's comparison with "trendline" and "range" is
  // case-sensitive.
  e.kind = swingStr(at(j, "kind"));
  e.range = objectOf<SwingRange>(at(j, "range"));
  e.trendline = objectOf<SwingTrendline>(at(j, "trendline"));
  return e;
}

SwingEvent SwingEvent::fromSmcJson(const json& j) {
  SwingEvent e;
  readMove(e, j);
  const std::string kind = upper(swingStr(at(j, "event")));
  // Every event name other than CHOCH and MSS becomes bos, an unfamiliar one included.
  e.setup = kind == "CHOCH" ? SwingSetup::choch : kind == "MSS" ? SwingSetup::mss : SwingSetup::bos;
  return e;
}

// The setup is handed in because it comes from the list that holds the row, not from the row's own
// JSON.
SwingRow SwingRow::fromJson(SwingSetup setup, const json& j) {
  SwingRow r;
  r.setup = setup;
  r.symbol = swingStr(at(j, "symbol"));
  r.companyName = swingStr(at(j, "companyName"));
  r.sector = swingStr(at(j, "sector"));
  r.ltp = number(j, "ltp");
  r.changePct = number(j, "changePct");
  r.trend = parseSwingTrend(at(j, "trend"));
  r.confirmations = count(j, "confirmations");
  r.atrPct = swingDouble(at(j, "atrPct"));
  r.range = objectOf<SwingRange>(at(j, "range"));
  r.recentSwings = listOf<SwingPoint>(at(j, "recentSwings"), SwingPoint::fromJson);
  // One mixed array is split by type into three lists, each keeping the order of arrival. Items of
  // another type are passed over, so a new type does not disturb the rest.
  const json* signals = at(j, "signals");
  if (signals != nullptr && signals->is_array()) {
    for (const json& item : *signals) {
      if (!item.is_object()) continue;
      const std::string type = lower(swingStr(at(item, "type")));
      if (type == "breakout") {
        r.events.push_back(SwingEvent::fromBreakoutJson(item));
      } else if (type == "smc") {
        r.events.push_back(SwingEvent::fromSmcJson(item));
      } else if (type == "zone") {
        r.zones.push_back(SwingZone::fromJson(item));
      } else if (type == "trendline") {
        r.trendlines.push_back(SwingTrendline::fromJson(item));
      }
    }
  }
  return r;
}

SwingScanResult SwingScanResult::fromJson(const json& j) {
  SwingScanResult out;
  const json lists = swingMap(at(j, "lists"));
  for (const auto& [key, value] : lists.items()) {
    const auto setup = swingSetupFromKey(key);
    if (!setup) continue;
    // The setup is captured by value and given to each row of this list. A stock found under two
    // keys therefore becomes two rows, each with its own setup.
    out.lists[*setup] = listOf<SwingRow>(
        &value, [s = *setup](const json& row) { return SwingRow::fromJson(s, row); });
  }
  const json counts = swingMap(at(j, "counts"));
  // Counts are read apart from the lists and are not derived from their sizes. A setup without a
  // readable count gets no entry, which differs from a count of 0.
  for (SwingSetup setup : kSwingSetups) {
    if (auto n = swingInt(at(counts, swingSetupKey(setup)))) out.counts[setup] = *n;
  }
  out.asOf = swingDate(at(j, "asOf"));
  return out;
}

SwingAnalysis SwingAnalysis::fromJson(const json& j) {
  SwingAnalysis a;
  a.symbol = swingStr(at(j, "symbol"));
  a.ltp = number(j, "ltp");
  a.trend = parseSwingTrend(at(j, "trend"));
  a.confirmations = count(j, "confirmations");
  const json* labeled = at(j, "labeled");
  // The labelled turns are preferred because isHigher and isLower depend on the labels. An empty
  // array does not count, so the plain "swings" are then used instead.
  const bool useLabeled = labeled != nullptr && labeled->is_array() && !labeled->empty();
  a.swings = listOf<SwingPoint>(useLabeled ? labeled : at(j, "swings"), SwingPoint::fromJson);
  const json zones = swingMap(at(j, "zones"));
  a.activeZones = listOf<SwingZone>(at(zones, "active"), SwingZone::fromJson);
  a.historicalZones = listOf<SwingZone>(at(zones, "historical"), SwingZone::fromJson);
  a.smcEvents = listOf<SwingEvent>(at(j, "smc"), SwingEvent::fromSmcJson);
  // The list a breakout arrives in decides whether it failed, so false is passed here and true
  // below, and the "falseBreakout" field is not consulted.
  a.breakouts = listOf<SwingEvent>(
      at(j, "breakouts"), [](const json& e) { return SwingEvent::fromBreakoutJson(e, false); });
  a.falseBreakouts = listOf<SwingEvent>(
      at(j, "falseBreakouts"), [](const json& e) { return SwingEvent::fromBreakoutJson(e, true); });
  a.trendlines = listOf<SwingTrendline>(at(j, "trendlines"), SwingTrendline::fromJson);
  a.transitionConfirmedBy = optionalText(j, "transitionConfirmedBy");
  a.range = objectOf<SwingRange>(at(j, "range"));
  return a;
}

SwingBound SwingBound::fromJson(const json& j) {
  return {number(j, "min"), number(j, "max")};
}

SwingSector SwingSector::fromJson(const json& j) {
  SwingSector s;
  s.slug = swingStr(at(j, "slug"));
  s.displayName = swingStr(at(j, "displayName"));
  // The slug stands in for a missing name, so a sector with a slug has something to show.
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

SwingDiscovery SwingDiscovery::fromJson(const json& j) {
  SwingDiscovery d;
  for (SwingSector& s : listOf<SwingSector>(at(j, "sectors"), SwingSector::fromJson)) {
    // A sector without a slug is dropped. Moving out of the loop's list is fine because it is a
    // temporary that lives just until the loop ends.
    if (!s.slug.empty()) d.sectors.push_back(std::move(s));
  }
  const json bounds = swingMap(at(j, "bounds"));
  for (const auto& [key, value] : bounds.items()) {
    // Entries that are not objects are skipped, so bound finds nothing for them rather than a
    // range of 0 to 0.
    if (value.is_object()) d.bounds[key] = SwingBound::fromJson(value);
  }
  // The value sits two levels down, and swingMap at each level makes a missing parent end in an
  // empty optional.
  const json tuning = swingMap(at(j, "tuning"));
  const json zones = swingMap(at(tuning, "zones"));
  d.minDeparturePct = swingDouble(at(zones, "minDeparturePct"));
  return d;
}

// Uses find because the method is const and operator[] would insert a missing name. The caller
// gets a copy, or nothing for an unknown name.
std::optional<SwingBound> SwingDiscovery::bound(const std::string& name) const {
  auto it = bounds.find(name);
  if (it == bounds.end()) return std::nullopt;
  return it->second;
}

}  // namespace veltaro
