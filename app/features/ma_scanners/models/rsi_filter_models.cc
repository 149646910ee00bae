/*
 * Reads the RSI filter's replies, looks up the choices on offer, words their labels and builds the
 * scan query. The small readers at the top give each field a default or none, and recordList drops
 * entries without an identifying key, slug or symbol. Discovery lookups return pointers into its
 * own lists, so the discovery has to outlive them. A query takes one of two shapes depending on
 * isLive: both send period, timeframe, RSI range or zone, divergence and sector, and the live one
 * adds crossing, sort, volume and staleness.
 */
#include "app/features/ma_scanners/models/rsi_filter_models.h"

#include <cctype>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"

namespace veltaro::rsi_filter {

namespace {

std::string upperText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Treats the word "null" in any letter case as no value, while the returned text keeps its own
// case.
std::optional<std::string> optionalText(const nlohmann::json* value) {
  std::string text = asString(value);
  if (text.empty() || lowerText(text) == "null") return std::nullopt;
  return text;
}

// Only a JSON true counts; the text "true" or the number 1 reads as false.
bool flag(const nlohmann::json* value) {
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::string text(const nlohmann::json& map, const char* key) {
  return asString(member(map, key));
}

std::optional<double> real(const nlohmann::json& map, const char* key) {
  return asDouble(member(map, key));
}

// Elements that are objects, read and then kept by `keep`; anything but a list gives none.
template <typename T, typename Read, typename Keep>
std::vector<T> recordList(const nlohmann::json* value, Read read, Keep keep) {
  std::vector<T> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const auto& item : *value) {
    if (!item.is_object()) continue;
    T row = read(item);
    if (keep(row)) out.push_back(std::move(row));
  }
  return out;
}

// A count that cannot be read is stored as 0 rather than dropped, so its key still shows up in the
// map.
std::map<std::string, std::int64_t> countMap(const nlohmann::json* value) {
  std::map<std::string, std::int64_t> out;
  if (value == nullptr || !value->is_object()) return out;
  for (auto it = value->begin(); it != value->end(); ++it) {
    out[it.key()] = asInt(&it.value()).value_or(0);
  }
  return out;
}

std::string oneDecimal(double value) {
  return plainFixed(value, 1);
}

std::string twoDecimals(double value) {
  return plainFixed(value, 2);
}

// Only the plus has to be added, since a negative number brings its own minus: 3.2 gives "+3.2",
// and 0 also gets a plus.
std::string signedOneDecimal(double value) {
  return (value >= 0 ? "+" : "") + oneDecimal(value);
}

// The range a zone takes, by key, when the reply leaves out its min or max.
struct ZoneBounds {
  const char* key;
  double min;
  double max;
};

// Neighbouring zones do not share a bound.
constexpr ZoneBounds kZoneBounds[] = {{"overbought", 70.001, 100.0},
                                      {"bullish_zone", 50.0, 70.0},
                                      {"bearish_zone", 30.0, 49.999},
                                      {"oversold", 0.0, 29.999}};

// The comparison is by text because one side is a std::string. Null means a key outside the table,
// and callers have to test for it.
const ZoneBounds* boundsOf(const std::string& key) {
  for (const auto& b : kZoneBounds) {
    if (key == b.key) return &b;
  }
  return nullptr;
}

// Shared by the lookups below. An unset key finds nothing, the first of duplicates wins, and the
// result points into `list`, so it goes stale once that list changes or is destroyed.
template <typename T, typename Key>
const T* firstWith(const std::vector<T>& list, const std::optional<std::string>& key, Key keyOf) {
  if (!key) return nullptr;
  for (const T& item : list) {
    if (keyOf(item) == *key) return &item;
  }
  return nullptr;
}

}  // namespace

// --- RsiStockResult -----------------------------------------------------------------------------

RsiStockResult RsiStockResult::fromJson(const nlohmann::json& map) {
  RsiStockResult r;
  r.symbol = upperText(text(map, "symbol"));
  r.companyName = text(map, "companyName");
  r.sector = text(map, "sector");
  // A missing RSI becomes 0, which sorts and reads like a real lowest value; the optional figures
  // below stay unset instead, so they can be told from 0.
  r.rsi = real(map, "rsi").value_or(0);
  r.divergence = optionalText(member(map, "divergence"));
  r.previousRsi = real(map, "previousRsi");
  r.rsiChange = real(map, "rsiChange");
  r.ltp = real(map, "ltp");
  r.changePct = real(map, "changePct");
  r.volume = real(map, "volume");
  r.turnover = real(map, "turnover");
  r.pricePct = real(map, "pricePct");
  r.rsiDelta = real(map, "rsiDelta");
  r.divStrength = real(map, "divStrength");
  r.stale = flag(member(map, "stale"));
  return r;
}

// The key has to contain the word "divergence", so "bullish_divergence" passes while
// "bullish_confirmation" does not, although both arrive in the same field.
bool RsiStockResult::hasDivergence() const {
  return divergence && *divergence != "none" && divergence->find("divergence") != std::string::npos;
}

// hasDivergence runs first and guarantees a value before the dereference. rfind with position 0 is
// a prefix test, so "bullish" further along the key does not match.
bool RsiStockResult::isBullishDivergence() const {
  return hasDivergence() && divergence->rfind("bullish", 0) == 0;
}

// Needs a divergence and both changes, otherwise there is no sentence: a price change of 4.2 with
// an RSI change of -1.5 gives "Price +4.2%, RSI only -1.5".
std::optional<std::string> RsiStockResult::divergenceEvidence() const {
  if (!hasDivergence() || !pricePct || !rsiDelta) return std::nullopt;
  return "Price " + signedOneDecimal(*pricePct) + "%, RSI only " + signedOneDecimal(*rsiDelta);
}

// Units are tried from the largest down, so the order of the tests matters: 25,000,000 gives
// "2.5Cr", 250,000 gives "2.5L", 1,500 gives "1.5K" and 999 stays "999". The negated test turns
// away NaN as well as zero and negative volumes.
std::optional<std::string> RsiStockResult::volumeLabel() const {
  if (!volume || !(*volume > 0)) return std::nullopt;
  const double v = *volume;
  if (v >= 10'000'000) return oneDecimal(v / 10'000'000) + "Cr";
  if (v >= 100'000) return oneDecimal(v / 100'000) + "L";
  if (v >= 1'000) return oneDecimal(v / 1'000) + "K";
  return plainFixed(v, 0);
}

// --- Replies
// --------------------------------------------------------------------------------------

RsiScanResponse RsiScanResponse::fromJson(const nlohmann::json& map) {
  RsiScanResponse r;
  r.date = asDate(member(map, "date"));
  // The second name is tried when "date" is missing and also when it cannot be read as a date.
  if (!r.date) r.date = asDate(member(map, "asOfDate"));
  r.results =
      recordList<RsiStockResult>(member(map, "results"), RsiStockResult::fromJson,
                                 [](const RsiStockResult& row) { return !row.symbol.empty(); });
  r.live = flag(member(map, "live"));
  r.fetchedAt = asDate(member(map, "fetchedAt"));
  r.total = asInt(member(map, "total"));
  return r;
}

RsiZone RsiZone::fromJson(const nlohmann::json& map) {
  RsiZone z;
  z.key = text(map, "key");
  z.label = text(map, "label");
  // Each bound falls back separately: "oversold" sent with only a max of 35 becomes 0 to 35. A key
  // outside the table falls back to the full 0 to 100.
  const ZoneBounds* standard = boundsOf(z.key);
  z.min = real(map, "min").value_or(standard ? standard->min : 0.0);
  z.max = real(map, "max").value_or(standard ? standard->max : 100.0);
  return z;
}

// For the four known keys this wording wins over the label sent; any other zone shows its label,
// or its key when the label is empty.
std::string RsiZone::friendlyName() const {
  if (key == "overbought") return "Overbought";
  if (key == "bullish_zone") return "Bullish zone";
  if (key == "bearish_zone") return "Bearish zone";
  if (key == "oversold") return "Oversold";
  return label.empty() ? key : label;
}

// Dropping the decimals hides the small offsets of the built-in bounds: 70.001 to 100 shows as "70
// - 100". Use min and max, not this text, for comparisons.
std::string RsiZone::rangeLabel() const {
  auto whole = [](double v) { return plainFixed(v, 0); };
  return whole(min) + " - " + whole(max);
}

RsiCrossing RsiCrossing::fromJson(const nlohmann::json& map) {
  return {text(map, "key"), text(map, "label")};
}

// Known crossings get fixed wording whatever label was sent; others show the label, then the key.
std::string RsiCrossing::shortLabel() const {
  if (key == "into_oversold") return "Dropped into oversold";
  if (key == "out_of_oversold") return "Recovered from oversold";
  if (key == "into_overbought") return "Pushed into overbought";
  if (key == "out_of_overbought") return "Cooled from overbought";
  return label.empty() ? key : label;
}

RsiSector RsiSector::fromJson(const nlohmann::json& map) {
  RsiSector s{text(map, "slug"), text(map, "displayName")};
  // The slug stands in for a missing name, so a kept sector has something to show.
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

RsiDivergence RsiDivergence::fromJson(const nlohmann::json& map) {
  return {text(map, "key"), text(map, "label"), text(map, "signal")};
}

RsiDiscovery RsiDiscovery::fromJson(const nlohmann::json& map) {
  RsiDiscovery d;
  if (const auto* periods = member(map, "periods"); periods && periods->is_array()) {
    for (const auto& p : *periods) {
      // Entries that do not read as whole numbers are skipped, and the rest keep their order,
      // duplicates included.
      if (auto n = asInt(&p)) d.periods.push_back(*n);
    }
  }
  if (const auto* frames = member(map, "timeframes"); frames && frames->is_array()) {
    for (const auto& f : *frames) {
      if (f.is_null()) continue;
      std::string raw = f.is_string() ? f.get<std::string>() : f.dump();
      // asString serves only as the blank test; the raw text is what gets stored. offersTimeframe
      // compares exactly, so a stored entry with extra spaces or other letter case will not match
      // a plain one.
      if (!asString(&f).empty()) d.timeframes.push_back(std::move(raw));
    }
  }
  auto hasKey = [](const auto& item) { return !item.key.empty(); };
  d.zones = recordList<RsiZone>(member(map, "zones"), RsiZone::fromJson, hasKey);
  d.divergences =
      recordList<RsiDivergence>(member(map, "divergence"), RsiDivergence::fromJson, hasKey);
  d.sectors = recordList<RsiSector>(member(map, "sectors"), RsiSector::fromJson,
                                    [](const RsiSector& s) { return !s.slug.empty(); });
  d.crossings = recordList<RsiCrossing>(member(map, "crossings"), RsiCrossing::fromJson, hasKey);
  return d;
}

// Gives null both for no key and for a key this discovery does not list, so a zone chosen earlier
// may vanish after a new reply.
const RsiZone* RsiDiscovery::zoneByKey(const std::optional<std::string>& key) const {
  return firstWith(zones, key, [](const RsiZone& z) -> const std::string& { return z.key; });
}

const RsiCrossing* RsiDiscovery::crossingByKey(const std::optional<std::string>& key) const {
  return firstWith(crossings, key,
                   [](const RsiCrossing& c) -> const std::string& { return c.key; });
}

const RsiSector* RsiDiscovery::sectorBySlug(const std::optional<std::string>& slug) const {
  return firstWith(sectors, slug, [](const RsiSector& s) -> const std::string& { return s.slug; });
}

const RsiDivergence* RsiDiscovery::divergenceByKey(const std::optional<std::string>& key) const {
  return firstWith(divergences, key,
                   [](const RsiDivergence& d) -> const std::string& { return d.key; });
}

bool RsiDiscovery::offersPeriod(std::int64_t period) const {
  for (auto p : periods) {
    if (p == period) return true;
  }
  return false;
}

// The match is exact and case-sensitive: "Daily" is not found when "daily" is listed.
bool RsiDiscovery::offersTimeframe(const std::string& timeframe) const {
  for (const auto& t : timeframes) {
    if (t == timeframe) return true;
  }
  return false;
}

RsiLiveSummary RsiLiveSummary::fromJson(const nlohmann::json& map) {
  RsiLiveSummary s;
  s.zones = countMap(member(map, "zones"));
  s.crossings = countMap(member(map, "crossings"));
  // When this part is missing or not an object, both divergence counts keep the struct's initial
  // values; inside an object, an unreadable count becomes 0.
  if (const auto* div = member(map, "divergence"); div && div->is_object()) {
    s.bearish = asInt(member(*div, "bearish")).value_or(0);
    s.bullish = asInt(member(*div, "bullish")).value_or(0);
  }
  return s;
}

// --- Sort and query
// -------------------------------------------------------------------------------

std::string rsiSortWire(RsiSort sort) {
  // The minus is not a general rule for descending order: RSI and price change use it for highest
  // first, yet turnover is sent without one and is described as most traded first. Take the
  // direction from rsiSortDescription, and keep the two switches in step when adding a sort.
  switch (sort) {
    case RsiSort::rsiAsc:
      return "rsi";
    case RsiSort::rsiDesc:
      return "-rsi";
    case RsiSort::strength:
      return "strength";
    case RsiSort::rsiChange:
      return "rsiChange";
    case RsiSort::changeDesc:
      return "-change";
    case RsiSort::changeAsc:
      return "change";
    case RsiSort::turnover:
      return "turnover";
  }
  // Reached only by a value outside the cases above, such as one cast from a bad integer.
  return "rsi";
}

std::string rsiSortDescription(RsiSort sort) {
  switch (sort) {
    case RsiSort::rsiAsc:
      return "Lowest RSI first";
    case RsiSort::rsiDesc:
      return "Highest RSI first";
    case RsiSort::strength:
      return "Strongest signal first";
    case RsiSort::rsiChange:
      return "Biggest RSI move today";
    case RsiSort::changeDesc:
      return "Top price gainers";
    case RsiSort::changeAsc:
      return "Top price losers";
    case RsiSort::turnover:
      return "Most traded (turnover)";
  }
  return {};
}

namespace {

bool nonEmpty(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace

// A divergence or sector does not count here, so toQueryParameters can still send the full RSI
// range alongside them.
bool RsiScanQuery::hasRsiFilter() const {
  return useCustomRange || zoneKey.has_value() || nonEmpty(crossingKey);
}

// Counts the settings that differ from their resting state; period 14 and "daily" are the resting
// ones. A custom range with period 9 on "weekly" gives 3. Zone, sector and sort are not counted,
// and live-only settings count even when isLive is off.
int RsiScanQuery::advancedCount() const {
  int n = 0;
  if (useCustomRange) ++n;
  if (nonEmpty(divergenceKey)) ++n;
  if (nonEmpty(crossingKey)) ++n;
  if (minVolume && *minVolume > 0) ++n;
  if (includeStale) ++n;
  if (period != 14) ++n;
  if (timeframe != "daily") ++n;
  return n;
}

std::vector<std::pair<std::string, std::string>> RsiScanQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("period", std::to_string(period));
  out.emplace_back("timeframe", timeframe);
  // A scan that is not live and has no RSI filter asks for the whole scale explicitly; a live one
  // without a range or zone sends neither. The custom range is tested before the zone, so when
  // both are set only the range goes out: 25 to 35 is sent as "25.00" and "35.00".
  if (!isLive && !hasRsiFilter()) {
    out.emplace_back("min", "0.00");
    out.emplace_back("max", "100.00");
  } else if (useCustomRange) {
    out.emplace_back("min", twoDecimals(min));
    out.emplace_back("max", twoDecimals(max));
  } else if (zoneKey) {
    out.emplace_back("zone", *zoneKey);
  }
  if (nonEmpty(divergenceKey)) out.emplace_back("divergence", *divergenceKey);
  if (nonEmpty(sectorSlug)) out.emplace_back("sector", *sectorSlug);
  // These settings are held in the query either way but go out only for a live scan, so switching
  // isLive off leaves them stored and unsent.
  if (isLive) {
    if (nonEmpty(crossingKey)) out.emplace_back("crossing", *crossingKey);
    out.emplace_back("sort", rsiSortWire(sort));
    // Unset, zero and negative minimums all mean no volume filter, the same test advancedCount
    // uses; the number is sent without decimals.
    if (minVolume && *minVolume > 0) {
      out.emplace_back("minVolume", plainFixed(*minVolume, 0));
    }
    if (includeStale) out.emplace_back("includeStale", "1");
  }
  return out;
}

}  // namespace veltaro::rsi_filter
