#pragma once

// The sections of the phone home page, each watching its own providers.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/market/notifiers/selected_market_index.h"

namespace veltaro {

// The index header card: index picker, timeframe, value chips, market status and "as of".
Gtk::Widget* homeMarketHeader(const ui::BuildContext& ctx);
// The index line chart card of the chosen index and timeframe.
Gtk::Widget* homeChartSection(const ui::BuildContext& ctx);
// The top gainers and top losers cards.
Gtk::Widget* homeGainersLosersSlider(const ui::BuildContext& ctx);
// The turnover, volume and trades leader cards.
Gtk::Widget* homeTurnoverVolumeSlider(const ui::BuildContext& ctx);
// Top demand and supply while the market is open; nothing otherwise.
Gtk::Widget* homeSupplyDemandSection(const ui::BuildContext& ctx);
// The day's totals.
Gtk::Widget* homeMarketSummary(const ui::BuildContext& ctx);
// The supply and demand table of the home cards.
// Brand green up, loss colour down, info colour flat.
Color directionColour(ChangeDirection direction);

struct ChartDataState;
// The index line chart as the home and its share card draw it: the chart's points in `colour`
// over a fill of that colour at `fillOpacity`, with time labels under it.
LineChartOptions indexLineChartOptions(const ChartDataState& chart, int height, Color colour,
                                       double fillOpacity);

struct CandleChartMemory;
struct CandleChartState;
// The candle series of an index, watched; when it holds another timeframe than `selected` and no
// load runs, the matching one is asked for on the next main-loop turn.
const CandleChartState& watchIndexCandles(ui::BuildContext& c, const std::string& indexKey,
                                          ChartTimeframe selected);
// The candle chart of an index (`height` pixels with its volume band), asking its series for the
// chosen timeframe; loading and failure in its place.
Gtk::Widget* candleContent(ui::BuildContext& c, const std::string& indexKey,
                           ChartTimeframe selected,
                           const std::shared_ptr<CandleChartMemory>& memory, int height);
// Feeds the selected index's live value into its candles while the market is open and the
// candle style is shown; a region of no size.
Gtk::Widget* liveCandleFeeder(const ui::BuildContext& ctx);
// Counts `chart` among the index chart's viewers while it lives and returns it: the points
// follow the market live only while a counted chart is in sight.
Gtk::Widget* countedIndexChart(const ui::BuildContext& ctx, Gtk::Widget* chart);

struct SupplyDemandItem;
Gtk::Widget* supplyDemandList(const std::vector<SupplyDemandItem>& items, bool isSupply);

}  // namespace veltaro
