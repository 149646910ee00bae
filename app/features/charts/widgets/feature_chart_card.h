#pragma once

// The chart card a tool shows for one stock: the last three months of daily candles with the
// tool's own marks over them, revealed once over 1150 ms. The card loads the bars and the
// stock's signals itself.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/features/charts/models/feature_overlay.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

// Paints the candles and the overlay at `progress` (0 … 1).
void paintFeatureChart(const Cairo::RefPtr<Cairo::Context>& cr,
                       const std::vector<OhlcPoint>& candles, const FeatureChartOverlay& overlay,
                       double progress, double width, double height);

// The chart alone: the series' complete candles and the overlay, `height` (scaled) high.
Gtk::Widget* featureCandleChart(const OhlcSeries& series,
                                std::shared_ptr<const FeatureChartOverlay> overlay, double progress,
                                double height);

struct FeatureChartCard {
  FeatureChartKind kind = FeatureChartKind::supportResistance;
  std::string symbol;
  double height = 232;
  // Changes the stock's signals before they are drawn (a caller that shows levels of its own
  // beside the chart puts them in); it may watch what it reads, and the chart follows.
  std::function<void(ui::BuildContext&, StockSignals&)> adjustSignals;

  Gtk::Widget* build(const ui::BuildContext& ctx) const;
};

}  // namespace veltaro
