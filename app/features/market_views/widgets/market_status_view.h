#pragma once

#include <optional>
#include <string>

#include "app/core/state/refresh_health.h"
#include "app/core/ui/consumer.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// What the market pages' app bars show of the market: whether it is open (only a summary whose
// status is "open" counts) and the "as of" label of the NEPSE index and the summary. Watches its
// sources in the region of `ctx`.
struct MarketStatusView {
  bool open = false;
  std::optional<std::string> asOf;
};
MarketStatusView watchMarketStatus(ui::BuildContext& ctx);

// The stale notice of the stock list on a phone page, 12 px in from the sides: shown while the
// last read of the list failed, whoever asked for it, with Retry (the list read again); nothing
// while it is current. Only the notice changes, so the page below keeps its widgets.
Gtk::Widget* stockListStaleNotice(const ui::BuildContext& ctx, double gapBelow = 0);

// The health of a page over the stock list and the index lists: stale while either is.
RefreshHealth marketListsHealth(ui::BuildContext& ctx);
// The health of the index lists alone, for a page that shows nothing else live.
RefreshHealth indexListsHealth(ui::BuildContext& ctx);
// A phone page's stale notice over its live lists: the stock list's and, with `indexLists`, the
// index lists' too; Retry reads again each list the notice stands for.
Gtk::Widget* marketListsStaleNotice(const ui::BuildContext& ctx, bool stocks, bool indexLists,
                                    double gapBelow = 0);

}  // namespace veltaro
