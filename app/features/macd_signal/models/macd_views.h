#pragma once

// What the MACD filter's screens say, colour and draw, worked out without a display: each
// signal's words, icon and tone, the result titles, the timeframe words and segments, the
// quick-scan presets and which one is active, the options summary, the preview's reading, the
// empty card's one loosening step, the desktop table's columns with their drop order and the
// geometry of the MACD path charts. Colours are named by tone; the screens map tones to the
// theme.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"

namespace veltaro::macd_signal {

enum class MacdTone { brand, gain, loss, neutral, info };

// "Bullish Crossover", "MACD Above Zero", ...; prettyKey of any other key.
std::string signalLabel(const std::string& key);
// "bullish_confirmation" -> "Bullish Confirmation"; empty pieces dropped.
std::string prettyKey(const std::string& key);
// The sentence-case word of a signal from its label (else signalLabel): the first word kept,
// every later one lower-cased except "MACD".
std::string macdSignalWord(const std::string& key, const std::optional<std::string>& label);
// The icon of a signal key; the tool's own icon for any other key.
std::string signalIcon(const std::string& key);
// The tool's own icon, the bullish and the bearish icons.
inline constexpr const char* kMacdIcon = "git-compare-arrows";
inline constexpr const char* kBullishIcon = "trending-up";
inline constexpr const char* kBearishIcon = "trending-down";
// The desktop tone of a signal: gain, loss, info for an unknown key.
MacdTone macdDeskTone(const std::string& key);
// The phone tone of a signal: loss for the bearish three, brand green otherwise.
MacdTone signalTone(const std::string& key);
// A divergence on the desktop: gain for "bullish…", loss for "bearish…", info otherwise.
MacdTone macdDeskDivergenceTone(const std::optional<std::string>& key);
// The same on the phone: loss for "bearish…", brand green otherwise.
MacdTone divergenceTone(const std::optional<std::string>& key);
// The icon of a divergence: bullish, bearish or the tool's own.
std::string divergenceIcon(const std::optional<std::string>& key);
// Present and not "none".
bool hasDivergence(const std::optional<std::string>& key);
// None and "none" count as the same.
bool sameDivergence(const std::optional<std::string>& a, const std::optional<std::string>& b);

// "1 bullish crossover", "12 stocks above zero", "0 stocks, histogram falling", ...
std::string macdResultTitle(std::int64_t count, const std::string& key);

// 1 for "weekly"/"1w", 2 for "monthly"/"1m" (any case), else 0.
int timeframeIndex(const std::string& timeframe);
// "daily", "weekly", "monthly" for 0, 1, 2; "daily" for any other index.
std::string timeframeApi(int index);
// "Daily", "Weekly", "Monthly".
std::string macdFrameWord(const std::string& timeframe);
// "1D", "1W", "1M".
std::string timeframeLabel(const std::string& timeframe);

// The desktop's timeframe control: the segmented one only for at most three words holding the
// selected one (always a wire word).
bool macdTimeframeSegmented(const std::vector<std::string>& words, const std::string& selected);

struct MacdPreset {
  std::string label;
  std::string signalKey;
  std::optional<std::string> divergenceKey;
  std::string icon;
  MacdTone tone;
};
// "Bullish cross", "Bearish cross", "Building up", "Above zero", "Reversal watch".
const std::vector<MacdPreset>& kMacdPresets();
// The first preset whose signal is the query's and whose divergence is the same.
std::optional<std::size_t> activeMacdPreset(const MacdScanQuery& query);

// The options trigger's line: the signal's label, then " · bullish divergence" or
// " · bearish divergence" when a divergence is asked for.
std::string macdOptionsSummary(const MacdDiscovery* discovery, const MacdScanQuery& query);
// The preview's plain reading of the signal searched for (not the stock's own signals).
std::string macdReadingLine(const std::string& symbol, const MacdDiscovery* discovery,
                            const MacdScanQuery& query);
// A divergence's title: the discovery's label, else prettyKey.
std::string divergenceTitle(const MacdDiscovery* discovery, const std::string& key);

// A value with exactly two decimals ("-0.00" for -0.004).
std::string macdNumber(double value);
// Neutral at exactly 0, gain above, loss otherwise (also not a number).
MacdTone macdValueTone(double value);
// The histogram counts as rising from 0 up; not a number does not.
bool histogramRising(double value);

// The empty card's step: first drop the sector, else the divergence ("none" counts).
enum class MacdEmptyAction { none, allSectors, anyDivergence };
MacdEmptyAction macdEmptyAction(const MacdScanQuery& query);
std::string macdEmptyActionLabel(MacdEmptyAction action);

// The desktop table's columns in order, and whether a reply brings the divergence column.
enum class MacdColumn { stock, ltp, change, macd, signal, histogram, divergence, sector };
bool macdShowsDivergence(const std::vector<MacdStockResult>& rows);
std::vector<MacdColumn> macdColumnOrder(bool withDivergence);
// Each column's width (none: flexible) and drop priority.
DeskFitColumn macdColumnFit(MacdColumn column);
// The columns that fit `width`.
std::vector<MacdColumn> macdFittedColumns(bool withDivergence, double width);

// Where a MACD path chart draws everything for a size: the zero line, one bar per point, the
// MACD and signal lines and the end dot. Empty for fewer than two points.
struct MacdBar {
  double x = 0, top = 0, bottom = 0, halfWidth = 0;
  bool positive = true;
  bool operator==(const MacdBar&) const = default;
};
struct MacdPoint {
  double x = 0, y = 0;
  bool operator==(const MacdPoint&) const = default;
};
struct MacdChartGeometry {
  bool empty = true;
  double zeroY = 0;
  double scale = 0;  // pixels per unit
  double magnitude = 0.5;
  std::vector<MacdBar> bars;
  std::vector<MacdPoint> macdLine;
  std::vector<MacdPoint> signalLine;
  MacdPoint endDot;
};
MacdChartGeometry macdChartGeometry(const std::vector<MacdSeriesPoint>& points, double width,
                                    double height);
// The dashes of a polyline, 5 on and 3 off from its start, the last one cut at its end.
std::vector<std::pair<MacdPoint, MacdPoint>> macdDashes(const std::vector<MacdPoint>& line,
                                                        double on = 5, double off = 3);

}  // namespace veltaro::macd_signal
