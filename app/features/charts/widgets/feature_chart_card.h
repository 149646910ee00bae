#pragma once

// The chart card a tool shows for one stock: the last three months of daily candles with the
// tool's own marks over them, revealed once over 1150 ms. The card loads the bars and the
// stock's signals itself.
//
// The reveal belongs to the card's place in the region that builds it (the first card of the
// region's build, the second...): a region that builds the card anew, for a reload or for another
// stock or kind, shows the chart at full progress without playing it again, and one that does so
// part-way through the reveal carries it on. Two cards of one build reveal independently.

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

// The reveal progress a chart built by the card shows (0 … 1), or -1 for another widget.
double featureChartProgress(Gtk::Widget& chart);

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
