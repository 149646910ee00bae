#pragma once

#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The sheet in which the user records, corrects or deletes one transaction. The charges come
// from the fee schedule; a sale of more units than the portfolio holds is refused. `done` runs
// with true after a save or a delete.
struct Pv3TransactionSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   std::optional<std::string> symbol = std::nullopt,
                   std::optional<StockTransaction> existing = std::nullopt,
                   std::function<void(bool)> done = {});
};

}  // namespace veltaro
