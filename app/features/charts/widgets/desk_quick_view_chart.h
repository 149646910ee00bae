#pragma once

// The stock inspector's chart block: a timeframe switch (1D, 1M, 3M, 1Y) over a chart well with
// the symbol's candles, fed live while the candle style is chosen and the market is open. It
// follows the symbol it is given as that changes: the control and the well stay, the candles of
// the stock shown now take the well.

#include <gtkmm/widget.h>

#include <memory>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"

namespace veltaro {

Gtk::Widget* deskQuickViewChart(ui::BuildContext& ctx,
                                std::shared_ptr<const ui::Observable<std::string>> symbol);

// Gives the stock inspector its chart block (once, at start-up).
void installDeskQuickViewChart();

}  // namespace veltaro
