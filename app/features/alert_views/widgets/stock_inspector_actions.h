#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace veltaro {

class ProviderContainer;

// Opens the target-alert sheet for a stock at its last price (one level 5 % above it when the
// price is known) and adds the saved alert; the user is told how it went.
void deskOpenPriceAlert(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                        const std::string& symbol, double price);

// The same from the AI watchlist: the save first passes the notification-permission guard; a
// refused permission saves nothing and says so.
void openPriceAlertSheet(ProviderContainer& container, Gtk::Widget* context,
                         const std::string& name, const std::string& symbol, double ltp);
// Removes the symbol from the selected watchlist when it is there, else adds it; the user is
// told on the page that shows `context`.
void toggleWatchlistAt(ProviderContainer& container, Gtk::Widget* context, const std::string& name,
                       const std::string& symbol);

// Lends the desktop stock quick view its watchlist star and price-alert button. Called once at
// start-up.
void installStockInspectorActions();

}  // namespace veltaro
