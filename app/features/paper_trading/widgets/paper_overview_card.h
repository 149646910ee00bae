#pragma once

#include <functional>

#include "app/core/ui/page.h"
#include "app/features/paper_trading/models/paper_trading_models.h"

namespace veltaro {

// The hub's wallet card: total, utilized and available collateral, the wallet balance, invested
// and worth, the total profit or loss with its percentage and the day's gain. With
// `onSetCapital` it shows the "Set Capital" chip; `isLoading` shows placeholder blocks.
Gtk::Widget* paperOverviewCard(const PaperTradingSummary& summary,
                               std::function<void()> onSetCapital, bool isLoading);

}  // namespace veltaro
