#pragma once

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The classic "Your Holdings" panel of the home: the selected portfolio's totals and its first
// two holdings; leads to the classic portfolio page and to a holding's transactions.
Gtk::Widget* portfolioSummaryWidget(const ui::BuildContext& ctx);

}  // namespace veltaro
