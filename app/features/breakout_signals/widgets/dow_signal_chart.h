#pragma once

// The breakout signal chart: three months of closes as a line with a soft fill and one signal's
// level, targets, trendline or range box over it; the detail sheet's card around it (header,
// legend, placeholders) and the desktop inspector's small box.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <vector>

#include "app/core/theme/color.h"
#include "app/features/breakout_signals/utils/dow_chart.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

struct DowChartColors {
  Color signal;  // the line, the level and the trendline
  Color target;  // swing targets
  Color zone;    // the range box
};

// Strokes dashes `dash` long every `every` from `from` to `to`, the last one cut at `to`;
// nothing for a line of length 0.
void dowDashedSegment(const Cairo::RefPtr<Cairo::Context>& cr, DowChartPoint from, DowChartPoint to,
                      double dash, double every);

// The painted chart over charted bars; it fills the space it is given.
Gtk::Widget* dowSignalChart(std::vector<DowChartBar> bars, DowKind kind, DowRow row,
                            DowChartColors colors);

// The detail sheet's card: "PRICE — 3 MONTHS", the legend and the chart 150 high, with its
// loading, failure and too-short placeholders.
Gtk::Widget* dowSignalChartCard(const ui::BuildContext& ctx, DowKind kind, const DowRow& row,
                                Color signal);

// The desktop inspector's chart: a box 168 high on the grouped background.
Gtk::Widget* dowDeskSignalChart(const ui::BuildContext& ctx, DowKind kind, const DowRow& row);

}  // namespace veltaro
