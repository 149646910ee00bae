#pragma once

// The stock screen's tab that other parts of the app supply: the technical signals (a
// placeholder until they are in place).

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Technical Edge": the stock's technical signals; `openSeasonality` opens the seasonality tool
// for the symbol.
Gtk::Widget* technicalEdgeTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                  std::function<void()> openSeasonality);

}  // namespace veltaro
