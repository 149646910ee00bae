#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace veltaro {

class ProviderContainer;

// Opens the target-alert sheet for a stock at its last price (one level 5 % above it when the
// price is known) and adds the saved alert; the user is told how it went.
void deskOpenPriceAlert(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                        const std::string& symbol, double price);

// Lends the desktop stock quick view its watchlist star and price-alert button. Called once at
// start-up.
void installStockInspectorActions();

}  // namespace veltaro
