/*
 * Turns the scanner's JSON replies into typed values, builds the query parameters for a scan and
 * words the results for display. Reading is lenient: a missing number takes a fallback or stays
 * empty, and presets without a key or result rows without a symbol are dropped. A parsed discovery
 * can be filled up by mergeWithFallback, and the rows of a scan can be ordered by sortByCrossAge.
 * The wording helpers work from their arguments and keep no state.
 */
#include "app/features/ma_scanners/models/ema_sma_scanner_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/features/ma_scanners/models/ma_row_figures.h"

namespace veltaro::ema_sma_scanner {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int intOf(const nlohmann::json& map, const char* key, int fallback) {
  return static_cast<int>(asInt(member(map, key)).value_or(fallback));
}

// A null under the first key counts as missing, so the second is tried; the result can be a null
// pointer when neither key is there.
const nlohmann::json* either(const nlohmann::json& map, const char* a, const char* b) {
  const auto* v = member(map, a);
  return v && !v->is_null() ? v : member(map, b);
}

// Empty, or "null" in any case, gives none.
std::optional<std::string> nullableString(const nlohmann::json* value) {
  std::string text = asString(value);
  if (text.empty() || asciiLower(text) == "null") return std::nullopt;
  return text;
}

// The first of the three cross-kind keys whose value is not null, lower-cased.
std::optional<std::string> crossKindOf(const nlohmann::json& map) {
  for (const char* key : {"crossedKind", "crossKind", "recentCrossKind"}) {
    const auto* v = member(map, key);
    if (v && !v->is_null()) {
      auto text = nullableString(v);
      if (text) return asciiLower(*text);
      // The first key that is not null decides: an empty crossedKind gives none even when
      // crossKind holds a word.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<std::string> textList(const nlohmann::json& map, const char* key, bool lower) {
  std::vector<std::string> out;
  const auto* list = member(map, key);
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) {
    std::string text = asString(&entry);
    if (text.empty()) continue;
    // Lists other than the kinds keep their entries as sent.
    out.push_back(lower ? asciiLower(text) : entry.is_string() ? entry.get<std::string>() : text);
  }
  return out;
}

std::string grouped(double value) {
  // The sign is taken off here and put back at the end, so that it is not counted as a digit when
  // grouping. The text must hold a decimal point, because the final substr starts at its position.
  std::string digits = plainFixed(std::fabs(value), 2);
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before a digit when the count of digits left, itself included, is a multiple of
    // three: 1234567 gets one at index 1 (6 left) and index 4 (3 left), giving 1,234,567.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return (value < 0 ? "-" : "") + out + digits.substr(dot);
}

}  // namespace

const char* conditionWord(EmaPriceCondition condition) {
  switch (condition) {
    case EmaPriceCondition::above:
      return "above";
    case EmaPriceCondition::below:
      return "below";
    case EmaPriceCondition::off:
      return "";
  }
  return "";
}

// A preset's key takes the place of the indicator, both periods and the direction, so those four
// are sent only without one. The timeframe, the price filters and the sector do not depend on that
// choice.
std::vector<std::pair<std::string, std::string>> EmaScanQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out{{"timeframe", timeframe}};
  if (presetKey) {
    out.emplace_back("preset", *presetKey);
  } else {
    out.emplace_back("indicator", indicator);
    out.emplace_back("fast", std::to_string(fast));
    out.emplace_back("slow", std::to_string(slow));
    out.emplace_back("direction", direction);
  }
  // An off filter is left out altogether rather than sent as the empty word conditionWord gives
  // for it.
  if (priceVsFast != EmaPriceCondition::off)
    out.emplace_back("priceVsFast", conditionWord(priceVsFast));
  if (priceVsSlow != EmaPriceCondition::off)
    out.emplace_back("priceVsSlow", conditionWord(priceVsSlow));
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  return out;
}

EmaPreset EmaPreset::fromJson(const nlohmann::json& map) {
  return {asString(member(map, "key")),
          asString(member(map, "label")),
          asciiLower(asString(member(map, "indicator"))),
          intOf(map, "fast", 0),
          intOf(map, "slow", 0),
          asciiLower(asString(member(map, "direction")))};
}

EmaBounds EmaBounds::fromJson(const nlohmann::json& map) {
  // Each limit falls back on its own, so a reply with only fastMax 100 keeps 2 as fastMin and 2 to
  // 500 for the slow period.
  return {intOf(map, "fastMin", 2), intOf(map, "fastMax", 200), intOf(map, "slowMin", 2),
          intOf(map, "slowMax", 500)};
}

EmaDiscovery EmaDiscovery::fromJson(const nlohmann::json& map) {
  EmaDiscovery d;
  if (const auto* presets = member(map, "presets"); presets && presets->is_array()) {
    for (const auto& item : *presets) {
      if (!item.is_object()) continue;
      EmaPreset p = EmaPreset::fromJson(item);
      if (!p.key.empty()) d.presets.push_back(std::move(p));
    }
  }
  d.indicators = textList(map, "indicators", true);
  d.timeframes = textList(map, "timeframes", false);
  d.sectors = textList(map, "sectors", false);
  d.bounds = EmaBounds::fromJson(asMap(member(map, "bounds")));
  return d;
}

// The pointer goes into the presets vector, so it holds only until that vector changes or the
// discovery is destroyed. With duplicate keys the first preset wins.
const EmaPreset* EmaDiscovery::presetByKey(const std::optional<std::string>& key) const {
  if (!key) return nullptr;
  for (const EmaPreset& p : presets) {
    if (p.key == *key) return &p;
  }
  return nullptr;
}

const EmaDiscovery& fallbackDiscovery() {
  static const EmaDiscovery d{
      .presets = {{"bullish_9_20", "Bullish 9 / 20", "ema", 9, 20, "bullish"},
                  {"bullish_9_30", "Bullish 9 / 30", "ema", 9, 30, "bullish"},
                  {"bearish_9_30", "Bearish 9 / 30", "ema", 9, 30, "bearish"},
                  {"golden_cross", "Golden Cross 50 / 200", "ema", 50, 200, "bullish"},
                  {"death_cross", "Death Cross 50 / 200", "ema", 50, 200, "bearish"}},
      .indicators = {"ema", "sma"},
      .timeframes = {"1D", "1W", "1M"},
      .sectors = {"Commercial Banks", "Development Banks", "Finance", "Microfinance", "Hydro Power",
                  "Hotels And Tourism", "Investment", "Life Insurance", "Non Life Insurance",
                  "Manufacturing And Processing", "Mutual Fund", "Others", "Trading"},
      .bounds = {}};
  return d;
}

// Each list is filled on its own, so a reply with presets but no sectors keeps its presets. The
// bounds are left as they are, since EmaBounds::fromJson has already put in a default for a
// missing limit.
EmaDiscovery mergeWithFallback(EmaDiscovery d) {
  const EmaDiscovery& f = fallbackDiscovery();
  if (d.presets.empty()) d.presets = f.presets;
  if (d.indicators.empty()) d.indicators = f.indicators;
  if (d.timeframes.empty()) d.timeframes = f.timeframes;
  if (d.sectors.empty()) d.sectors = f.sectors;
  return d;
}

std::vector<EmaPreset> quickScanPresets(const std::vector<EmaPreset>& presets) {
  std::vector<EmaPreset> out;
  for (const EmaPreset& p : presets) {
    // Matched by key and not by periods, so a 50 / 200 preset under another key stays in the list.
    if (p.key != "golden_cross" && p.key != "death_cross") out.push_back(p);
  }
  return out;
}

// Counts local calendar days, not spans of 24 hours: a cross at 23:00 with an end at 01:00 the
// next day gives 1. A missing end means now, a missing cross gives none, and a cross later than
// the end is held at 0.
std::optional<int> daysBetween(std::optional<Moment> cross, std::optional<Moment> end, Moment now) {
  if (!cross) return std::nullopt;
  const auto days = (localDay(end.value_or(now)) - localDay(*cross)).count();
  return static_cast<int>(std::max<long long>(days, 0));
}

EmaStockResult EmaStockResult::fromJson(const nlohmann::json& map) {
  // The row's common figures, the symbol among them, come from MaRowFigures; the lines below add
  // what belongs to the cross.
  EmaStockResult r{ma_scanners::MaRowFigures::fromJson(map)};
  r.direction = asciiLower(asString(member(map, "direction")));
  r.crossKind = crossKindOf(map);
  r.recentCrossDate = asDate(member(map, "recentCrossDate"));
  r.signalPrice = asDouble(member(map, "signalPrice"));
  r.fromSignalPct = asDouble(member(map, "fromSignalPct"));
  r.lastBarDate = asDate(member(map, "lastBarDate"));
  return r;
}

EmaScanResponse EmaScanResponse::fromJson(const nlohmann::json& map) {
  EmaScanResponse r;
  r.date = asDate(member(map, "date"));
  r.indicator = asciiLower(asString(member(map, "indicator")));
  r.fast = intOf(map, "fast", 0);
  r.slow = intOf(map, "slow", 0);
  r.timeframe = asString(member(map, "timeframe"));
  r.direction = asciiLower(asString(member(map, "direction")));
  if (const auto* rows = member(map, "results"); rows && rows->is_array()) {
    for (const auto& item : *rows) {
      if (!item.is_object()) continue;
      EmaStockResult row = EmaStockResult::fromJson(item);
      if (!row.symbol.empty()) r.results.push_back(std::move(row));
    }
  }
  return r;
}

EmaSymbolSnapshot EmaSymbolSnapshot::fromJson(const nlohmann::json& map) {
  EmaSymbolSnapshot s;
  s.symbol = upper(asString(member(map, "symbol")));
  s.indicator = asciiLower(asString(member(map, "indicator")));
  s.fast = intOf(map, "fast", 0);
  s.slow = intOf(map, "slow", 0);
  s.timeframe = asString(member(map, "timeframe"));
  s.date = asDate(member(map, "date"));
  s.close = asDouble(member(map, "close"));
  // Each average is accepted under two names; a null fastValue falls through to fastMa.
  s.fastValue = asDouble(either(map, "fastValue", "fastMa"));
  s.slowValue = asDouble(either(map, "slowValue", "slowMa"));
  s.direction = asciiLower(asString(member(map, "direction")));
  s.crossKind = crossKindOf(map);
  s.recentCrossDate = asDate(member(map, "recentCrossDate"));
  return s;
}

// Puts the newest cross first and rows without an age last, those by symbol: ages 5, none and 0
// come out as 0, 5, none. The age is worked out once per row, not in each comparison.
void sortByCrossAge(std::vector<EmaStockResult>& rows, Moment now) {
  std::vector<std::pair<std::optional<int>, EmaStockResult>> keyed;
  keyed.reserve(rows.size());
  // std::move is only a cast here; the row is moved when the pair is built, and by then
  // daysSinceCross has already run on it.
  for (auto& r : rows) keyed.emplace_back(r.daysSinceCross(now), std::move(r));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Two rows of the same age compare as equal, and the stable sort then keeps their incoming
    // order.
    if (a.first && b.first) return *a.first < *b.first;
    if (a.first || b.first) return a.first.has_value();
    return a.second.symbol < b.second.symbol;
  });
  rows.clear();
  for (auto& [days, r] : keyed) rows.push_back(std::move(r));
}

// Takes the code or the word in any case; other text, an empty one included, counts as daily.
int timeframeIndex(const std::string& timeframe) {
  const std::string t = upper(timeframe);
  if (t == "1W" || t == "WEEKLY") return 1;
  if (t == "1M" || t == "MONTHLY") return 2;
  return 0;
}

std::string crossFrameWord(const std::string& timeframe) {
  switch (timeframeIndex(timeframe)) {
    case 2:
      return "Monthly";
    case 1:
      return "Weekly";
    default:
      return "Daily";
  }
}

std::string crossResultTitle(std::size_t count, const EmaScanQuery& query) {
  // Any direction but the exact lower-case bearish reads as bullish.
  return std::to_string(count) + (query.direction == "bearish" ? " bearish " : " bullish ") +
         (count == 1 ? "crossover" : "crossovers");
}

std::string crossAge(std::optional<int> days) {
  if (!days) return "-";
  if (*days < 1) return "Today";
  if (*days == 1) return "1 day ago";
  return std::to_string(*days) + " days ago";
}

// Three days after a cross on 5 March this gives 5 Mar, the dot and 3d ago; without a date the age
// stands alone.
std::string crossBadgeText(int days, std::optional<Moment> crossDate) {
  const std::string age = days <= 0   ? "Today"
                          : days == 1 ? "1d ago"
                                      : std::to_string(days) + "d ago";
  if (!crossDate) return age;
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd{localDay(*crossDate)};
  // Months in chrono start at 1 and the table at 0, hence the minus one.
  return std::to_string(static_cast<unsigned>(ymd.day())) + " " +
         kMonths[static_cast<unsigned>(ymd.month()) - 1] + " \u00b7 " + age;
}

// Exactly 0 shows as a dash; 999.5 gives 999.50 and -1234.5 gives -1,234.50.
std::string formatStat(double value) {
  if (value == 0) return "\u2014";
  if (std::fabs(value) < 1000) return plainFixed(value, 2);
  return grouped(value);
}

// A negative number brings its own minus, so only the plus is added here, and 0 reads +0.00%.
std::string tilePct(double value) {
  return (value >= 0 ? "+" : "") + plainFixed(value, 2) + "%";
}

std::string crossedLine(int days, const std::string& kind) {
  if (days <= 0) return "Crossed today (" + kind + ")";
  if (days == 1) return "Crossed 1 day ago (" + kind + ")";
  return "Crossed " + std::to_string(days) + " days ago (" + kind + ")";
}

std::string upperIndicator(const std::string& indicator) {
  return upper(indicator);
}

std::string averageLabel(const std::string& indicator, int period) {
  return upper(indicator) + " " + std::to_string(period);
}

// Gives a period only for plain digits within the bounds, both ends included: with 2 to 200, 21
// between spaces gives 21, while -5, 1.5 and 201 give none.
std::optional<int> customPeriod(const std::string& text, int lo, int hi) {
  const std::string t = trimmed(text);
  // Past six digits no period is in bounds; the cap keeps the reading within an int.
  if (t.empty() || t.size() > 6) return std::nullopt;
  if (!std::all_of(t.begin(), t.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  // At this point the text is one to six digits, so stoi cannot throw.
  const int n = std::stoi(t);
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::string customPeriodRefusal(int lo, int hi) {
  return "Enter a number between " + std::to_string(lo) + " and " + std::to_string(hi);
}

std::string customPeriodTitle(const std::string& label) {
  return "Custom " + label + " period";
}

std::string customPeriodRange(int lo, int hi) {
  return "Allowed range: " + std::to_string(lo) + " \u2013 " + std::to_string(hi);
}

// For fast 9, slow 20 and a bullish ema the text starts EMA 9/20 and ends in bullish. It reads
// these fields even when presetKey is set, so they must agree with the preset for the line to be
// true.
std::string setupSummary(const EmaScanQuery& q) {
  std::string out = upper(q.indicator) + " " + std::to_string(q.fast) + "/" +
                    std::to_string(q.slow) + " \u00b7 " + q.direction;
  if (q.priceFilterOn()) out += " \u00b7 price filter on";
  return out;
}

// Chooses the columns for a given width. The picking is left to deskFitColumnIndices, which gets
// each column's priority and its width, or no width for stock.
std::vector<CrossDeskColumn> crossColumnsFor(double width) {
  struct Spec {
    CrossDeskColumn column;
    std::optional<double> width;
    int priority;
  };
  static const Spec specs[] = {{CrossDeskColumn::stock, std::nullopt, 0},
                               {CrossDeskColumn::ltp, 92, 1},
                               {CrossDeskColumn::change, 92, 4},
                               {CrossDeskColumn::crossed, 104, 0},
                               {CrossDeskColumn::gap, 84, 1},
                               {CrossDeskColumn::fast, 92, 3},
                               {CrossDeskColumn::slow, 92, 3},
                               {CrossDeskColumn::fromCross, 106, 2},
                               {CrossDeskColumn::crossPrice, 96, 5}};
  std::vector<DeskFitColumn> fit;
  // fit must keep the order of specs, because the indices that come back are used to look up specs
  // again.
  for (const Spec& s : specs) fit.push_back({s.width, s.priority});
  std::vector<CrossDeskColumn> out;
  for (std::size_t i : deskFitColumnIndices(fit, width)) out.push_back(specs[i].column);
  return out;
}

}  // namespace veltaro::ema_sma_scanner
