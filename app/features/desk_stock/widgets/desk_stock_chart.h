#pragma once

// The "Price chart" panel of the desktop stock page: the stock's price over a range as a line
// (with a price axis, the previous close on 1D and a hover readout) or as candles with volume,
// a range switch, a line/candles switch and the range's change. A new range or style fades the
// old chart into the new over 220 ms.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro {

// The price line of one range; `prevClose` is drawn as a dashed baseline on 1D only.
Gtk::Widget* deskStockLineChart(std::vector<ChartPoint> points, std::vector<std::string> labels,
                                StockChartTimeframe timeframe, Color color,
                                std::optional<double> prevClose);

struct DeskStockChartPanel {
  std::string symbol;
  StockChartTimeframe timeframe = StockChartTimeframe::d1;
  std::function<void(StockChartTimeframe)> onTimeframe;
  double height = 360;
  // What the body showed last, kept by the panel's owner so a new range or style fades in.
  std::shared_ptr<ui::SwitchMemory> fade;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
