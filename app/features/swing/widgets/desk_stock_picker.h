#pragma once

// The desktop stock picker: a dialog in which the user types part of a symbol or name and picks
// one listed stock. `done` gets the stock, or none when the dialog is closed without a choice.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

void showDeskStockPicker(ui::BuildContext& ctx, const std::string& title,
                         std::function<void(std::optional<StockModel>)> done);

// The stocks a query finds: symbols starting with it first (shorter first), then those whose
// symbol, company name or security name holds it, in list order; every stock by symbol for an
// empty query.
std::vector<StockModel> deskStockPickerFilter(const std::vector<StockModel>& stocks,
                                              const std::string& query);

}  // namespace veltaro
