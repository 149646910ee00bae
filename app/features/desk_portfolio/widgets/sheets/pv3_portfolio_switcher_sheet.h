#pragma once

#include "app/core/ui/consumer.h"

namespace veltaro {

// The list of the user's portfolios: a tap makes one active, the tune icon edits it, "New
// portfolio" creates one (up to ten).
struct Pv3PortfolioSwitcherSheet {
  static constexpr int kMaxPortfolios = 10;
  static void show(ui::BuildContext& ctx);
};

}  // namespace veltaro
