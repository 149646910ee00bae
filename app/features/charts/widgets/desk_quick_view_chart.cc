/*
 * Builds a column holding a timeframe switch, a chart well of fixed height and a region of no size
 * that feeds live prices, all following one observable symbol. The switch and the well each reduce
 * the symbol's chart state to a small value and build their widgets from it. Timeframe presses,
 * retries and live prices go to the same provider's notifier, so what they change comes back to
 * the screen through the watched state. The chart's window and selection live apart from it, on
 * the region that builds it.
 */
#include "app/features/charts/widgets/desk_quick_view_chart.h"

#include <chrono>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

namespace {

// Sets both the order of the switch's buttons and the timeframes shownTimeframe accepts.
constexpr std::array<CandleTimeframe, 4> kQuickViewTimeframes = {
    CandleTimeframe::oneDay, CandleTimeframe::oneMonth, CandleTimeframe::threeMonths,
    CandleTimeframe::oneYear};

// The chart's window and selection outlive the rebuilds of the inspector around it: they are
// kept on the inspector's region, one per symbol.
std::shared_ptr<CandleChartMemory> memoryOf(ui::BuildContext& ctx, const std::string& symbol) {
  // With no region there is nothing to keep the memory on, so each call gets a new one that lasts
  // only as long as its holders.
  if (ctx.region() == nullptr) return std::make_shared<CandleChartMemory>();
  // The symbol is part of the key, so going from one stock to another and back finds the first
  // one's window again. Entries pile up, one per symbol shown, until the region's object goes.
  const std::string key = "vx-quick-view-chart-" + symbol;
  GObject* holder = G_OBJECT(ctx.region()->gobj());
  if (auto* kept = static_cast<std::shared_ptr<CandleChartMemory>*>(
          g_object_get_data(holder, key.c_str()))) {
    return *kept;
  }
  // Object data holds a bare pointer, so the shared_ptr itself is put on the heap and deleted with
  // the region's object. A chart that still has its own copy keeps the memory alive past that.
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

// Folds the live price of the stock shown into its candles while the candle style is chosen and
// the market is open. A region of no size that runs on every update of the stock and keeps the one
// widget it shows.
Gtk::Widget* liveTicks(ui::BuildContext& ctx,
                       std::shared_ptr<const ui::Observable<std::string>> of) {
  return ui::consumer(ctx, [of](ui::BuildContext& c) {
    // Gives back the child already in the region, or an empty gap on the first run. Each path
    // below must return through it to keep that widget.
    auto shown = [&c]() -> Gtk::Widget* {
      const auto children =
          c.region() != nullptr ? c.region()->get_children() : std::vector<Gtk::Widget*>{};
      return children.empty() ? ui::gap(0) : children.front();
    };
    const std::string symbol = c.watch(*of);
    const std::optional<StockModel>& stock = c.watch(deskLiveStockProvider(symbol));
    // Written as a negated comparison so that a NaN price is turned away along with zero and
    // negative ones.
    if (!stock || !(stock->ltp > 0)) return shown();
    // Style and market state are read, not watched: a change in either counts from the stock's
    // next update and does not run this by itself.
    if (c.read(chartStyleProvider) != ChartStyle::candle) return shown();
    if (!isMarketOpen(c.read(marketSummaryStreamProvider))) return shown();
    // The tick carries this machine's clock at the moment of the update, cut to milliseconds.
    const LiveTick tick{stock->ltp, std::chrono::time_point_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now())};
    c.container().notifier(candleChartProvider(symbol)).onLiveTick(tick);
    return shown();
  });
}

// What fixes the well's content: the stock, the timeframe chosen and whether there are bars. New
// bars of the same series (a live tick folded in) reach the chart shown.
struct QuickChartFrame {
  std::string symbol;
  CandleTimeframe timeframe = CandleTimeframe::oneDay;
  enum class Kind { loading, failed, empty, bars } kind = Kind::loading;
  // Filled only when there are bars. As it takes part in the comparison, another series makes a
  // different frame, while more bars under the same label do not.
  std::string seriesLabel;
  bool operator==(const QuickChartFrame&) const = default;
};

// The state may hold a timeframe the switch doesn't offer. One day then stands in for it, so one
// of the four is always marked.
CandleTimeframe shownTimeframe(const CandleChartState& chart) {
  for (CandleTimeframe t : kQuickViewTimeframes) {
    if (t == chart.timeframe) return t;
  }
  return CandleTimeframe::oneDay;
}

}  // namespace

Gtk::Widget* deskQuickViewChart(ui::BuildContext& ctx,
                                std::shared_ptr<const ui::Observable<std::string>> of) {
  // Kept as a pointer because the callbacks below run long after this build. It is null without a
  // container, and a press or a retry then does nothing.
  ProviderContainer* container = ctx.hasContainer() ? &ctx.container() : nullptr;
  // A press reaches the chart of the stock shown when it is pressed.
  Gtk::Widget* timeframes = ui::viewRegion(
      ctx,
      [of](ui::BuildContext& c) {
        return shownTimeframe(c.watch(candleChartProvider(c.watch(*of))));
      },
      [container, of](const CandleTimeframe& selected) -> Gtk::Widget* {
        Gtk::Widget* control = DeskSegmented<CandleTimeframe>{
            .values = {kQuickViewTimeframes.begin(), kQuickViewTimeframes.end()},
            .selected = selected,
            .labelOf = [](const CandleTimeframe& t) { return label(t); },
            .onChanged =
                [container, of](const CandleTimeframe& t) {
                  if (container != nullptr)
                    container->notifier(candleChartProvider(of->value())).selectTimeframe(t);
                },
            .dense = true}
                                   .build();
        control->set_halign(Gtk::ALIGN_START);
        return control;
      });
  Gtk::Widget* content = ui::viewRegion(
      ctx,
      [of](ui::BuildContext& c) {
        QuickChartFrame f{.symbol = c.watch(*of)};
        const CandleChartState& chart = c.watch(candleChartProvider(f.symbol));
        f.timeframe = shownTimeframe(chart);
        // As the stock page's chart reads the same state: a failed load is an error with
        // Retry, never an empty chart.
        if (chart.isLoading && !chart.hasData()) {
          // Having bars outranks both flags: a reload or a failed refresh over bars already loaded
          // falls through to the last branch and leaves them on screen.
          f.kind = QuickChartFrame::Kind::loading;
        } else if (chart.error && !chart.hasData()) {
          f.kind = QuickChartFrame::Kind::failed;
        } else if (!chart.hasData()) {
          f.kind = QuickChartFrame::Kind::empty;
        } else {
          f.kind = QuickChartFrame::Kind::bars;
          f.seriesLabel = chart.series.label;
        }
        return f;
      },
      [ctx, container](const QuickChartFrame& f) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        // Copied, since the retry callback runs after the frame passed in here may be gone.
        const std::string symbol = f.symbol;
        if (f.kind == QuickChartFrame::Kind::loading) {
          auto* spinner = ui::spinner(18, std::nullopt, 2);
          return ui::named(ui::center(spinner), "quick-view-chart-loading");
        }
        if (f.kind == QuickChartFrame::Kind::failed) {
          return ui::named(
              DeskError{.onRetry =
                            [container, symbol] {
                              if (container != nullptr)
                                container->notifier(candleChartProvider(symbol)).refresh();
                            },
                        .compact = true}
                  .build(),
              "quick-view-chart-error");
        }
        if (f.kind == QuickChartFrame::Kind::empty) {
          return ui::center(ui::text("No chart data", DeskText::caption(p)));
        }
        // The captured context is const inside this lambda and memoryOf needs one it can change,
        // hence the copy.
        ui::BuildContext c = ctx;
        // The height of 196 stays within the well's 210, and the memory brings back the window
        // this symbol last had.
        const CandleVolumeChartOptions shape{.intraday = isIntraday(f.timeframe),
                                             .height = 196,
                                             .showControls = false,
                                             .initialBars = 60,
                                             .key = "candle_" + symbol + "_" + f.seriesLabel,
                                             .memory = memoryOf(c, symbol)};
        // Everything but the bars is fixed here, so creating and updating the chart use the same
        // options and differ only in the series.
        auto withBars = [shape](const CandleSeries& series) {
          CandleVolumeChartOptions o = shape;
          o.series = series;
          return o;
        };
        Gtk::Widget* candles = ui::viewRegion(
            ctx,
            [symbol](ui::BuildContext& c) { return c.watch(candleChartProvider(symbol)).series; },
            [withBars](const CandleSeries& series) {
              return CandleVolumeChart::create(withBars(series))->widget();
            },
            [withBars](Gtk::Widget& shown, const CandleSeries& series) {
              // Hands the new bars to the chart already shown. The answer is false when no chart
              // stands behind the widget or the chart turns the update down.
              CandleVolumeChart* chart = CandleVolumeChart::around(&shown);
              return chart != nullptr && chart->update(withBars(series));
            });
        Gtk::Widget* padded =
            ui::padding(ui::named(candles, "quick-view-chart"), Insets::only(6, 0, 0, 0));
        padded->set_valign(Gtk::ALIGN_START);
        return padded;
      });
  // The regions above captured their own copies of the observable, so the last user may take it by
  // move.
  return ui::column({timeframes, ui::gap(8), well(content), liveTicks(ctx, std::move(of))});
}

void installDeskQuickViewChart() {
  DeskStockInspectorHooks::instance().chart = deskQuickViewChart;
}

}  // namespace veltaro
