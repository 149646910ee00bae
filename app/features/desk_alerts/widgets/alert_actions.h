// The alert actions the alert pages share. Each one that saves or switches on an alert first
// awaits the permission guard for `surface`, and shows its own failure in an error snack bar
// over `anchor`.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/state/lifetime.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

class ProviderContainer;

struct AlertActionScope {
  ProviderContainer* container = nullptr;
  Gtk::Widget* anchor = nullptr;  // the page that shows the result
  LifetimeToken page;             // the results are dropped once the page has gone
  std::string surface;            // the route the guard is asked for
};

// Opens the alert sheet for the item and saves its answer through the alerts state.
void editAlert(const AlertActionScope& scope, const WatchlistItem& item);
// Switches the item's alert on (asking the guard) or off.
void toggleAlert(const AlertActionScope& scope, const WatchlistItem& item);
// Asks "Remove Alert"; on "Remove" switches the alert off (the stock stays on its list). The
// row leaves once the alerts have reloaded; a failure keeps it and says so.
void confirmRemoveAlert(const AlertActionScope& scope, const WatchlistItem& item);

}  // namespace veltaro
