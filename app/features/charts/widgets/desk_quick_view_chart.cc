#include "app/features/charts/widgets/desk_quick_view_chart.h"

#include <chrono>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_quick_view.h"

namespace veltaro {

namespace {

constexpr std::array<CandleTimeframe, 4> kQuickViewTimeframes = {
    CandleTimeframe::oneDay, CandleTimeframe::oneMonth, CandleTimeframe::threeMonths,
    CandleTimeframe::oneYear};

// The chart's window and selection outlive the rebuilds of the inspector around it: they are
// kept on the inspector's region, one per symbol.
std::shared_ptr<CandleChartMemory> memoryOf(ui::BuildContext& ctx, const std::string& symbol) {
  if (ctx.region() == nullptr) return std::make_shared<CandleChartMemory>();
  const std::string key = "vx-quick-view-chart-" + symbol;
  GObject* holder = G_OBJECT(ctx.region()->gobj());
  if (auto* kept = static_cast<std::shared_ptr<CandleChartMemory>*>(
          g_object_get_data(holder, key.c_str()))) {
    return *kept;
  }
  auto* kept = new std::shared_ptr<CandleChartMemory>(std::make_shared<CandleChartMemory>());
  g_object_set_data_full(holder, key.c_str(), kept, [](gpointer d) {
    delete static_cast<std::shared_ptr<CandleChartMemory>*>(d);
  });
  return *kept;
}

Gtk::Widget* well(Gtk::Widget* content) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* box = ui::box(content, Desk::surface(p.neutralFill(), Desk::shape(10)));
  return ui::sized(box, -1, 210);
}

// Folds the stock's live price into its candles while the candle style is chosen and the market
// is open. A region of no size that runs on every update of the stock.
Gtk::Widget* liveTicks(ui::BuildContext& ctx, const std::string& symbol) {
  return ui::consumer(ctx, [symbol](ui::BuildContext& c) {
    const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(symbol));
    if (!stock || !(stock->ltp > 0)) return ui::gap(0);
    if (c.read(chartStyleProvider) != ChartStyle::candle) return ui::gap(0);
    if (!isMarketOpen(c.read(marketSummaryStreamProvider))) return ui::gap(0);
    const LiveTick tick{stock->ltp, std::chrono::time_point_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now())};
    c.container().notifier(candleChartProvider(symbol)).onLiveTick(tick);
    return ui::gap(0);
  });
}

}  // namespace

Gtk::Widget* deskQuickViewChart(ui::BuildContext& ctx, const std::string& symbol) {
  auto memory = memoryOf(ctx, symbol);
  Gtk::Widget* block = ui::consumer(ctx, [symbol, memory](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    const CandleChartState& chart = c.watch(candleChartProvider(symbol));
    CandleTimeframe shown = CandleTimeframe::oneDay;
    for (CandleTimeframe t : kQuickViewTimeframes) {
      if (t == chart.timeframe) shown = t;
    }
    auto* container = &c.container();
    Gtk::Widget* timeframes = DeskSegmented<CandleTimeframe>{
        .values = {kQuickViewTimeframes.begin(), kQuickViewTimeframes.end()},
        .selected = shown,
        .labelOf = [](const CandleTimeframe& t) { return label(t); },
        .onChanged =
            [container, symbol](const CandleTimeframe& t) {
              container->notifier(candleChartProvider(symbol)).selectTimeframe(t);
            },
        .dense = true}
                                  .build();
    timeframes->set_halign(Gtk::ALIGN_START);

    Gtk::Widget* content;
    if (chart.isLoading && !chart.hasData()) {
      auto* spinner = ui::spinner(18);
      content = ui::named(ui::center(spinner), "quick-view-chart-loading");
    } else if (!chart.hasData()) {
      content = ui::center(ui::text("No chart data", DeskText::caption(p)));
    } else {
      const std::string key = "candle_" + symbol + "_" + chart.series.label;
      Gtk::Widget* candles = CandleVolumeChart::create({.series = chart.series,
                                                        .intraday = isIntraday(chart.timeframe),
                                                        .height = 196,
                                                        .showControls = false,
                                                        .initialBars = 60,
                                                        .key = key,
                                                        .memory = memory})
                                 ->widget();
      content = ui::padding(ui::named(candles, "quick-view-chart"), Insets::only(6, 0, 0, 0));
      content->set_valign(Gtk::ALIGN_START);
    }
    return ui::column({timeframes, ui::gap(8), well(content)});
  });
  return ui::column({block, liveTicks(ctx, symbol)});
}

void installDeskQuickViewChart() {
  DeskStockInspectorHooks::instance().chart = deskQuickViewChart;
}

}  // namespace veltaro
