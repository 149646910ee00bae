#pragma once

// What the indicator chart page works out on every build: the indicator history lined up with
// the candles by day key, the crosses and divergence runs to mark, the request key of an
// indicator load, and the indicator's timeframe and start date.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/ohlc.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

namespace veltaro {

struct EmaCrossEvent {
  int index = 0;
  bool bullish = false;
  bool operator==(const EmaCrossEvent&) const = default;
};
struct MacdCrossEvent {
  int index = 0;
  bool bullish = false;
  bool operator==(const MacdCrossEvent&) const = default;
};
struct RsiDivergenceMarker {
  int index = 0;
  bool bullish = false;
  bool operator==(const RsiDivergenceMarker&) const = default;
};

// One record per candle; a later series point of the same day wins; without a series, all
// records are empty.
std::vector<EmaSeriesPoint> alignEmaToCandles(const std::vector<OhlcPoint>& candles,
                                              const ma_scanners::EmaSeriesResponse* series);
std::vector<MacdSeriesPoint> alignMacdToCandles(const std::vector<OhlcPoint>& candles,
                                                const macd_signal::MacdSeriesResponse* series);
std::vector<RsiSeriesPoint> alignRsiToCandles(const std::vector<OhlcPoint>& candles,
                                              const rsi_filter::RsiSeriesResponse* series);

// An event wherever the side (first value at or above the second) changes between records that
// have both values.
std::vector<EmaCrossEvent> detectEmaCrosses(const std::vector<EmaSeriesPoint>& points);
std::vector<MacdCrossEvent> detectMacdCrosses(const std::vector<MacdSeriesPoint>& points);
// A marker on the first candle of every run of "bullish_divergence" or "bearish_divergence".
std::vector<RsiDivergenceMarker> detectRsiDivergences(const std::vector<RsiSeriesPoint>& points);

// symbol|timeframe|range|rsi_14_oversold (or macd_<signal>_<divergence>, ema_<ind>_<f>_<s>).
std::string indicatorRequestKey(const std::string& symbol, const std::string& timeframe,
                                const std::string& range, const IndicatorChartConfig& config);
// "weekly" for 1W, "monthly" for 1M, else "daily" (RSI and MACD series).
std::string scannerTimeframe(const std::string& timeframe);
// As fromForRange, but a range outside the list gives no start.
std::optional<std::chrono::system_clock::time_point> indicatorFrom(
    const std::string& range, std::chrono::system_clock::time_point now);

// "RSI 14", "MACD", "EMA 9 / 30".
std::string indicatorTitle(const IndicatorChartConfig& config);

}  // namespace veltaro
