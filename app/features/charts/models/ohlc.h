#pragma once

// Daily, weekly or monthly price bars of a symbol from GET /api/stocks/<SYMBOL>/chart, the key
// of their shared loader, the indicator settings a scanner hands to the indicator chart, and the
// per-candle indicator records that chart draws.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro {

struct OhlcPoint {
  Day date{};
  std::optional<double> open;
  std::optional<double> high;
  std::optional<double> low;
  std::optional<double> close;
  std::optional<std::int64_t> volume;
  // The bar that is still trading (drawn hollow).
  bool live = false;

  // The close (or, without one, the high) at or above the open; false without an open.
  bool isBullish() const;
  // The close, else the high.
  std::optional<double> effectiveClose() const { return close ? close : high; }
  bool complete() const { return open && high && low && close; }
  // "yyyy-MM-dd".
  std::string dateKey() const { return veltaro::dayKey(date); }

  // None for a bar whose "date" and "ts" both fail to parse.
  static std::optional<OhlcPoint> fromJson(const nlohmann::json& map);
  bool operator==(const OhlcPoint&) const = default;
};

struct OhlcSeries {
  std::string symbol;
  // In the reply's order; only bars with a date.
  std::vector<OhlcPoint> points;

  static OhlcSeries fromJson(const nlohmann::json& map);
  bool operator==(const OhlcSeries&) const = default;
};

// The key of priceChartProvider; the symbol as passed (the repository normalises it).
struct PriceChartRequest {
  std::string symbol;
  std::string timeframe;  // "1D", "1W", "1M"
  std::string range;      // "1M", "3M", "6M", "1Y", "ALL"
  bool operator==(const PriceChartRequest&) const = default;
  bool operator<(const PriceChartRequest& o) const {
    return std::tie(symbol, timeframe, range) < std::tie(o.symbol, o.timeframe, o.range);
  }
};

// The start of a range: now less 31, 93, 186 or 366 days for "1M", "3M", "6M", "1Y" (any case),
// none for "ALL", and 93 days for any other text.
std::optional<std::chrono::system_clock::time_point> fromForRange(
    const std::string& range, std::chrono::system_clock::time_point now);

// What a scanner asks the indicator chart to show.
struct IndicatorChartConfigRsi {
  int period = 14;
  std::optional<std::string> zone;
  bool operator==(const IndicatorChartConfigRsi&) const = default;
};
struct IndicatorChartConfigMacd {
  std::string signal;
  std::optional<std::string> divergence;
  bool operator==(const IndicatorChartConfigMacd&) const = default;
};
struct IndicatorChartConfigEma {
  std::string indicator = "ema";
  int fast = 9;
  int slow = 21;
  std::string direction = "bullish";
  bool operator==(const IndicatorChartConfigEma&) const = default;
};
struct IndicatorChartConfig {
  std::variant<IndicatorChartConfigRsi, IndicatorChartConfigMacd, IndicatorChartConfigEma> kind;
  const IndicatorChartConfigRsi* rsi() const { return std::get_if<IndicatorChartConfigRsi>(&kind); }
  const IndicatorChartConfigMacd* macd() const {
    return std::get_if<IndicatorChartConfigMacd>(&kind);
  }
  const IndicatorChartConfigEma* ema() const { return std::get_if<IndicatorChartConfigEma>(&kind); }
  bool operator==(const IndicatorChartConfig&) const = default;
};

// One indicator record per candle, in candle order; all-empty for a candle without data.
struct EmaSeriesPoint {
  std::optional<double> fast;
  std::optional<double> slow;
  bool operator==(const EmaSeriesPoint&) const = default;
};
struct MacdSeriesPoint {
  std::optional<double> macd;
  std::optional<double> signal;
  std::optional<double> histogram;
  std::optional<std::string> divergence;
  bool operator==(const MacdSeriesPoint&) const = default;
};
struct RsiSeriesPoint {
  std::optional<double> rsi;
  std::optional<std::string> divergence;
  bool operator==(const RsiSeriesPoint&) const = default;
};

}  // namespace veltaro
