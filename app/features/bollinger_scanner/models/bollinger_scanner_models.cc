/*
 * Turns the scanner's JSON replies into typed records, and a scan query into URL parameters. The
 * fromJson() functions share small readers that put up with missing or mistyped members: a value
 * becomes a default, an empty optional or a skipped row, so a partly filled reply still gives a
 * usable object. Discovery nests the band settings, proximity, sector, signal and crossing
 * readers. sortForSignal() orders the parsed rows in place to suit the chosen signal.
 */
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"

namespace veltaro::bollinger {

namespace {

using nlohmann::json;

// Static, so object() can return a reference to it that stays valid after the call.
const json& emptyObject() {
  static const json empty = json::object();
  return empty;
}

// The member when it is an object, else an empty object.
const json& object(const json& map, const char* key) {
  const json* v = member(map, key);
  return v && v->is_object() ? *v : emptyObject();
}

std::string text(const json& map, const char* key) {
  return asString(member(map, key));
}

std::string upperText(std::string s) {
  // The cast to unsigned char is needed because toupper() is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The word "null" in any letter case counts as no value, like empty text. Other text is returned
// with its case unchanged; the lowered copy serves the comparison alone.
std::optional<std::string> optionalText(const json* value) {
  std::string s = asString(value);
  std::string lower = s;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.empty() || lower == "null") return std::nullopt;
  return s;
}

// Just a JSON true counts; the number 1 and the text "true" both read as false.
bool flag(const json* value) {
  return value && value->is_boolean() && value->get<bool>();
}

std::optional<double> real(const json& map, const char* key) {
  return asDouble(member(map, key));
}

// Reads the objects of an array in order and keeps the rows that `keep` accepts. A value that is
// no array gives an empty list, and items that are no objects are skipped without a call to
// `read`.
template <typename T, typename Read, typename Keep>
std::vector<T> recordList(const json* value, Read read, Keep keep) {
  std::vector<T> out;
  if (!value || !value->is_array()) return out;
  for (const auto& item : *value) {
    if (!item.is_object()) continue;
    T row = read(item);
    if (keep(row)) out.push_back(std::move(row));
  }
  return out;
}

CountMap countMap(const json* value) {
  CountMap out;
  if (!value || !value->is_object()) return out;
  for (auto it = value->begin(); it != value->end(); ++it) {
    // A count that cannot be read as a whole number becomes 0, but its key stays in the map.
    out.emplace_back(it.key(), asInt(&it.value()).value_or(0));
  }
  return out;
}

// A linear search for the first match. An absent key gives 0 and so looks the same as a count of
// zero.
std::int64_t countOf(const CountMap& map, const std::string& key) {
  for (const auto& [k, n] : map) {
    if (k == key) return n;
  }
  return 0;
}

// The value under `params` when there, else the top level's.
const json* echo(const json& map, const char* key) {
  const json& params = object(map, "params");
  if (const json* v = member(params, key)) return v;
  return member(map, key);
}

std::string twoDecimals(double v) {
  return plainFixed(v, 2);
}

}  // namespace

BollingerStockResult BollingerStockResult::fromJson(const json& map) {
  BollingerStockResult r;
  r.symbol = upperText(text(map, "symbol"));
  r.companyName = text(map, "companyName");
  r.sector = text(map, "sector");
  // The close comes first, then "ltp", then 0: a row with no close and an "ltp" of 101.5 gets
  // 101.5.
  r.close = real(map, "close").value_or(real(map, "ltp").value_or(0));
  r.basis = real(map, "basis").value_or(0);
  r.upper = real(map, "upper").value_or(0);
  r.lower = real(map, "lower").value_or(0);
  r.percentB = real(map, "percentB").value_or(0);
  r.width = real(map, "width").value_or(0);
  // From here on the numbers stay optional, so a missing one can be told from a real 0, unlike the
  // fields above.
  r.changePct = real(map, "changePct");
  r.volume = real(map, "volume");
  r.turnover = real(map, "turnover");
  r.previousPercentB = real(map, "previousPercentB");
  r.percentBChange = real(map, "percentBChange");
  r.crossedIntoBreakout = flag(member(map, "crossedIntoBreakout"));
  r.crossedIntoOversold = flag(member(map, "crossedIntoOversold"));
  if (const json* signals = member(map, "activeSignals"); signals && signals->is_array()) {
    for (const auto& s : *signals) {
      std::string t = asString(&s);
      if (!t.empty()) r.activeSignals.push_back(std::move(t));
    }
  }
  r.stale = flag(member(map, "stale"));
  r.heldBars = asInt(member(map, "heldBars"));
  r.since = asDate(member(map, "since"));
  return r;
}

std::optional<std::string> BollingerStockResult::percentBJourney() const {
  // Needs the previous value: 0.95 before and 1.02 now give "0.95 → 1.02", and without the former
  // there is no text.
  if (!previousPercentB) return std::nullopt;
  return twoDecimals(*previousPercentB) + " → " + twoDecimals(percentB);
}

BollingerScanResponse BollingerScanResponse::fromJson(const json& map) {
  BollingerScanResponse r;
  r.date = asDate(member(map, "date"));
  // The second name is tried when the first is missing or is not a readable date.
  if (!r.date) r.date = asDate(member(map, "asOfDate"));
  r.signal = asString(echo(map, "signal"));
  r.timeframe = asString(echo(map, "timeframe"));
  r.period = asInt(echo(map, "period")).value_or(20);
  r.multiplier = asDouble(echo(map, "multiplier")).value_or(2.0);
  r.proximity = asDouble(echo(map, "proximity")).value_or(1.0);
  r.sector = optionalText(echo(map, "sector"));
  // A row without a symbol is dropped, as nothing would identify it.
  r.results = recordList<BollingerStockResult>(
      member(map, "results"), BollingerStockResult::fromJson,
      [](const BollingerStockResult& row) { return !row.symbol.empty(); });
  r.live = flag(member(map, "live"));
  r.provisional = flag(member(map, "provisional"));
  r.fetchedAt = asDate(member(map, "fetchedAt"));
  // Taken from the reply, not counted from `results`, so dropped rows do not lower it.
  r.total = asInt(member(map, "total"));
  return r;
}

BollingerLiveSummary BollingerLiveSummary::fromJson(const json& map) {
  return {countMap(member(map, "signalCounts")), countMap(member(map, "crossings"))};
}

std::int64_t BollingerLiveSummary::signalCount(const std::string& key) const {
  return countOf(signalCounts, key);
}

std::int64_t BollingerLiveSummary::crossingCount(const std::string& key) const {
  return countOf(crossings, key);
}

BollingerSeriesPoint BollingerSeriesPoint::fromJson(const json& map) {
  // The values are matched to the struct's fields by position, so this order must follow their
  // declaration. A number that is missing leaves a gap in the point, not a 0.
  return {asDate(member(map, "date")), real(map, "close"), real(map, "basis"), real(map, "upper"),
          real(map, "lower")};
}

BollingerSeriesResponse BollingerSeriesResponse::fromJson(const json& map) {
  BollingerSeriesResponse r;
  r.symbol = upperText(text(map, "symbol"));
  // The settings are read from "params" alone here; echo(), used for scans, would also look at the
  // top level.
  const json& params = object(map, "params");
  r.timeframe = text(params, "timeframe");
  r.period = asInt(member(params, "period")).value_or(20);
  r.multiplier = real(params, "multiplier").value_or(2.0);
  // Points without a readable date are dropped, while those lacking a price or band are kept.
  r.series = recordList<BollingerSeriesPoint>(
      member(map, "series"), BollingerSeriesPoint::fromJson,
      [](const BollingerSeriesPoint& p) { return p.date.has_value(); });
  return r;
}

BollingerSymbolSnapshot BollingerSymbolSnapshot::fromJson(const json& map) {
  BollingerSymbolSnapshot s;
  s.symbol = upperText(text(map, "symbol"));
  s.timeframe = text(map, "timeframe");
  s.period = asInt(member(map, "period")).value_or(20);
  s.multiplier = real(map, "multiplier").value_or(2.0);
  s.proximity = real(map, "proximity").value_or(1.0);
  s.close = real(map, "close");
  s.basis = real(map, "basis");
  s.upper = real(map, "upper");
  s.lower = real(map, "lower");
  s.percentB = real(map, "percentB");
  s.width = real(map, "width");
  if (const json* signals = member(map, "signals"); signals && signals->is_object()) {
    for (auto it = signals->begin(); it != signals->end(); ++it) {
      // A signal that is not a boolean is left out instead of stored as false, so "not reported"
      // and "not active" stay apart.
      if (it.value().is_boolean()) s.signals.emplace_back(it.key(), it.value().get<bool>());
    }
  }
  return s;
}

BollingerProximityConfig BollingerProximityConfig::fromJson(const json& map) {
  BollingerProximityConfig c;
  const std::vector<double> allowed = asDoubleList(member(map, "allowed"));
  // An empty or missing list leaves `allowed` as the struct initialises it.
  if (!allowed.empty()) c.allowed = allowed;
  c.defaultValue = real(map, "default").value_or(1.0);
  return c;
}

bool BollingerProximityConfig::allows(double proximity) const {
  // Compares doubles exactly, so pass a value taken from `allowed`; a computed 0.1 + 0.2 would not
  // match 0.3.
  return std::find(allowed.begin(), allowed.end(), proximity) != allowed.end();
}

BollingerSignalOption BollingerSignalOption::fromJson(const json& map) {
  return {text(map, "key"), text(map, "label"), text(map, "description")};
}

BollingerCrossing BollingerCrossing::fromJson(const json& map) {
  return {text(map, "key"), text(map, "label")};
}

// Accepts a plain value, used for the three names alike, or an object whose gaps are filled. With
// slug "it" and metadataSector "IT Services" the display name becomes "IT Services"; with the slug
// alone, the three are "it". A missing slug is not filled, and BollingerDiscovery::fromJson()
// drops such a sector.
BollingerSector BollingerSector::from(const json& value) {
  BollingerSector s;
  if (value.is_object()) {
    s.slug = text(value, "slug");
    s.displayName = text(value, "displayName");
    s.metadataSector = text(value, "metadataSector");
    if (s.displayName.empty()) s.displayName = s.metadataSector.empty() ? s.slug : s.metadataSector;
    if (s.metadataSector.empty()) s.metadataSector = s.slug;
    return s;
  }
  s.slug = s.displayName = s.metadataSector = asString(&value);
  return s;
}

BollingerBandSettings BollingerBandSettings::fromJson(const json& map) {
  BollingerBandSettings b;
  // A missing level reads as an empty object, so the nested lookups need no null checks and end in
  // the defaults below.
  const json& standard = object(map, "standard");
  const json& custom = object(map, "custom");
  const json& period = object(custom, "period");
  const json& multiplier = object(custom, "multiplier");
  b.standardPeriod = asInt(member(standard, "period")).value_or(20);
  b.standardMultiplier = real(standard, "multiplier").value_or(2.0);
  b.minPeriod = asInt(member(period, "min")).value_or(5);
  b.maxPeriod = asInt(member(period, "max")).value_or(200);
  b.minMultiplier = real(multiplier, "min").value_or(0.5);
  b.maxMultiplier = real(multiplier, "max").value_or(4.0);
  return b;
}

bool BollingerBandSettings::isStandard(std::int64_t period, double multiplier) const {
  // The multiplier may differ by less than 0.0001 to absorb rounding: against 2.0, 2.00005 is
  // standard and 2.001 is not. The period must match exactly.
  return period == standardPeriod && std::fabs(multiplier - standardMultiplier) < 0.0001;
}

std::string BollingerBandSettings::standardLabel() const {
  return std::to_string(standardPeriod) + " · " + trimDecimal(standardMultiplier) + "σ";
}

BollingerDiscovery BollingerDiscovery::fromJson(const json& map) {
  BollingerDiscovery d;
  auto hasKey = [](const auto& o) { return !o.key.empty(); };
  d.signals = recordList<BollingerSignalOption>(member(map, "signals"),
                                                BollingerSignalOption::fromJson, hasKey);
  if (const json* frames = member(map, "timeframes"); frames && frames->is_array()) {
    for (const auto& f : *frames) {
      if (asString(&f).empty()) continue;
      // Text is kept as it is, and another kind of value as its JSON form, so the number 15 is
      // stored as "15". Calling dump() on text would add quotes.
      d.timeframes.push_back(f.is_string() ? f.get<std::string>() : f.dump());
    }
  }
  d.bandSettings = BollingerBandSettings::fromJson(object(map, "bandSettings"));
  d.proximity = BollingerProximityConfig::fromJson(object(map, "proximity"));
  // Not read through recordList(), which skips items that are no objects; a sector may be plain
  // text.
  if (const json* sectors = member(map, "sectors"); sectors && sectors->is_array()) {
    for (const auto& s : *sectors) {
      BollingerSector sector = BollingerSector::from(s);
      if (!sector.slug.empty()) d.sectors.push_back(std::move(sector));
    }
  }
  d.crossings =
      recordList<BollingerCrossing>(member(map, "crossings"), BollingerCrossing::fromJson, hasKey);
  return d;
}

// The pointer leads into `signals`: it is null when no key matches and must not be used after that
// vector changes or the discovery object is gone.
const BollingerSignalOption* BollingerDiscovery::signalByKey(const std::string& key) const {
  for (const auto& s : signals) {
    if (s.key == key) return &s;
  }
  return nullptr;
}

const BollingerSector* BollingerDiscovery::sectorByValue(const std::string& value) const {
  // The first sector in list order that matches by either name wins, so an earlier slug match
  // beats a later matchValue() match. The pointer is valid as long as `sectors` is unchanged.
  for (const auto& s : sectors) {
    if (s.matchValue() == value || s.slug == value) return &s;
  }
  return nullptr;
}

std::string trimDecimal(double value) {
  return formatNumber(value);
}

bool BollingerScanQuery::operator==(const BollingerScanQuery& o) const {
  return signalKey == o.signalKey && timeframe == o.timeframe && period == o.period &&
         multiplier == o.multiplier && proximity == o.proximity && sector == o.sector &&
         isLive == o.isLive && crossingKey == o.crossingKey && sort == o.sort;
}

std::vector<std::pair<std::string, std::string>> BollingerScanQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out{{"signal", signalKey},
                                                       {"timeframe", timeframe},
                                                       {"period", std::to_string(period)},
                                                       {"multiplier", queryNumber(multiplier)},
                                                       {"proximity", queryNumber(proximity)}};
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  // True when a sort is set and is in the given list. Live and other scans accept different sorts,
  // and one that does not fit the mode is left out without an error: "volume" is sent for a live
  // scan but not otherwise.
  auto oneOf = [this](std::initializer_list<const char*> allowed) {
    if (!sort) return false;
    for (const char* a : allowed) {
      if (*sort == a) return true;
    }
    return false;
  };
  if (!isLive) {
    if (oneOf({"signal", "newest", "oldest"})) out.emplace_back("sort", *sort);
    // A minimum of 1 or less is not sent, nor is one for a query whose supportsStreak() is false.
    if (minHoldDays && *minHoldDays > 1 && supportsStreak()) {
      out.emplace_back("minHoldDays", std::to_string(*minHoldDays));
    }
  } else {
    if (crossingKey && !crossingKey->empty()) out.emplace_back("crossing", *crossingKey);
    if (oneOf({"percentB", "-percentB", "width", "change", "-change", "volume", "turnover"})) {
      out.emplace_back("sort", *sort);
    }
  }
  return out;
}

void sortForSignal(std::vector<BollingerStockResult>& rows, const std::string& signalKey) {
  using Row = BollingerStockResult;
  // A value that is no number (a reply may write "nan") goes last, so the order stays strict.
  auto by = [&rows](double Row::*field, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [field, ascending](const Row& a, const Row& b) {
      const double x = a.*field, y = b.*field;
      // A number goes before a NaN whether the sort rises or falls: 5 against NaN gives true, NaN
      // against 5 gives false, and two NaNs tie. Plain < would make NaN tie with every number,
      // which breaks the ordering std::stable_sort requires.
      if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
      return ascending ? x < y : x > y;
    });
  };
  // Narrowest bands come first for a squeeze, highest percentB for breakout and bullish, lowest
  // for oversold and bearish. Rows with equal values keep their earlier order.
  if (signalKey == "squeeze") {
    by(&Row::width, true);
  } else if (signalKey == "breakout" || signalKey == "bullish") {
    by(&Row::percentB, false);
  } else if (signalKey == "oversold" || signalKey == "bearish") {
    by(&Row::percentB, true);
  } else {
    // Other signals sort by symbol, byte by byte; fromJson() has put symbols in upper case, so
    // letter case does not split the order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.symbol < b.symbol; });
  }
}

}  // namespace veltaro::bollinger
