#pragma once

#include <functional>
#include <optional>

#include "app/core/ui/page.h"

namespace veltaro {

// The hub's two shortcuts: "Live Market" and "Leaderboard" (with the user's rank, and a
// "TOP N" badge within the first ten).
Gtk::Widget* paperQuickAccessCards(std::function<void()> onLiveMarketTap,
                                   std::function<void()> onLeaderboardTap,
                                   std::optional<int> userRank);

}  // namespace veltaro
