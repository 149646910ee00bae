#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The market-open rule of the paper screens: the live summary's status when one has arrived,
// else the clock (Nepal time, Saturday closed).
bool paperMarketOpenFor(const std::optional<MarketSummary>& summary);
// The summary's own status message, or "Market Open" / "Market Closed" by the clock.
std::string paperMarketStatusText(const std::optional<MarketSummary>& summary);
// The rule on the summary as it is now.
bool paperMarketOpenNow(ProviderContainer& container);

// How a page reports a placed order.
struct OrderReporting {
  // The hub and the terminal show a placed order, buy or sale, in the success style; the
  // portfolio and holdings pages show either in the neutral style.
  bool neutral = false;
  std::string failurePrefix = "Error: ";
};

// Places `order` through the paper order actions and reports the outcome on `page`, while it is
// still shown.
void executePaperOrder(ui::Page& page, ui::BuildContext& ctx, const PaperTicketOrder& order,
                       OrderReporting reporting);

// What a holding card's tap leads to: the action dialog, then the stock page or a sale through
// the order ticket.
struct HoldingActionFlow {
  std::vector<PortfolioItem> holdings;  // offered by the ticket
  double balance = 0;
  bool marketOpenAtBuild = false;
  enum class OnSell {
    // The build's flag decides; closed: the market-closed message.
    buildFlagOrMessage,
    // The market is read again at the choice; closed: the market-closed message.
    recheck,
    // The build's flag decides; closed: nothing.
    buildFlagOnly,
  };
  OnSell onSell = OnSell::buildFlagOrMessage;
  OrderReporting reporting;
};
void openHoldingActions(ui::Page& page, ui::BuildContext& ctx, const PortfolioItem& holding,
                        HoldingActionFlow flow);

// The capital dialog: creates the portfolio when there is none (the success message starts
// with `activatedPrefix`), resets it with `isReset`; cancelling the first-use prompt
// (`isInitial`) closes the page.
void showPaperCapitalDialog(ui::Page& page, ui::BuildContext& ctx, bool isInitial, bool isReset,
                            std::string activatedPrefix);
// Half a second after the page starts: the capital dialog when the user has no paper portfolio.
void promptCapitalAtFirstUse(ui::Page& page, ui::BuildContext& ctx, std::string activatedPrefix);

}  // namespace veltaro
