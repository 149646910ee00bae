/*
 * Reads the trending backend's JSON leniently, builds the query sent back to it and supplies the
 * texts and colours for periods, heat and drivers. Numbers may arrive as JSON numbers or as
 * strings; a value that cannot be read becomes a fallback or stays empty instead of failing the
 * whole response. Queries are changed by copying: withRange edits a copy of the filters and
 * copyWith places it in a new query. The display tables are indexed by enum value.
 */
#include "app/features/trending/models/trending_models.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/core/models/json_values.h"
#include "app/core/utils/text.h"

namespace veltaro {

using nlohmann::json;

namespace trending_json {

namespace {

// Accepts the text only if all of it is one whole number that fits 64 bits; "12.5" and "12abc"
// give nothing.
std::optional<std::int64_t> parseWhole(const std::string& t) {
  if (t.empty()) return std::nullopt;
  std::int64_t out = 0;
  const char* begin = t.data();
  // from_chars does not accept a leading plus sign, so it is stepped over.
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), out);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return out;
}

std::optional<double> parseReal(const std::string& t) {
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod stops at the first character it cannot use, so an end before the last character means
  // trailing text, as in "12abc".
  if (end != t.c_str() + t.size()) return std::nullopt;
  // A decimal too large for a double, such as "1e999", comes back as infinity and is refused here.
  if (!std::isfinite(v)) return std::nullopt;
  // strtod takes hexadecimal and "inf"/"nan" forms; only plain decimals count.
  for (char c : t) {
    if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return std::nullopt;
  }
  return v;
}

std::optional<std::int64_t> roundReal(double v) {
  // llround has no defined result outside the 64-bit range. The limit lies just below 2^63, about
  // 9.223e18, so the conversion always fits.
  if (!std::isfinite(v) || std::fabs(v) > 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(v));
}

}  // namespace

// Fractions are rounded, not cut: 12.6 and "12.6" both give 13, and halves round away from zero.
// Booleans, arrays and objects give nothing.
std::optional<std::int64_t> toInt(const json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_unsigned()) return static_cast<std::int64_t>(v->get<std::uint64_t>());
  if (v->is_number_float()) return roundReal(v->get<double>());
  if (v->is_string()) {
    const std::string t = trimmed(v->get_ref<const std::string&>());
    // The whole-number reading goes first because a double cannot hold every integer above 2^53
    // exactly; the detour through parseReal is left for texts such as "1e3".
    if (auto whole = parseWhole(t)) return whole;
    if (auto real = parseReal(t)) return roundReal(*real);
  }
  return std::nullopt;
}

std::optional<double> toDouble(const json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return parseReal(trimmed(v->get_ref<const std::string&>()));
  return std::nullopt;
}

std::string toText(const json* v) {
  return asString(v);
}

std::string trimNum(double x) {
  return formatNumber(x);
}

}  // namespace trending_json

namespace {

using trending_json::toDouble;
using trending_json::toInt;
using trending_json::toText;

// The fallback covers a missing key, null and unreadable text alike, while a real 0 from the
// backend is kept.
double realOr(const json& j, const char* key, double fallback) {
  return toDouble(member(j, key)).value_or(fallback);
}
std::int64_t intOr(const json& j, const char* key, std::int64_t fallback) {
  return toInt(member(j, key)).value_or(fallback);
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ScoreComponents ScoreComponents::fromJson(const json& j) {
  return {realOr(j, "turnover", 0), realOr(j, "volume", 0), realOr(j, "transactions", 0),
          realOr(j, "movement", 0)};
}

TrendingStock TrendingStock::fromJson(const json& j) {
  TrendingStock s;
  s.rank = intOr(j, "rank", 0);
  s.symbol = upper(toText(member(j, "symbol")));
  s.companyName = toText(member(j, "companyName"));
  s.sector = toText(member(j, "sector"));
  s.ltp = realOr(j, "ltp", 0);
  s.changePct = realOr(j, "changePct", 0);
  s.score = realOr(j, "score", 0);
  s.components = ScoreComponents::fromJson(asMap(member(j, "components")));
  s.turnover = realOr(j, "turnover", 0);
  s.volume = realOr(j, "volume", 0);
  s.transactions = intOr(j, "transactions", 0);
  // From here on the figures stay optional, so that an unknown value can be told apart from a
  // reported zero; the activity figures above fall back to 0 instead.
  s.marketCap = toDouble(member(j, "marketCap"));
  s.paidUpCapital = toDouble(member(j, "paidUpCapital"));
  s.eps = toDouble(member(j, "eps"));
  s.pe = toDouble(member(j, "pe"));
  s.pb = toDouble(member(j, "pb"));
  s.profit = toDouble(member(j, "profit"));
  return s;
}

// One bad entry does not spoil the list: items that are not objects or have no symbol are left
// out. `matched` is taken as sent, so it can differ from the number of stocks kept.
TrendingResponse TrendingResponse::fromJson(const json& j) {
  TrendingResponse r;
  r.windowDays = intOr(j, "windowDays", 10);
  r.matched = intOr(j, "matched", 0);
  if (const json* list = member(j, "stocks"); list && list->is_array()) {
    for (const json& item : *list) {
      if (!item.is_object()) continue;
      TrendingStock s = TrendingStock::fromJson(item);
      if (!s.symbol.empty()) r.stocks.push_back(std::move(s));
    }
  }
  return r;
}

TrendingDefaults TrendingDefaults::fromJson(const json& j) {
  return {intOr(j, "windowDays", 10), realOr(j, "minTurnover", 1000000), intOr(j, "minTxns", 50),
          intOr(j, "limit", 30)};
}

TrendingDiscovery TrendingDiscovery::fromJson(const json& j) {
  TrendingDiscovery d;
  if (const json* keys = member(j, "filterKeys"); keys && keys->is_array()) {
    for (const json& k : *keys) {
      std::string text = k.is_string() ? k.get<std::string>() : k.dump();
      // Other non-string values are kept as their JSON text, but null would otherwise enter the
      // list as the word "null".
      if (k.is_null()) continue;
      // Trimming only decides whether the key is blank; the key itself is stored with its spaces.
      if (!trimmed(text).empty()) d.filterKeys.push_back(std::move(text));
    }
  }
  d.defaults = TrendingDefaults::fromJson(asMap(member(j, "defaults")));
  return d;
}

const TrendingDiscovery& TrendingDiscovery::builtIn() {
  static const TrendingDiscovery d{{"marketCap", "paidUpCapital", "eps", "pe", "pb", "profit"},
                                   TrendingDefaults{}};
  return d;
}

// An unset change keeps the current value. The filter list is replaced as a whole, never merged,
// so an empty list that is set clears all filters.
TrendingQuery TrendingQuery::copyWith(const Changes& c) const {
  TrendingQuery q = *this;
  if (c.windowDays) q.windowDays = *c.windowDays;
  if (c.minTurnover) q.minTurnover = *c.minTurnover;
  if (c.minTxns) q.minTxns = *c.minTxns;
  if (c.limit) q.limit = *c.limit;
  if (c.filters) q.filters = *c.filters;
  return q;
}

namespace {

// Changes a filter in place, so its position in the list and in the query parameters is kept.
// Removing a key that is absent does nothing.
void setOrRemove(TrendingFilters& filters, const std::string& key, std::optional<double> value) {
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    if (it->first != key) continue;
    if (value) {
      it->second = *value;
    } else {
      filters.erase(it);
    }
    // Returning at once is required after erase, which invalidates the iterator the loop would
    // advance.
    return;
  }
  if (value) filters.emplace_back(key, *value);
}

}  // namespace

// Both bounds are written, so an empty one removes the old bound: key "pe" with no minimum and a
// maximum of 25 drops "peMin" and sets "peMax" to 25.
TrendingQuery TrendingQuery::withRange(const std::string& key, std::optional<double> min,
                                       std::optional<double> max) const {
  TrendingFilters next = filters;
  setOrRemove(next, key + "Min", min);
  setOrRemove(next, key + "Max", max);
  return copyWith({.filters = std::move(next)});
}

// Takes the full key with its suffix, such as "peMax", not the bare name given to withRange.
std::optional<double> TrendingQuery::filter(const std::string& key) const {
  for (const auto& [k, v] : filters) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// The turnover is sent as a whole number, and a non-finite one as "0" because llround cannot
// convert it. Filters follow the four fixed parameters in list order.
std::vector<std::pair<std::string, std::string>> TrendingQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out = {
      {"windowDays", std::to_string(windowDays)},
      {"minTurnover", std::isfinite(minTurnover)
                          ? std::to_string(static_cast<std::int64_t>(std::llround(minTurnover)))
                          : std::string("0")},
      {"minTxns", std::to_string(minTxns)},
      {"limit", std::to_string(limit)}};
  for (const auto& [k, v] : filters) out.emplace_back(k, trending_json::trimNum(v));
  return out;
}

TrendingPeriod trendingNearestPeriod(std::int64_t days) {
  TrendingPeriod best = kTrendingPeriods[0];
  for (TrendingPeriod p : kTrendingPeriods) {
    // The strict comparison keeps the period met first on a tie: 15 days is five away from both 10
    // and 20.
    if (std::llabs(periodDays(p) - days) < std::llabs(periodDays(best) - days)) best = p;
  }
  return best;
}

// Counts trading days, not calendar days, so a week is 5 and a month 20.
int periodDays(TrendingPeriod p) {
  switch (p) {
    case TrendingPeriod::day:
      return 1;
    case TrendingPeriod::week:
      return 5;
    case TrendingPeriod::twoWeeks:
      return 10;
    case TrendingPeriod::month:
      return 20;
    case TrendingPeriod::quarter:
      return 60;
  }
  return 10;
}

std::string periodLabel(TrendingPeriod p) {
  // Indexed by the enum's numeric value, as are the other tables below. Adding or moving an
  // enumerator means changing each of its tables in the same order, or the lookup gives the wrong
  // entry or reads past the end.
  static const char* kLabels[] = {"1D", "1W", "2W", "1M", "3M"};
  return kLabels[static_cast<int>(p)];
}

std::string periodPhrase(TrendingPeriod p) {
  static const char* kPhrases[] = {"the latest session", "the last week", "the last 2 weeks",
                                   "the last month", "the last 3 months"};
  return kPhrases[static_cast<int>(p)];
}

std::optional<TrendingPeriod> periodFromDays(std::int64_t days) {
  for (TrendingPeriod p : kTrendingPeriods) {
    if (periodDays(p) == days) return p;
  }
  return std::nullopt;
}

// 5 gives "the last week", while 7 matches no period and gives "the last 7 trading days".
std::string periodPhraseFor(std::int64_t days) {
  if (auto p = periodFromDays(days)) return periodPhrase(*p);
  return "the last " + std::to_string(days) + " trading day" + (days == 1 ? "" : "s");
}

std::string heatLabel(TrendingHeat h) {
  static const char* kLabels[] = {"On fire", "Hot", "Warm", "Active"};
  return kLabels[static_cast<int>(h)];
}
std::uint32_t heatColor(TrendingHeat h) {
  static const std::uint32_t kColors[] = {0xFFF97316, 0xFFF59E0B, 0xFFEAB308, 0xFF60A5FA};
  return kColors[static_cast<int>(h)];
}
char32_t heatIcon(TrendingHeat h) {
  static const char32_t kIcons[] = {0xE0D2, 0xE0D2, 0xE178, 0xE038};
  return kIcons[static_cast<int>(h)];
}
// Tested from the highest limit down, each limit belonging to the hotter level: 40 is hot, 39.9 is
// warm.
TrendingHeat heatForScore(double score) {
  if (score >= 60) return TrendingHeat::onFire;
  if (score >= 40) return TrendingHeat::hot;
  if (score >= 25) return TrendingHeat::warm;
  return TrendingHeat::active;
}

std::string driverHeadline(TrendingDriver d) {
  static const char* k[] = {"Big money flow", "Heavy volume", "Many traders", "Big price swings"};
  return k[static_cast<int>(d)];
}
std::string driverLabel(TrendingDriver d) {
  static const char* k[] = {"Money traded", "Shares traded", "Number of trades", "Price swings"};
  return k[static_cast<int>(d)];
}
std::uint32_t driverColor(TrendingDriver d) {
  static const std::uint32_t k[] = {0xFF10B981, 0xFF60A5FA, 0xFFF59E0B, 0xFFA855F7};
  return k[static_cast<int>(d)];
}
char32_t driverIcon(TrendingDriver d) {
  static const char32_t k[] = {0xE052, 0xE129, 0xE1A4, 0xE038};
  return k[static_cast<int>(d)];
}
double driverValue(TrendingDriver d, const ScoreComponents& c) {
  switch (d) {
    case TrendingDriver::turnover:
      return c.turnover;
    case TrendingDriver::volume:
      return c.volume;
    case TrendingDriver::transactions:
      return c.transactions;
    case TrendingDriver::movement:
      return c.movement;
  }
  return 0;
}
// A later driver must be strictly greater to take over, so a tie keeps the earlier one, and a
// stock whose parts are all 0 is given turnover.
TrendingDriver mainDriver(const ScoreComponents& c) {
  TrendingDriver best = TrendingDriver::turnover;
  for (TrendingDriver d : kTrendingDrivers) {
    // A NaN part compares false and never wins.
    if (driverValue(d, c) > driverValue(best, c)) best = d;
  }
  return best;
}

std::string sortLabel(TrendingSort s) {
  static const char* k[] = {"Activity", "Today's move", "Money traded", "Shares traded",
                            "Number of trades"};
  return k[static_cast<int>(s)];
}

}  // namespace veltaro
