#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Price History": the stock's daily rows as a table, the next page loaded near the end. A
// failed later page keeps the rows on screen with a retry of that page under them.
Gtk::Widget* priceHistoryTabView(const ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
