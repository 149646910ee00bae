#pragma once

// The EMA/SMA crossover scanner's records and the rules its screens follow without a display:
// the query a scan sends, the offered presets, periods' bounds and lists with their built-in
// fallback, a matching stock and a scan reply, a stock's latest reading, the age of a cross,
// the order of the matches and the short texts of the pages. Every reader is lenient: a missing
// or mistyped value takes its default and never fails.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/ma_scanners/models/ma_row_figures.h"

namespace veltaro::ema_sma_scanner {

using Moment = std::chrono::system_clock::time_point;

enum class EmaPriceCondition { off, above, below };
// "above", "below"; "" for off.
const char* conditionWord(EmaPriceCondition condition);

struct EmaScanQuery {
  std::optional<std::string> presetKey = "bullish_9_20";  // none: a custom setup
  std::string indicator = "ema";
  int fast = 9;
  int slow = 20;
  std::string direction = "bullish";
  std::string timeframe = "1D";
  EmaPriceCondition priceVsFast = EmaPriceCondition::off;
  EmaPriceCondition priceVsSlow = EmaPriceCondition::off;
  std::optional<std::string> sector;

  // timeframe; then preset, or indicator, fast, slow and direction; the price conditions that
  // are on; the sector when not empty.
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  bool validPeriods() const { return fast < slow; }
  bool priceFilterOn() const {
    return priceVsFast != EmaPriceCondition::off || priceVsSlow != EmaPriceCondition::off;
  }
  bool operator==(const EmaScanQuery&) const = default;
};

struct EmaPreset {
  std::string key;
  std::string label;
  std::string indicator;  // lower case
  int fast = 0;
  int slow = 0;
  std::string direction;  // lower case
  static EmaPreset fromJson(const nlohmann::json& map);
  bool bearish() const { return direction != "bullish"; }
  bool operator==(const EmaPreset&) const = default;
};

struct EmaBounds {
  int fastMin = 2;
  int fastMax = 200;
  int slowMin = 2;
  int slowMax = 500;
  static EmaBounds fromJson(const nlohmann::json& map);
  bool operator==(const EmaBounds&) const = default;
};

struct EmaDiscovery {
  std::vector<EmaPreset> presets;
  std::vector<std::string> indicators;  // lower case
  std::vector<std::string> timeframes;
  std::vector<std::string> sectors;
  EmaBounds bounds;
  static EmaDiscovery fromJson(const nlohmann::json& map);
  const EmaPreset* presetByKey(const std::optional<std::string>& key) const;
  bool operator==(const EmaDiscovery&) const = default;
};

// The presets, kinds, timeframes, sectors and bounds offered when the backend gives none.
const EmaDiscovery& fallbackDiscovery();
// Each list the backend sent empty takes the fallback's; the bounds stay the backend's.
EmaDiscovery mergeWithFallback(EmaDiscovery discovery);
// The quick scans the rows offer: every preset but the golden and death crosses.
std::vector<EmaPreset> quickScanPresets(const std::vector<EmaPreset>& presets);

// Whole days from the cross's local calendar day to that of `end` (now when none); 0 when
// negative; none without a cross.
std::optional<int> daysBetween(std::optional<Moment> cross, std::optional<Moment> end, Moment now);

// The figures of the match, then its cross.
struct EmaStockResult : ma_scanners::MaRowFigures {
  std::string direction;  // lower case
  std::optional<std::string> crossKind;  // "crossedKind", "crossKind", "recentCrossKind"
  std::optional<Moment> recentCrossDate;
  std::optional<double> signalPrice;
  std::optional<double> fromSignalPct;
  std::optional<Moment> lastBarDate;

  static EmaStockResult fromJson(const nlohmann::json& map);
  std::optional<int> daysSinceCross(Moment now = std::chrono::system_clock::now()) const {
    return daysBetween(recentCrossDate, lastBarDate, now);
  }
  bool operator==(const EmaStockResult&) const = default;
};

struct EmaScanResponse {
  std::optional<Moment> date;
  std::string indicator;
  int fast = 0;
  int slow = 0;
  std::string timeframe;
  std::string direction;
  std::vector<EmaStockResult> results;
  static EmaScanResponse fromJson(const nlohmann::json& map);
  bool operator==(const EmaScanResponse&) const = default;
};

struct EmaSymbolSnapshot {
  std::string symbol;
  std::string indicator;
  int fast = 0;
  int slow = 0;
  std::string timeframe;
  std::optional<Moment> date;
  std::optional<double> close;
  std::optional<double> fastValue;  // "fastValue", else "fastMa"
  std::optional<double> slowValue;  // "slowValue", else "slowMa"
  std::string direction;
  std::optional<std::string> crossKind;
  std::optional<Moment> recentCrossDate;
  static EmaSymbolSnapshot fromJson(const nlohmann::json& map);
  std::optional<int> daysSinceCross(Moment now = std::chrono::system_clock::now()) const {
    return daysBetween(recentCrossDate, date, now);
  }
  bool operator==(const EmaSymbolSnapshot&) const = default;
};

// The matches in the order shown: rows with a cross age first, freshest first; then the rows
// without one by symbol.
void sortByCrossAge(std::vector<EmaStockResult>& rows, Moment now);

// "1D"/"DAILY" 0, "1W"/"WEEKLY" 1, "1M"/"MONTHLY" 2, anything else 0.
int timeframeIndex(const std::string& timeframe);
// "Daily", "Weekly", "Monthly".
std::string crossFrameWord(const std::string& timeframe);
// "1 bullish crossover", "0 bearish crossovers".
std::string crossResultTitle(std::size_t count, const EmaScanQuery& query);
// "-", "Today", "1 day ago", "5 days ago".
std::string crossAge(std::optional<int> days);
// The tile's badge: "Today", "1d ago", "3d ago", with the cross day first when given
// ("5 Jan · 3d ago").
std::string crossBadgeText(int days, std::optional<Moment> crossDate);
// "—" for 0; two decimals below 1000; grouped in threes from 1000 ("1,234.50").
std::string formatStat(double value);
// "+2.35%", "-1.10%", "+0.00%".
std::string tilePct(double value);
// "Crossed today (bullish)", "Crossed 1 day ago (...)", "Crossed 3 days ago (...)".
std::string crossedLine(int days, const std::string& kind);
// The custom setup card's second line: "EMA 9/20 · bullish", "... · price filter on".
std::string setupSummary(const EmaScanQuery& query);
// "EMA 9", "SMA 200".
std::string averageLabel(const std::string& indicator, int period);
// Upper-cased kind.
std::string upperIndicator(const std::string& indicator);
// The custom-period sheet's reading of its field: the trimmed text as a whole number within
// `lo` to `hi` (both included); none for an empty text, anything but digits or a number out of
// bounds.
std::optional<int> customPeriod(const std::string& text, int lo, int hi);
// What the sheet says when it refuses a period: "Enter a number between 2 and 500".
std::string customPeriodRefusal(int lo, int hi);
// The sheet's title and bounds line: "Custom FAST period", "Allowed range: 2 – 200".
std::string customPeriodTitle(const std::string& label);
std::string customPeriodRange(int lo, int hi);

// The desktop table's columns in order, and those that stay at a width.
enum class CrossDeskColumn { stock, ltp, change, crossed, gap, fast, slow, fromCross, crossPrice };
std::vector<CrossDeskColumn> crossColumnsFor(double width);

}  // namespace veltaro::ema_sma_scanner
