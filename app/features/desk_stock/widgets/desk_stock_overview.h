#pragma once

// The overview tab of the desktop stock page: the price chart on top and the panels around it
// (today's trading, fundamentals, company), each summing up what a fuller tab shows.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro {

Gtk::Widget* deskStockOverview(ui::BuildContext& ctx, const std::string& symbol,
                               const ui::Observable<StockChartTimeframe>& timeframe,
                               std::function<void(StockChartTimeframe)> onTimeframe,
                               std::function<void(DeskStockTab)> onSelectTab);

}  // namespace veltaro
