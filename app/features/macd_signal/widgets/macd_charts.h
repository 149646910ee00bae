#pragma once

// The MACD path of a stock, drawn from its history: the zero line, the histogram bars, the MACD
// line, the dashed signal line and a dot on the last MACD value. The phone preview's sparkline
// has fixed colours; the desktop inspector's chart takes its colours from the desk palette.
// Both draw the list they were given and repaint only when given another.

#include <memory>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro::macd_signal {

struct MacdChartColors {
  Color macd;
  Color signal;
  Color positive;
  Color negative;
  Color zero;
  double macdWidth = 2.0;
  double signalWidth = 1.6;
  double barRadius = 1.5;
  double dotRadius = 3.2;
};

// The phone preview's chart (brand green, amber, the loss colour, the muted text colour).
MacdChartColors macdSparklineColors();

Gtk::Widget* macdChart(std::shared_ptr<const std::vector<MacdSeriesPoint>> points,
                       MacdChartColors colors, int height);

}  // namespace veltaro::macd_signal
