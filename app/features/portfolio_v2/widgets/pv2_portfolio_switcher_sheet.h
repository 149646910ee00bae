#pragma once

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Your portfolios" of the segment view: selects, recolours, renames, deletes and creates
// classic portfolios through the classic notifier. "New portfolio" is offered while the store
// holds fewer than 10 portfolio documents (the paper one counts, as the store counts it); a
// failed write says so in the sheet.
struct Pv2PortfolioSwitcherSheet {
  static void show(ui::BuildContext& ctx);
};

}  // namespace veltaro
