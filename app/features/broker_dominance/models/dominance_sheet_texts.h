#pragma once

// The figures of the dominance detail sheet's header and sparkline, apart from the widgets.

#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"
#include "app/features/charts/models/ohlc.h"

namespace veltaro {

// Two decimals, with a comma between groups of three from 1,000 up: "999.99", "1,234.50".
std::string dominancePrice(double value);
// "+1.50%", "−1.50%" (with the minus sign U+2212), "0.00%".
std::string dominanceSignedPct(double value);
// "Dominant dominance · Hydro Power", or only the strength line without a sector.
std::string dominanceStrengthLine(const BrokerDominanceRow& row);
// The closing prices of the series' points in order (points without one skipped); a sparkline
// needs at least 3.
std::vector<double> sparklineCloses(const OhlcSeries& series);

// Where the sparkline's points fall in a `width` x `height` area: the range of the prices
// (replaced by 1 when flat) spans the height, the points are spread evenly across the width.
struct SparkPoint {
  double x = 0;
  double y = 0;
};
std::vector<SparkPoint> sparklinePoints(const std::vector<double>& prices, double width,
                                        double height);

// How the sheet's card `index` is drawn at `progress` (0..1) of the entrance: its interval starts
// at index x 0.06 (at most 0.6) and lasts 0.5 (ending by 1), eased out cubically; the card shows
// at `opacity` and `drop` units below its place.
struct StaggerFrame {
  double opacity = 1;
  double drop = 0;
};
StaggerFrame dominanceStaggerFrame(int index, double progress);

}  // namespace veltaro
