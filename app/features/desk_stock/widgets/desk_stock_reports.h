#pragma once

// The fundamentals tab of the desktop stock page: the company's financial reports side by side,
// newest first, one row per metric with the change against the next older report.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

Gtk::Widget* deskStockFundamentalsTab(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
