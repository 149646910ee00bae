#pragma once

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// One holding of the classic portfolio with its live values and profits. The header opens the
// stock, "History" its transactions, "Buy/Sell" the add-transaction sheet for its portfolio; a
// tap elsewhere on the card calls `onTap`.
Gtk::Widget* portfolioItemCard(ui::BuildContext& ctx, const PortfolioItem& item,
                               std::function<void()> onTap);

// The totals of the selected classic portfolio.
Gtk::Widget* portfolioSummaryCard(const PortfolioSummary& summary);

}  // namespace veltaro
