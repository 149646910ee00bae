#pragma once

// The crossover scanner's charts of a stock's history: the price with the fast and the slow
// average on one scale (the slow one dashed), in the phone preview and in the desktop price
// path, and the dashed key of the slow line's legend entry.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <vector>

#include "app/core/theme/color.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"

namespace veltaro::ema_sma_scanner {

struct CrossChartStyle {
  Color price, fast, slow, grid;
  bool dashedGrid = false;
  double priceWidth = 2.2, fastWidth = 1.8, slowWidth = 1.6, dot = 3.2;
};
// The phone preview's look (info, gain, amber, the border at 40 %, dashed grid).
CrossChartStyle phoneCrossStyle();

void paintCrossChart(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                     const std::vector<ma_scanners::EmaSeriesPoint>& points,
                     const CrossChartStyle& style);

Gtk::Widget* crossChart(std::vector<ma_scanners::EmaSeriesPoint> points, CrossChartStyle style,
                        int height);
// A 14 x 3 dashed key: dashes of 3 every 5.
Gtk::Widget* dashLegend(Color color, int width = 14, int height = 3);

}  // namespace veltaro::ema_sma_scanner
