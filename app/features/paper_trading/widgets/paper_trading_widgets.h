#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/page.h"
#include "app/features/paper_trading/models/paper_trading_models.h"

namespace veltaro {

// The pieces the paper-trading screens share.

// The order book of `symbol` (its buy and sell levels), loaded when first shown.
Gtk::Widget* marketDepthCard(ui::BuildContext& ctx, const std::string& symbol);
// The terminal's order book: the orders waiting for settlement, live, then the completed orders,
// read page by page as the list nears its end. Pull to refresh reloads both from the start.
Gtk::Widget* paperOrderBook(ui::BuildContext& ctx);
// Current worth, profit or loss, invested, balance and the number of holdings (dashes while the
// summary is missing).
Gtk::Widget* portfolioValueCard(const PaperTradingSummary* summary);
// One settled holding with its live figures.
Gtk::Widget* holdingCard(const PortfolioItem& holding);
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
