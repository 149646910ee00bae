#pragma once

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// One more secondary-market buy of a held stock, with just a quantity and a price; the fees
// come from the fee schedule. The sheet stays open with its entries when the save fails.
struct QuickAddLotSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   const std::string& symbol);
};

}  // namespace veltaro
