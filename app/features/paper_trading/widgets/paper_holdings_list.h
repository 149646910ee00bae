#pragma once

#include <functional>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The hub's compact strip of settled holdings: "My Holdings" with a count and "See All", then
// small cards in a horizontal row (placeholders while `isLoading`, a card when empty).
Gtk::Widget* paperHoldingsList(const std::vector<PortfolioItem>& holdings,
                               std::function<void()> onSeeAll,
                               std::function<void(const PortfolioItem&)> onHoldingTap,
                               bool isLoading);

}  // namespace veltaro
