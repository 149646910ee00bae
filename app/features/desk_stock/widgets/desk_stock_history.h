#pragma once

// The price history tab of the desktop stock page: the stock's daily prices as a sortable
// table, one page after another as the user scrolls near its end.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

Gtk::Widget* deskStockHistoryTab(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
