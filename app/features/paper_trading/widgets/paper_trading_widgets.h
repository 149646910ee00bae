#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/page.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/notifiers/shown_data.h"

namespace veltaro {

// The pieces the paper-trading screens share.

// The trade tab's market depth of `symbol`: the top five buy and sell levels side by side and
// the total quantities, loaded when first shown and read again whenever a push of the live stock
// list moves the stock's row.
Gtk::Widget* tradeDepthPanel(ui::BuildContext& ctx, const std::string& symbol);
// The terminal's order book: the orders waiting for settlement, live, then the completed orders,
// read page by page as the list nears its end. Pull to refresh reloads both from the start; the
// pending orders shown stay (`shownPending`, kept by the page) until the reload replaces them.
Gtk::Widget* paperOrderBook(
    ui::BuildContext& ctx, std::shared_ptr<ShownData<std::vector<PendingSettlement>>> shownPending);
// One settlement in full: amounts, fee breakdown and trade date.
Gtk::Widget* settlementDetailItem(const PendingSettlement& settlement);
// The compact card of the first three pending settlements; nothing when there are none and
// nothing is loading.
Gtk::Widget* pendingSettlementsCard(const std::vector<PendingSettlement>& settlements,
                                    std::function<void()> onSeeAll, bool isLoading);

// The first-use view: "Start Paper Trading", `line`, the "Set Virtual Capital" button and the
// capital limit, in `accent`.
Gtk::Widget* paperSetupState(const char* icon, Color accent, const std::string& line,
                             std::function<void()> onSetCapital);

}  // namespace veltaro
