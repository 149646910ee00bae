#pragma once

// The stock inspector's chart block: a timeframe switch (1D, 1M, 3M, 1Y) over a chart well with
// the symbol's candles, fed live while the candle style is chosen and the market is open.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

Gtk::Widget* deskQuickViewChart(ui::BuildContext& ctx, const std::string& symbol);

// Gives the stock inspector its chart block (once, at start-up).
void installDeskQuickViewChart();

}  // namespace veltaro
