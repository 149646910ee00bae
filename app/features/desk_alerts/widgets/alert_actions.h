// The alert actions the alert pages share. Each one that saves or switches on an alert first
// awaits the permission guard for `surface`, and shows its own failure in an error snack bar
// over `anchor`.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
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
// What a page that takes its row away at once does with it: `leave` hides it as "Remove" is
// confirmed; `back` ends the hiding once the removal has answered (a failed one shows the row
// again, a done one has reloaded the alerts without it).
struct RemovedRow {
  std::function<void()> leave;
  std::function<void()> back;
};

// Asks "Remove Alert"; on "Remove" switches the alert off (the stock stays on its list). Without
// `row`, the row leaves once the alerts have reloaded. A failure says so (and brings the row
// back): the alert is still set.
void confirmRemoveAlert(const AlertActionScope& scope, const WatchlistItem& item,
                        RemovedRow row = {});

}  // namespace veltaro
