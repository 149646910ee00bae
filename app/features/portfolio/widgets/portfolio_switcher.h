#pragma once

#include <string>

#include "app/core/state/app_state.h"
#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The bar under the classic and Smart Portfolio pages: the user's classic portfolios, the
// selected one marked; a tap selects, "+" creates another.
Gtk::Widget* portfolioSwitcher(ui::BuildContext& ctx);
// "Create Portfolio": a name of at most 30 characters (blank names keep the dialog open); the
// new portfolio is selected; a refusal shows "Failed to create portfolio: " and the reason.
void showCreatePortfolioDialog(ui::BuildContext& ctx);

// What a classic page shows instead of its content while the portfolio list is loading, has
// failed ("Error loading portfolios" with "Retry") or is empty (the page's own message and
// action); none once there are portfolios.
struct EmptyPortfolios {
  std::string icon, title, text;
  Gtk::Widget* action = nullptr;
};
Gtk::Widget* portfolioListState(ui::BuildContext& ctx, const AppState<std::vector<Portfolio>>& list,
                                const EmptyPortfolios& empty);

}  // namespace veltaro
