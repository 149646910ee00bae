#pragma once

// The floor-sheet tab's second view: the stock's bulk deals as a table that loads further pages
// as it scrolls, under a strip that sums the deals loaded so far.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_table.h"

namespace veltaro {

// `leading` (the view switch) stands first in the toolbar. `place` is the user's sort and scroll
// in the table, kept by the caller across its rebuilds. A push or a further page reaches the
// table shown: new prices change the "Vs LTP" cells in place and a page's deals are added to it.
Gtk::Widget* deskStockBulkDeals(ui::BuildContext& ctx, const std::string& symbol,
                                Gtk::Widget* leading, DeskTablePlace place = {});

}  // namespace veltaro
