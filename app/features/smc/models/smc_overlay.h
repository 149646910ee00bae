#pragma once

// What a smart-money result draws on its stock's daily candles: the swing zig-zag and broken
// level of a structure break, the liquidity pools, the block, gap or zone bands, and the levels
// and dates of false breakouts and sweeps. Built from one row; the chart draws it.

#include <optional>
#include <string>
#include <vector>

#include "app/core/models/json_values.h"
#include "app/core/theme/color.h"
#include "app/features/smc/models/smc_models.h"

namespace veltaro {

struct SmcChartLine {
  double price = 0;
  Color color;
  std::optional<std::string> label;  // none: no tag
  bool dashed = false;
  bool emphasis = false;
  bool operator==(const SmcChartLine&) const = default;
};

struct SmcChartZone {
  double low = 0;
  double high = 0;
  Color color;
  std::optional<std::string> label;
  bool used = false;  // already mitigated, filled or tested: drawn fainter
  bool operator==(const SmcChartZone&) const = default;
};

struct SmcChartMarker {
  Day date{};
  double price = 0;
  Color color;
  bool bearish = false;  // above the price pointing down; else below pointing up
  bool operator==(const SmcChartMarker&) const = default;
};

struct SmcChartPoint {
  Day date{};
  double price = 0;
  bool operator==(const SmcChartPoint&) const = default;
};

struct SmcChartZigZag {
  std::vector<SmcChartPoint> points;
  Color color;
  bool operator==(const SmcChartZigZag&) const = default;
};

struct SmcChartOverlay {
  std::vector<SmcChartLine> lines;
  std::vector<SmcChartZone> zones;
  std::vector<SmcChartMarker> markers;
  std::optional<SmcChartZigZag> zigZag;
  bool operator==(const SmcChartOverlay&) const = default;
};

inline constexpr std::size_t kSmcMaxEventLines = 5;
inline constexpr std::size_t kSmcMaxEventMarkers = 5;
inline constexpr std::size_t kSmcMaxPoolLines = 8;
inline constexpr std::size_t kSmcMaxBands = 8;

// The row's overlay, in the theme's gain and loss colours (the zig-zag in brand green).
SmcChartOverlay buildSmcOverlay(const SmcRow& row);

// A price on a chart tag: whole from 1000 up, else one decimal.
std::string smcChartPrice(double value);

}  // namespace veltaro
