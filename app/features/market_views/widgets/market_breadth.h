#pragma once

// The market's breadth as five counts (advanced, declined, unchanged, positive and negative
// circuit) over the live stock list; each count opens its tab of the change summary.

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"
#include "app/features/market/utils/change_summary.h"

namespace veltaro {

// The five counts in one strip.
Gtk::Widget* marketIndicatorsWidget(const BreadthCounts& counts);
// The Live NEPSE strip: by the stock list's state.
Gtk::Widget* marketIndicatorsFromStockWidget(const ui::BuildContext& ctx);
// The home row of five stat cards (dimmed while the list loads).
Gtk::Widget* circularProgressIndicators(const ui::BuildContext& ctx);

}  // namespace veltaro
