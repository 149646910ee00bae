#pragma once

// What the technicals tab of the desktop stock page works out from a stock's signals record: the
// levels drawn over its chart, the key levels near the price, the table of dated signal events,
// the small words and tones of the verdict, RSI, averages and Fibonacci ratios, the grid its
// panels stand on, and the geometry of its gauges. Plain functions: a missing or malformed
// section contributes nothing, nothing here fails.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro {

using DeskDay = std::chrono::sys_days;

struct DeskChartLevel {
  double price = 0;
  std::string label;  // "R", "S", "Fib 61.8%", "Broke"
  DeskTone tone = DeskTone::neutral;
  bool operator==(const DeskChartLevel&) const = default;
};

struct DeskLevel {
  double price = 0;
  DeskLevelKind kind = DeskLevelKind::support;
  std::string label;                // "Support", "Resistance", "PP", "Fib 50%"
  std::optional<std::string> note;  // "3 touches"
  bool operator==(const DeskLevel&) const = default;
};

struct DeskSignalRow {
  std::optional<DeskDay> date;
  std::string label;
  std::string type;  // "Level", "Swing", "Candle", "EMA 9/21", "MACD", ...
  DeskTone tone = DeskTone::neutral;
  std::optional<double> price;
  bool operator==(const DeskSignalRow&) const = default;
};

// ---- Words ----
// "nearSwingHigh" -> "Near swing high", "BULLISH_DIVERGENCE" -> "Bullish divergence".
std::string deskSentence(const std::string& text);
// Dashes and the multiplication sign in plain words, runs of blanks folded, trimmed.
std::string deskClean(const std::string& text);
// up for bull/accum/"up", down for bear/distrib/"down", else neutral.
DeskTone deskToneOf(const std::string& word);
// The day a date or date-time text starts with.
std::optional<DeskDay> deskIso(const std::string& text);
// 0.618 -> "61.8%", 0.5 -> "50%"; labels that are no ratio stay as they are.
std::string deskFibLabel(const std::string& label);
// "EMA 9/21", "SMA 50/200".
std::string deskEmaName(const EmaRead& ema);
std::string deskVerdictLabel(const std::optional<TechnicalSummary>& summary);
DeskTone deskVerdictTone(const std::optional<TechnicalSummary>& summary);
std::string deskRsiZone(const RsiRead& rsi);
// The words of a Dow signal type for its kind.
std::string deskDowLabel(DowKind kind, const std::string& type);

// ---- Live preference ----
std::optional<RsiRead> deskRsi(const StockSignals& s);
std::optional<BollingerRead> deskBollinger(const StockSignals& s);
std::optional<double> deskVolumeRatio(const StockSignals& s);

// ---- Levels and events ----
// At most four: nearest resistance, nearest support, the Fibonacci level nearest the price and
// the first completed Dow break.
std::vector<DeskChartLevel> deskChartLevels(const StockSignals& s);
// Support/resistance, pivot and Fibonacci levels within 12 % of the price, highest first, with
// near-equal levels (closer than 0.35 % of the price) folded into the highest.
std::vector<DeskLevel> deskNearLevels(const StockSignals& s);
// The same around another price (today's live one): `levels` from `deskLevelsOf`.
std::vector<DeskLevel> deskNearLevels(const std::vector<DeskLevel>& levels, double price);
// Every support/resistance, pivot and Fibonacci level of the record, in the record's order.
std::vector<DeskLevel> deskLevelsOf(const StockSignals& s);

// The key levels panel at a price: the levels near it above it and the others, each highest
// first. The price is today's live price when one is known (above 0), else the record's.
struct DeskKeyLevels {
  double price = 0;
  std::vector<DeskLevel> above, below;
  bool operator==(const DeskKeyLevels&) const = default;
};
DeskKeyLevels deskKeyLevels(const std::vector<DeskLevel>& levels, double recordPrice,
                            std::optional<double> livePrice);
// Dow rows, candle patterns, averages' cross, MACD cross, RSI divergence, band break and volume
// spike; newest first, undated last.
std::vector<DeskSignalRow> deskSignalRows(const StockSignals& s);

// ---- Panel reads ----
struct DeskTrendDirection {
  std::string text;
  DeskTone tone = DeskTone::neutral;
  bool operator==(const DeskTrendDirection&) const = default;
};
DeskTrendDirection deskTrendDirection(const StockSignals& s);
bool deskTrendPanelHas(const StockSignals& s);
bool deskMomentumPanelHas(const StockSignals& s);
bool deskCandlePanelHas(const StockSignals& s);
bool deskVotesPanelHas(const StockSignals& s);
bool deskSeasonPanelHas(const StockSignals& s);
// The RSI block's zone tone for a value: overbought down, oversold up, strong up, weak down.
DeskTone deskRsiHeroTone(std::optional<double> value);
// The volume panel's reading word: the summary's volume component, else accumulation or
// distribution on heavy volume (1.5x and more) by the day's direction, else "neutral".
std::string deskVolumeWord(const StockSignals& s);
// (ltp - price) / price in per cent; none unless both are above 0.
std::optional<double> deskVsLtp(double ltp, std::optional<double> price);

// ---- Grid ----
// 3 columns from 1080 px, 2 from 700, else 1.
int deskTechColumns(double width);
struct TechCellPlacement {
  int span = 1;
  std::optional<double> height;
  bool stretch = false;
};
// The cells (by index) of each row, packed in order, never reordered.
std::vector<std::vector<int>> techGridRows(int columns,
                                           const std::vector<TechCellPlacement>& cells);

// The panels of the dashboard in placing order, and the cells they take.
enum class DeskTechPanel {
  verdict,
  chart,
  levels,
  trend,
  momentum,
  volume,
  signals,
  votes,
  candle,
  odds,
  season,
};
struct DeskTechPlacement {
  DeskTechPanel panel;
  TechCellPlacement cell;
};
std::vector<DeskTechPlacement> deskTechPlacements(const StockSignals& s, int columns);

// ---- Gauge geometry ----
// The knob's angle on the 240-degree arc, in degrees clockwise from the positive x axis.
double techArcAngle(double value);
// The bull part [0, a) and the bear part [b, width) of a balance bar; none for an absent part.
struct TechBalanceParts {
  std::optional<std::pair<double, double>> bull;
  std::optional<std::pair<double, double>> bear;
  bool empty = false;  // nothing on either side: one bar in the track colour
};
TechBalanceParts techBalanceParts(double bull, double bear, double width);
double techRatioFill(double ratio, double max = 3);
double techRangeThumbX(double position, double width);
double techWeightFill(double weight);
// The height of a value on a mini line `height` high between `min` and `max`.
double techMiniLineY(double value, double height, double min = 15, double max = 85);
// The four swing points of the structure glyph (104 x 52).
std::vector<std::pair<double, double>> techStructurePoints(double lowOld, double highOld,
                                                           double lowNew, double highNew);
// The height of a price on the candle glyph (112 high); none when high is not above low.
std::optional<double> techCandleY(double price, double high, double low);
// The centres of the chart's level tags for lines at `ys` (in level order): top first, each
// pushed below the one above it with 1 px between, kept inside the price area.
std::vector<double> techTagCentres(const std::vector<double>& ys, double bottom);
// The width of the bar in row r, column c of a table's loading placeholder.
double deskTableSkeletonWidth(int row, int column);

}  // namespace veltaro
