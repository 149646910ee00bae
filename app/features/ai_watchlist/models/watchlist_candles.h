#pragma once

// The AI watchlist's price chart: about six months of daily bars with their 50-session simple
// average of the close (the high where a bar has no close).

#include <optional>
#include <vector>

#include "app/features/charts/models/ohlc.h"

namespace veltaro {

inline constexpr int kWatchlistSmaPeriod = 50;
inline constexpr int kWatchlistCandleLimit = 140;

// One entry per point: the average of the last 50 values once 50 have been seen in a row; a
// point without a value starts the count again.
std::vector<std::optional<double>> simpleMovingAverage(const OhlcSeries& series);
// The average's entry of every complete bar, in order.
std::vector<std::optional<double>> alignSma(const OhlcSeries& series,
                                            const std::vector<std::optional<double>>& sma);
std::vector<OhlcPoint> completeBars(const OhlcSeries& series);

}  // namespace veltaro
