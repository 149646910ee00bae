#pragma once

// The stock screen's tabs that other parts of the app supply. Until they are in place each one
// shows a placeholder; each is built by exactly one function here, so swapping in the real view
// touches only this file.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// "Technical Edge": the stock's technical signals; `openSeasonality` opens the seasonality tool
// for the symbol.
Gtk::Widget* technicalEdgeTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                  std::function<void()> openSeasonality);
// "Floor Sheet": the symbol's floor sheet and bulk deals.
Gtk::Widget* floorSheetTabView(const ui::BuildContext& ctx, const std::string& symbol);
// "Broker Activity": top brokers, accumulation/distribution and dominance.
Gtk::Widget* brokerAnalysisTabView(const ui::BuildContext& ctx, const std::string& symbol);
// "Compare Stocks": the stock beside another one.
Gtk::Widget* compareStocksTabView(const ui::BuildContext& ctx,
                                  const std::optional<StockModel>& stock);

}  // namespace veltaro
