#pragma once

// The floor-sheet tab's second view: the stock's bulk deals as a table that loads further pages
// as it scrolls, under a strip that sums the deals loaded so far.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// `leading` (the view switch) stands first in the toolbar.
Gtk::Widget* deskStockBulkDeals(ui::BuildContext& ctx, const std::string& symbol,
                                Gtk::Widget* leading);

}  // namespace veltaro
