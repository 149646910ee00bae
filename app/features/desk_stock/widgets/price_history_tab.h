#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Price History": the stock's daily rows as a table, the next page loaded near the end. A
// failed page, a later one too, shows the error view in place of the table, and its retry loads
// from the first page again.
Gtk::Widget* priceHistoryTabView(const ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
