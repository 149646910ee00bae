#pragma once

// The smart-money candle chart: a stock's daily candles with a concept's overlay on one canvas,
// drawn in by a progress from 0 to 1 (the detail sheet animates it, the desktop inspector draws
// it whole). Read-only: no gestures, no zoom.

#include <cairomm/context.h>

#include "app/core/theme/color.h"
#include "app/features/smc/models/smc_chart_layout.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct SmcChartColors {
  Color up;
  Color down;
  Color grid;
  Color axis;
  Color card;
  static SmcChartColors current();
};

// Paints one frame of `layout`.
void smcPaintChart(const Cairo::RefPtr<Cairo::Context>& cr, const SmcChartLayout& layout,
                   const SmcChartColors& colors);

// A chart `height` high at a fixed progress.
Gtk::Widget* smcCandleChart(const OhlcSeries& series, const SmcChartOverlay& overlay,
                            double progress, int height);
// A chart that draws itself in over 1150 ms with an ease-out curve once it is shown.
Gtk::Widget* smcAnimatedCandleChart(const OhlcSeries& series, const SmcChartOverlay& overlay,
                                    int height);

}  // namespace veltaro
