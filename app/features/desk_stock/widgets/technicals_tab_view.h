#pragma once

// The stock page's "Technical Edge" tab: the stock's signals record as a summary header and a
// fixed sequence of cards, wrapped in a branded share scope with a share card and text.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// `openSeasonality` opens the seasonality tool for the symbol (the seasonality card's link).
Gtk::Widget* technicalsTabView(const ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> openSeasonality);

}  // namespace veltaro
