#pragma once

// The EMA 9/30 chart: the last 90 daily candles with the EMA 9 and EMA 30 lines the app works
// out from their closes, four price lines, the lines' labels at the left once nearly drawn, and
// a marker on the day the two last crossed. It draws itself in each time a chart body is made
// (the candles grow from the left while the lines draw along); the card around it shows a
// placeholder while the candles load and a short note when they cannot be drawn.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/ema_scanner/models/ema_chart_model.h"
#include "app/features/ema_scanner/models/ema_scanner_models.h"
#include "app/features/smc/notifiers/smc_candles.h"

namespace veltaro::ema_scanner {

inline constexpr Color kEmaFastColor = Color::hex(0x009E72);
inline constexpr Color kEmaSlowColor = Color::hex(0x7C3AED);
inline constexpr Color kEmaAmber = Color::hex(0xC98F0A);

// The phone colour of a signal: brand green, loss, amber.
Color signalColorFor(EmaSignal signal);

struct EmaChartColors {
  Color up, down, grid, label, background;
};
EmaChartColors emaChartColors();

// One frame of the chart at `progress` (0..1, already eased).
void paintEmaChart(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                   const std::vector<OhlcPoint>& bars, const EmaChartFrame& frame,
                   std::optional<Day> crossDate, Color marker, double progress,
                   const EmaChartColors& colors);

// The chart of a series: the note when fewer than three candles are complete, else the drawing
// (220 high) that draws itself in over `durationMs` once shown.
Gtk::Widget* emaChartBody(const EmaScannerRow& row, const OhlcSeries& series, int durationMs);
Gtk::Widget* emaChartUnavailable();
Gtk::Widget* emaChartSkeleton();
// The body for the row's candles as they load (placeholder, note on failure, chart).
Gtk::Widget* emaChartFor(ui::BuildContext& ctx, const EmaScannerRow& row, int durationMs);

}  // namespace veltaro::ema_scanner
