#pragma once

// The home sections that can be shared as branded pictures: the index header and chart, and the
// five leaderboard cards. Each wraps its on-screen section in a share scope and renders a
// separate card into the picture.

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

// The index header and the index chart inside the index share scope.
Gtk::Widget* homeMarketChartShareable(const ui::BuildContext& ctx);
// `child` (one mover card) inside the share scope of its leaderboard.
Gtk::Widget* shareableLeaderboard(const ui::BuildContext& ctx, LeaderboardKind kind,
                                  Gtk::Widget* child);

// The cards rendered into the pictures, from the present values of the container.
Gtk::Widget* indexShareCard(ProviderContainer& container);
Gtk::Widget* leaderboardShareCard(ProviderContainer& container, LeaderboardKind kind);

// The rows of a leaderboard, whole and in their order.
std::vector<StockModel> leaderboardRows(ProviderContainer& container, LeaderboardKind kind);

}  // namespace veltaro
