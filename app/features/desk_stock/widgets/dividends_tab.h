#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Dividends": the latest dividend as a card and the history as a sortable table.
Gtk::Widget* dividendsTabView(const ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
