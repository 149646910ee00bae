#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The order ticket: a bottom sheet in which the user composes one paper buy (any listed stock)
// or sale (one of `holdings`), with the live price, a depth strip, the fees, the net amount and
// the settlement date, checked against `availableBalance` or the sellable units. It places
// nothing: `done` gets the order on submit and none when the sheet is closed any other way.
struct PaperTradeBottomSheet {
  struct Options {
    std::vector<PortfolioItem> holdings;
    paper::TradeType tradeType = paper::TradeType::buy;
    double availableBalance = 0;
    std::optional<PortfolioItem> holding;
    std::optional<StockModel> preselectedStock;
  };
  static void show(ui::BuildContext& ctx, Options options,
                   std::function<void(std::optional<PaperTicketOrder>)> done);
};

}  // namespace veltaro
