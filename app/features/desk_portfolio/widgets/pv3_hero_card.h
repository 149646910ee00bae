#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/theme/color.h"
#include "app/core/ui/toolkit.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

struct Pv3HeroCardOptions {
  PortfolioTotals totals;
  Color accent = Color::hex(0x009E72);
  bool showDetails = false;
  std::function<void()> onToggleDetails;
  bool live = false;  // the market is open: a pulsing dot beside the heading
  std::shared_ptr<Pv3AmountMemory> amounts;
  // The details panel's last state, so opening and closing it cross-fades.
  std::shared_ptr<Pv3SwitchMemory> detailsMotion;
  // The parts that follow the prices, when the caller keeps them in regions of their own (so a
  // price changes them in place and the toggle between them is never built again by a price):
  // `pv3HeroSummary` and `pv3HeroDetails` of the totals. None: built here from `totals`.
  Gtk::Widget* summary = nullptr;
  Gtk::Widget* details = nullptr;
};

// The portfolio's value, today's move and the profit on the units held, a notice when some
// buys have no price, and a details panel under a toggle.
Gtk::Widget* pv3HeroCard(const Pv3HeroCardOptions& options);
// The card's upper part: the value, today's move, the profit and the notice of missing prices.
Gtk::Widget* pv3HeroSummary(const PortfolioTotals& totals, Color accent, bool live,
                            const std::shared_ptr<Pv3AmountMemory>& amounts);
// The details panel's rows.
Gtk::Widget* pv3HeroDetails(const PortfolioTotals& totals);

// How the portfolio tab's pull-to-refresh feels: a medium haptic, then the refresh, then a light
// haptic once it finished well. The haptics can be swapped (tests count them).
struct Pv3RefreshFeel {
  std::function<void()> started = [] { ui::Haptics::mediumImpact(); };
  std::function<void()> finished = [] { ui::Haptics::lightImpact(); };
};
// Runs `onRefresh` between the two haptics. It reports whether it finished well; a failure goes
// on to `done` as it came and the second haptic is not given.
void pv3RefreshHaptics(const std::function<void(std::function<void(bool ok)>)>& onRefresh,
                       std::function<void(bool ok)> done, Pv3RefreshFeel feel = {});

}  // namespace veltaro
