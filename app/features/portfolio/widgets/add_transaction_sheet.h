#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The form in which the user records a buy, sale, dividend or bonus issue of the classic
// portfolio, or corrects one (`existingTransaction`), with the trade's fee worked out as they
// type. Saving goes through `transactionsProvider(symbol)`; the sheet closes on success and
// stays open with its input on a failure.
struct AddTransactionBottomSheet {
  static void showAsBottomSheet(ui::BuildContext& ctx, const std::string& portfolioId,
                                std::optional<StockTransaction> existingTransaction = std::nullopt,
                                std::optional<StockModel> selectedStock = std::nullopt,
                                std::function<void()> closed = {});
};

}  // namespace veltaro
