#pragma once

#include "app/core/ui/consumer.h"

namespace veltaro {

// The bar under the classic and Smart Portfolio pages: the user's classic portfolios, the
// selected one marked; a tap selects, "+" creates another.
Gtk::Widget* portfolioSwitcher(ui::BuildContext& ctx);
// "Create Portfolio": a name of at most 30 characters (blank names keep the dialog open); the
// new portfolio is selected; a refusal shows "Failed to create portfolio: " and the reason.
void showCreatePortfolioDialog(ui::BuildContext& ctx);

}  // namespace veltaro
