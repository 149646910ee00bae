#pragma once

// The trendline chart: three months of closes with the trendline through its anchors A and B,
// its dashed projection to today and the amber break marker; the detail sheet's card around it
// (drawn in once over 700 ms, with its loading, failure and too-short notes) and legend, the
// desktop why pane's box (drawn at once), and the result card's break schematic.

#include <gtkmm/widget.h>

#include <memory>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/breakout_signals/utils/dow_chart.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

struct TrendlineChartColors {
  Color price;
  Color line;
  Color grid;
  Color label;
};

// The painted chart over charted bars at progress `*t`; it fills the space it is given.
Gtk::Widget* trendlineChart(std::vector<DowChartBar> bars, DowRow row, TrendlineChartColors colors,
                            std::shared_ptr<double> t);

// The sheet's chart card, about 260 high, watching three months of daily bars of the row.
Gtk::Widget* trendlineChartCard(const ui::BuildContext& ctx, const DowRow& row, Color signal);
// "Price", "Trendline (A→B)", "Projection" with their sample lines.
Gtk::Widget* trendlineChartLegend(Color signal);
// The desktop why pane's chart: a box 190 high on the kit's group background.
Gtk::Widget* trendlineDeskChart(const ui::BuildContext& ctx, const DowRow& row, Color signal);
// The card's schematic of the break, 96 by 64.
Gtk::Widget* trendlineSchematicView(bool bullish, bool breaks, bool rising, Color color);

}  // namespace veltaro
