#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro {

// What the information tab keeps across rebuilds: the chart's range and the candle chart's
// window.
struct InformationTabMemory {
  ui::Observable<StockChartTimeframe> range{StockChartTimeframe::d1};
  std::shared_ptr<CandleChartMemory> candles = std::make_shared<CandleChartMemory>();
};

// "Stock Information": the name and status chips, the price chart card, the day's figures, the
// financial and company figures and the ownership structure. Without a stock only a spinner.
// The day's figures follow the live row of `symbol` (the page's symbol) in place.
Gtk::Widget* stockInformationTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                     const std::optional<StockModel>& stock,
                                     std::shared_ptr<InformationTabMemory> memory);

}  // namespace veltaro
