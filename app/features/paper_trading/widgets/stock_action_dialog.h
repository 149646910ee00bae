#pragma once

#include <functional>
#include <optional>

#include "app/core/ui/page.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// What the user chose in the stock action dialog.
enum class StockAction { buy, sell, viewDetail };

// The small dialog over a tapped paper holding: its price, the day's move and the units held,
// with "View Detail" and a trade tile ("Sell" while the market is open, else "Buy"). It only
// chooses: `done` gets the choice, or none for "Cancel", Escape or a tap outside.
struct StockActionDialog {
  static void show(ui::BuildContext& ctx, const PortfolioItem& holding, bool isMarketOpen,
                   std::function<void(std::optional<StockAction>)> done);
};

}  // namespace veltaro
