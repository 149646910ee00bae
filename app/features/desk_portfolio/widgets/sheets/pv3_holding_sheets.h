#pragma once

#include <any>
#include <functional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// Runs the action a sheet closed with, when it closed with one: the sheets below close first and
// then hand over to their opener.
void pv3RunClosingAction(const std::any& result);

// One holding's figures and its transaction history; a row opens that transaction for editing,
// the footer adds a transaction for the symbol. Follows the holdings live.
struct Pv3HoldingDetailSheet {
  static void show(ui::BuildContext& ctx, const std::string& symbol,
                   std::function<void(const std::string&)> onAddTransaction,
                   std::function<void(const StockTransaction&)> onEditTransaction);
};

struct Pv3HoldingActions {
  std::function<void()> onViewDetails;
  std::function<void()> onAddTransaction;
  std::function<void()> onSetAlert;  // none: the entry is not offered
  std::function<void()> onRemove;
};

// The short menu of a holding.
struct Pv3HoldingActionsSheet {
  static void show(ui::BuildContext& ctx, const std::string& symbol, Pv3HoldingActions actions);
};

// Every transaction of the active portfolio, newest first, with a filter by kind; a tapped row
// closes the log and is handed to `onEdit`.
struct Pv3TransactionLogSheet {
  static void show(ui::BuildContext& ctx, std::function<void(const StockTransaction&)> onEdit);
};

}  // namespace veltaro
