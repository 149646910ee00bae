#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/theme/color.h"
#include "app/features/portfolio_v3/models/holding.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"

namespace veltaro {

struct Pv3HeroCardOptions {
  PortfolioTotals totals;
  Color accent = Color::hex(0x009E72);
  bool showDetails = false;
  std::function<void()> onToggleDetails;
  bool live = false;  // the market is open: a pulsing dot beside the heading
  std::shared_ptr<Pv3AmountMemory> amounts;
};

// The portfolio's value, today's move and the profit on the units held, a notice when some
// buys have no price, and a details panel under a toggle.
Gtk::Widget* pv3HeroCard(const Pv3HeroCardOptions& options);

}  // namespace veltaro
