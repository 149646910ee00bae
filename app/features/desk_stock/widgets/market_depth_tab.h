#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// "Market Depth": the stock's quote card and, while the market is open, its order book (the
// buy/sell split of the totals and the first five levels a side); a closed notice otherwise. A
// failed load shows an error with "Retry", never an empty book. The quote card follows the live
// row of `symbol` (the page's symbol) in place; the book is loaded once and on a refresh.
Gtk::Widget* marketDepthTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                const std::optional<StockModel>& stock);

}  // namespace veltaro
