#pragma once

// The drawing of one analysis tool over a stock's daily candles, in prices and calendar days,
// and the builders that make it from the stock's signals record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro {

enum class FeatureChartKind {
  dow,
  trendline,
  bollinger,
  emaSma,
  pivot,
  fibonacci,
  supportResistance,
  parallelChannel,
  trendContinuation,
  strongTrend,
  consolidation,
  priceVolume,
};
inline constexpr int kFeatureChartKindCount = 12;
// "FeatureChartKind.dow", ...
std::string toString(FeatureChartKind kind);
// The card's caption of the kind.
const char* featureCaption(FeatureChartKind kind);

struct DatedPrice {
  Day day{};
  double price = 0;
  bool operator==(const DatedPrice&) const = default;
};

struct FeatureChartLine {
  double price = 0;
  Color color;
  std::optional<std::string> label;
  bool dashed = false;
  bool bold = false;
  bool operator==(const FeatureChartLine&) const = default;
};
struct FeatureChartZone {
  double low = 0, high = 0;
  Color color;
  std::string label;
  bool operator==(const FeatureChartZone&) const = default;
};
struct FeatureChartSegment {
  DatedPrice start, end;
  Color color;
  std::optional<std::string> label;
  bool dashed = false;
  bool bold = false;
  bool extendRight = false;
  bool operator==(const FeatureChartSegment&) const = default;
};
struct FeatureChartMarker {
  Day day{};
  double price = 0;
  Color color;
  bool above = false;
  bool operator==(const FeatureChartMarker&) const = default;
};
struct FeatureChartPolyline {
  std::vector<DatedPrice> points;
  Color color;
  bool dashed = false;
  std::string label;
  bool operator==(const FeatureChartPolyline&) const = default;
};
struct FeatureChartZigZag {
  std::vector<DatedPrice> points;
  Color color;
  bool operator==(const FeatureChartZigZag&) const = default;
};

struct FeatureChartOverlay {
  std::vector<FeatureChartLine> lines;
  std::vector<FeatureChartZone> zones;
  std::vector<FeatureChartSegment> segments;
  std::vector<FeatureChartMarker> markers;
  std::vector<FeatureChartPolyline> polylines;
  std::optional<FeatureChartZigZag> zigZag;

  // The one shared empty drawing.
  static const std::shared_ptr<const FeatureChartOverlay>& empty();
  bool operator==(const FeatureChartOverlay&) const = default;
};

// No decimals from 1000 up, one below (412.5; 999.96 gives 1000.0), an exact half rounding
// away from zero (412.25 gives 412.3), with a point whatever the locale.
std::string featurePrice(double x);

// The drawing of `kind` for the stock; the empty drawing when its data is missing.
std::shared_ptr<const FeatureChartOverlay> buildFeatureOverlay(FeatureChartKind kind,
                                                               const StockSignals& signals,
                                                               const OhlcSeries& series);

FeatureChartOverlay bollingerBandOverlay(std::optional<double> basis, std::optional<double> lower,
                                         std::optional<double> upper);
FeatureChartOverlay bollingerBandSeriesOverlay(const std::vector<DatedPrice>& basis,
                                               const std::vector<DatedPrice>& lower,
                                               const std::vector<DatedPrice>& upper);
FeatureChartOverlay movingAverageOverlay(const std::string& fastLabel, const std::string& slowLabel,
                                         double fast, double slow);
FeatureChartOverlay movingAverageSeriesOverlay(const std::vector<DatedPrice>& fastPoints,
                                               const std::vector<DatedPrice>& slowPoints,
                                               const std::string& fastLabel,
                                               const std::string& slowLabel);

}  // namespace veltaro
