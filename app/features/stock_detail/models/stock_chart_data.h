#pragma once

// The line chart of one stock's price over a range: the ranges, the stamped points of the
// backend read into chart points with display labels, and the axis helpers of the chart card.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/charts/models/candle.h"

namespace veltaro {

enum class StockChartTimeframe { d1, w1, m1, m6, y1 };

inline constexpr StockChartTimeframe kStockChartTimeframes[] = {
    StockChartTimeframe::d1, StockChartTimeframe::w1, StockChartTimeframe::m1,
    StockChartTimeframe::m6, StockChartTimeframe::y1};

// The candle timeframe that shows the same range.
CandleTimeframe candleTimeframeOf(StockChartTimeframe timeframe);

// "1D", "1W", "1M", "6M", "1Y": the label shown and the `range` sent.
std::string rangeCode(StockChartTimeframe timeframe);

// Point i has x = i and the price as y; labels[i] is its stamp written for display and
// stamps[i] the stamp itself (milliseconds since the epoch).
struct StockChartDataResponse {
  std::vector<ChartPoint> points;
  std::vector<std::string> labels;
  std::vector<std::int64_t> stamps;
};

struct StockChartState {
  std::vector<ChartPoint> points;
  std::vector<std::string> labels;
  std::vector<std::int64_t> stamps;  // one per point, milliseconds since the epoch
  std::optional<std::string> error;  // the failure's message; empty points then
  std::string symbol;
  StockChartTimeframe timeframe = StockChartTimeframe::d1;
  bool hasData() const { return !points.empty(); }
};

// A stamp in milliseconds since the epoch, or none. Numbers (and whole-number texts) of
// 10,000,000,000 or more are milliseconds, smaller ones seconds; other texts are ISO-8601
// date-times, a blank standing for "T" and Nepal time (+05:45) assumed without an offset.
std::optional<std::int64_t> parseChartStamp(const nlohmann::json* value);
// Nepal wall time of a stamp: "09:15 AM" intraday, else "2025-01-05".
std::string formatChartStampLabel(std::int64_t millis, bool isIntraday);
// Keeps the elements with a usable stamp and price (close, ltp, value, open: the first that reads
// as a number), sorted by stamp, one point per stamp (the last after sorting).
StockChartDataResponse parseStockChartPoints(const nlohmann::json& points, bool isIntraday);

// The y step for a price range: 1 for an empty range, else the first of 1, 2, 5, 10, 20, 25, 50,
// 100 times a factor (1 for a one-digit fifth of the range, else ten per digit beyond the first)
// that reaches a fifth of the range; failing that, that fifth rounded up to tens.
double niceChartInterval(double range);
// The x labels to draw: all of them up to 5 (1W, 1M) or 6 labels, else every k-th and the last.
std::map<int, std::string> chartBottomLabels(const std::vector<std::string>& labels,
                                             StockChartTimeframe timeframe);
// 1D: the clock time of a "09:15 AM" label; other ranges: "5 Jan" (1W), "5" (1M), "Jan" (6M,
// 1Y) of a "yyyy-MM-dd" label; anything else unchanged.
std::string formatChartDateLabel(const std::string& label, StockChartTimeframe timeframe);

}  // namespace veltaro
