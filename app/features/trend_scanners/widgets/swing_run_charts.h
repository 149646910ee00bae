#pragma once

// The strong-trend scanner's two charts: the run preview (a sparkline of the run of highs over
// the run of lows, fully drawn in the desktop table, animated on the phone card) and the
// labelled run chart (six months of daily candles with the swing path, the last swing levels
// and a tagged marker on every swing), with the legend shown under it.

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/features/trend_scanners/models/strong_trend_models.h"

namespace veltaro::strong_trend {

// The preview in a width × height area; `animate`: the points appear over 600 ms once shown.
Gtk::Widget* runPreview(const StrongRow& row, Color color, double width, double height,
                        bool animate);
// The card of the labelled run chart, 280 high, as wide as its parent.
Gtk::Widget* labeledRunChart(ui::BuildContext& ctx, const StrongRow& row);
// "HH / HL", "LL / LH", "Last swing level".
Gtk::Widget* runChartLegend();

}  // namespace veltaro::strong_trend
