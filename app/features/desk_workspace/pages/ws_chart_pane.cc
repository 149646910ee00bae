#include "app/features/desk_workspace/pages/ws_chart_pane.h"

#include <glibmm/main.h>
#include <gtkmm/eventbox.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"
#include "app/features/desk_workspace/widgets/ws_popover.h"
#include "app/features/desk_workspace/widgets/ws_search_list.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/home_index_line_chart.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// What a chart pane shows of its record, its stock or index and its width.
struct WsChartFacts {
  WsPane pane;
  bool linked = true;
  bool index = false;
  std::string title;
  std::string tip;
  std::optional<double> price;
  std::optional<double> change;
  std::optional<double> previousClose;
  WsChartHeader header;
  WsCandleKey key;
};

const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> none;
  const IndexListPtr* list = state.data();
  return list != nullptr && *list ? **list : none;
}

// Watches what the pane shows: the book, the index lists and, for a stock, its live record.
std::optional<WsChartFacts> chartFacts(ui::BuildContext& c, const std::string& paneId, int width) {
  const Workspace& w = c.watch(deskWorkspaceProvider).active();
  const WsPane* found = nullptr;
  for (const auto& pane : w.panes) {
    if (pane.id == paneId) found = &pane;
  }
  if (found == nullptr) return std::nullopt;
  WsChartFacts f;
  f.pane = *found;
  f.linked = w.linked;
  const auto index = wsIndexFor(listOf(c.watch(marketIndicesProvider)),
                                listOf(c.watch(sectorsProvider)), f.pane.symbol);
  f.index = index.has_value();
  f.title = index ? wsIndexName(*index) : f.pane.symbol;
  if (index) {
    if (index->currentValue > 0) f.price = index->currentValue;
    f.change = index->perChange;
    if (index->previousClose > 0) f.previousClose = index->previousClose;
  } else if (const auto& stock = c.watch(deskLiveStockProvider(f.pane.symbol))) {
    if (stock->ltp > 0) f.price = stock->ltp;
    f.change = stock->changePercent;
    if (stock->previousClose > 0) f.previousClose = stock->previousClose;
    f.tip = stock->companyName.empty() ? stock->securityName : stock->companyName;
  }
  f.header = wsChartHeader(width, f.price.has_value(), f.change.has_value());
  f.key = {f.pane.symbol, static_cast<CandleTimeframe>(static_cast<int>(f.pane.timeframe))};
  return f;
}

// The symbol button: what its picker and tooltip need.
struct WsSymbolView {
  std::string title;
  std::string tip;
  WsLink link = WsLink::none;
  bool linked = true;
  bool operator==(const WsSymbolView&) const = default;
};

// The price and change of the header, shown in place as they move.
struct WsFiguresView {
  bool shown = false;  // the pane is wide enough
  std::optional<double> price;
  bool pill = false;
  std::optional<double> change;
  bool operator==(const WsFiguresView&) const = default;
};

class WsFigures : public Gtk::Box {
 public:
  explicit WsFigures(const WsFiguresView& v) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), shown_(v) {
    const auto& p = DeskPalette::of();
    if (v.shown) {
      if (v.price) {
        price_ = ui::figureText(DeskFormat::price(*v.price), DeskText::number(p));
        pack_start(*price_, false, false);
      } else {
        pack_start(*DeskSkeleton{.width = 80, .height = 14, .radius = 6}.build(), false, false);
      }
      if (v.pill) {
        pack_start(*ui::gap(7), false, false);
        pill_ = DeskChangePill{.value = v.change, .showArrow = true, .compact = true}.build();
        pack_start(*pill_, false, false);
      }
    }
    show();
  }
  // Shows new figures on the widgets shown; false when they need others (a price where the
  // placeholder was, a pill coming or going).
  bool display(const WsFiguresView& v) {
    if (v.shown != shown_.shown || v.price.has_value() != shown_.price.has_value() ||
        v.pill != shown_.pill) {
      return false;
    }
    if (v.price) {
      auto* figure = dynamic_cast<ui::FigureLabel*>(price_);
      if (figure == nullptr) return false;
      figure->setText(DeskFormat::price(*v.price));
    }
    if (pill_ != nullptr &&
        !DeskChangePill{.value = v.change, .showArrow = true, .compact = true}.update(*pill_)) {
      return false;
    }
    shown_ = v;
    return true;
  }

 private:
  WsFiguresView shown_;
  Gtk::Widget* price_ = nullptr;
  Gtk::Widget* pill_ = nullptr;
};

// The timeframe control, style switch, link button and menu.
struct WsChartControlsView {
  std::string symbol;
  ChartTimeframe timeframe = ChartTimeframe::oneDay;
  ChartStyle style = ChartStyle::candle;
  WsLink link = WsLink::none;
  bool linked = true;
  bool compact = false;
  bool index = false;
  bool operator==(const WsChartControlsView&) const = default;
};

// What the body shows: a state of the load, the closes of a line or the bars of candles.
struct WsChartBodyView {
  enum class Kind { wait, loading, error, empty, line, candle };
  Kind kind = Kind::wait;
  WsCandleKey key;
  std::string chartKey;     // another symbol or timeframe builds the chart afresh
  HomeLineChartInput line;  // the closes, their times and colour
  CandleSeries series;
  bool controls = false;
  int initialBars = 50;
  bool operator==(const WsChartBodyView&) const = default;
};

// The body shown: the chart it holds takes new bars and sizes in place, a line its new closes.
class WsChartBody : public Gtk::Box {
 public:
  WsChartBody(const WsChartBodyView& v, Gtk::Widget* content, CandleVolumeChart* chart,
              HomeIndexLineChart* line)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        kind_(v.kind),
        chartKey_(v.chartKey),
        chart_(chart),
        line_(line) {
    pack_start(*content, true, true);
    show();
  }
  // False when the new view needs another widget (another state, symbol or timeframe).
  bool display(const WsChartBodyView& v, CandleVolumeChartOptions options) {
    if (v.kind != kind_ || v.chartKey != chartKey_) return false;
    if (kind_ == WsChartBodyView::Kind::candle) {
      return chart_ != nullptr && chart_->update(std::move(options));
    }
    if (kind_ != WsChartBodyView::Kind::line || line_ == nullptr) return false;
    // A live tick moves or adds the last point; the hover stays.
    line_->showLive(v.line);
    return true;
  }

 private:
  WsChartBodyView::Kind kind_;
  std::string chartKey_;
  CandleVolumeChart* chart_;
  HomeIndexLineChart* line_;
};

CandleVolumeChartOptions candleOptions(const WsChartBodyView& v,
                                       std::shared_ptr<CandleChartMemory> memory) {
  CandleVolumeChartOptions o;
  o.series = v.series;
  o.intraday = isIntraday(v.key.timeframe);
  o.showControls = v.controls;
  // The chart fills the body (less its insets and the controls): a height worked out from the
  // body's own size would ask the body for it, and a body a pixel or two off would build again
  // and again around the size where the controls come and go.
  o.height = static_cast<int>(kWsChartMinHeight);
  o.fill = true;
  o.initialBars = v.initialBars;
  o.key = v.chartKey;
  o.memory = std::move(memory);
  return o;
}

WsChartBody* chartBody(const WsChartBodyView& v, std::shared_ptr<CandleChartMemory> memory,
                       std::function<void()> retry) {
  using Kind = WsChartBodyView::Kind;
  Gtk::Widget* content = nullptr;
  CandleVolumeChart* chart = nullptr;
  HomeIndexLineChart* line = nullptr;
  switch (v.kind) {
    case Kind::wait:
      content = ui::spacer();
      break;
    case Kind::loading: {
      // A block filling the body, whatever the pane's height.
      Gtk::Widget* block = DeskSkeleton{.radius = 8}.build();
      block->set_vexpand(true);
      block->set_valign(Gtk::ALIGN_FILL);
      content = ui::padding(block, Insets::only(0, 0, 6, 0));
      break;
    }
    case Kind::error:
      content = ui::center(DeskError{.onRetry = std::move(retry), .compact = true}.build());
      break;
    case Kind::empty:
      content = ui::center(
          DeskEmpty{.icon = "chart-line", .title = "No chart data", .compact = true}.build());
      break;
    case Kind::line: {
      // The home's line chart: price grid and axis, times below, the previous close on one
      // day, and a crosshair with a tooltip under the mouse.
      line = Gtk::make_managed<HomeIndexLineChart>(v.line);
      line->set_name(v.chartKey);
      line->set_vexpand(true);
      line->show();
      content = ui::padding(line, Insets::only(8, 4, 6, 10));
      break;
    }
    case Kind::candle:
      chart = CandleVolumeChart::create(candleOptions(v, std::move(memory)));
      content = ui::padding(chart->widget(), Insets::only(8, 10, 4, 10));
      break;
  }
  return Gtk::make_managed<WsChartBody>(v, content, chart, line);
}

// Live prices of the stock, or values of the index, fold into the last bar of the pane's candles
// while the market is open. Listened to once per symbol and timeframe of the pane, not per build.
struct WsPaneTicks {
  WsCandleKey key;
  bool index = false;
  std::vector<ProviderSubscription> subscriptions;
};

void followTicks(ProviderContainer* pc, std::shared_ptr<WsPaneTicks>& slot, const WsCandleKey& key,
                 bool index) {
  if (slot && slot->key == key && slot->index == index) return;
  slot = std::make_shared<WsPaneTicks>(WsPaneTicks{key, index, {}});
  auto tick = [pc, key](double price) {
    // Only candles some pane still shows: a tick never makes (and loads) them again.
    if (price <= 0 || !pc->exists(wsCandlesProvider(key))) return;
    if (!isMarketOpen(pc->read(marketSummaryStreamProvider))) return;
    pc->notifier(wsCandlesProvider(key))
        .onLiveTick(LiveTick{
            price, std::chrono::time_point_cast<std::chrono::milliseconds>(CandleClock::now())});
  };
  if (!index) {
    slot->subscriptions.push_back(
        pc->listen(deskLiveStockProvider(key.symbol), [tick](const std::optional<StockModel>& s) {
          if (s) tick(s->ltp);
        }));
    return;
  }
  auto indexTick = [pc, tick, symbol = key.symbol](const auto&) {
    if (auto i = wsIndexFor(listOf(pc->read(marketIndicesProvider)),
                            listOf(pc->read(sectorsProvider)), symbol)) {
      tick(i->currentValue);
    }
  };
  slot->subscriptions.push_back(pc->listen(marketIndicesProvider, indexTick));
  slot->subscriptions.push_back(pc->listen(sectorsProvider, indexTick));
}

// The symbol picker of a chart pane: stocks and indices by the query; a pick hands the chosen
// stock symbol or index key to `onPick`.
struct WsSymbolPicker {
  std::function<void(const std::string& symbol)> onPick;
  Gtk::Widget* build(ProviderContainer* pc) const;
};

// A pick in a chart pane's picker: closes the popover, sets the pane's symbol and, while the
// workspace links its panes, its link group's.
void pickPaneSymbol(ProviderContainer* pc, const std::string& paneId, WsPopoverController& pop,
                    const std::string& symbol) {
  pop.close();
  const Workspace& w = pc->read(deskWorkspaceProvider).active();
  std::optional<WsPane> pane;
  for (const auto& p : w.panes) {
    if (p.id == paneId) pane = p;
  }
  if (!pane) return;
  const bool linked = w.linked;
  DeskWorkspaceNotifier& store = pc->notifier(deskWorkspaceProvider);
  store.updatePane(paneId,
                   [symbol](const WsPane& old) { return old.copyWith({.symbol = symbol}); });
  if (linked) store.publish(pane->link, symbol);
}

Gtk::Widget* WsSymbolPicker::build(ProviderContainer* pc) const {
  std::vector<MarketIndexModel> all = listOf(pc->read(marketIndicesProvider));
  const auto& sectors = listOf(pc->read(sectorsProvider));
  all.insert(all.end(), sectors.begin(), sectors.end());
  // The rows of the query last searched: the list's items are positions in it.
  auto rows = std::make_shared<std::vector<WsSymbolRow>>();
  return Gtk::make_managed<WsSearchList>(WsSearchListOptions{
      .hint = "Symbol, company or index",
      .search =
          [pc, all, rows](const std::string& q) {
            std::vector<StockModel> stocks;
            if (const auto* d = pc->read(stockProvider).data(); d && *d) stocks = **d;
            *rows = wsSymbolSearch(all, stocks, q);
            std::vector<WsPickEntry> entries;
            for (std::size_t i = 0; i < rows->size(); ++i) {
              const auto& r = (*rows)[i];
              entries.push_back(r.choice ? WsPickEntry{.item = static_cast<int>(i)}
                                         : WsPickEntry{.header = r.header});
            }
            return entries;
          },
      .itemBuilder = [rows](int item, bool) -> Gtk::Widget* {
        const auto& pal = DeskPalette::of();
        const WsSymbolChoice& ch = *(*rows)[item].choice;
        Gtk::Widget* label =
            ch.isIndex
                ? ui::expanded(ui::text(ch.name, DeskText::body(pal).medium(), {.maxLines = 1}))
                : ui::expanded(ui::row(
                      {ui::sized(
                           ui::text(ch.symbol, DeskText::title(pal).size(12.5), {.maxLines = 1}),
                           64, -1),
                       ui::gap(6),
                       ui::expanded(ui::text(ch.name, DeskText::label(pal), {.maxLines = 1}))}));
        return ui::padding(ui::row({label, ui::gap(8),
                                    ui::text(DeskFormat::percent(ch.change),
                                             DeskText::numberSmall(pal, pal.change(ch.change)))}),
                           Insets::symmetric(9, 0));
      },
      .onPick = [rows, onPick = onPick](int item) { onPick((*rows)[item].choice->symbol); },
      .rowName = [rows](int item) { return "ws-pick:" + (*rows)[item].choice->symbol; },
      .fieldName = "ws-symbol-search"});
}

}  // namespace

// Live prices of the stock, or values of the index, and the body's size and the chart's window and
// selection, kept while the pane is in the book.
struct WsChartPaneKept {
  std::shared_ptr<WsPaneTicks> ticks;
  std::shared_ptr<ui::Observable<std::pair<int, int>>> bodySize =
      std::make_shared<ui::Observable<std::pair<int, int>>>(std::pair{0, 0});
  std::shared_ptr<CandleChartMemory> memory = std::make_shared<CandleChartMemory>();
};

std::shared_ptr<WsChartPaneKept> wsChartPaneKept() {
  return std::make_shared<WsChartPaneKept>();
}

Gtk::Widget* WsChartPane::build(ui::BuildContext& ctx) const {
  ProviderContainer* pc = &ctx.container();
  const WsPaneContext pane = paneContext;
  const std::string paneId = pane.paneId;
  const WsOverlayFn overlay = pane.overlay;
  auto store = [pc]() -> DeskWorkspaceNotifier& { return pc->notifier(deskWorkspaceProvider); };
  // Each part of the pane follows its own view data: a push changes the figures and the bars in
  // place, and only a change of the pane's record (symbol, timeframe, style, link) builds the
  // parts that show it.
  auto facts = [paneId, width = pane.width](ui::BuildContext& c) {
    return chartFacts(c, paneId, c.watch(*width));
  };
  auto* symbolPart = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsSymbolView{};
        return WsSymbolView{f->title, f->tip, f->pane.link, f->linked};
      },
      [pc, paneId, overlay](const WsSymbolView& v) -> Gtk::Widget* {
        const auto& p = DeskPalette::of();
        auto pop = std::make_shared<WsPopoverController>();
        auto* button = Gtk::make_managed<DeskHover>(
            ui::row({ui::text(v.title, DeskText::title(p), {.maxLines = 1}), ui::gap(3),
                     ui::icon("chevron-down", 13, p.textMuted)}),
            DeskHoverOptions{.onTap = [pop] { pop->toggle(); },
                             .borderRadius = 8,
                             .padding = Insets::symmetric(6, 0),
                             .tooltip = v.tip,
                             .name = "ws-symbol:" + paneId});
        button->show();
        return wsPopover(
            pop, button,
            [pc, paneId, pop] {
              return WsSymbolPicker{[pc, paneId, pop](const std::string& symbol) {
                       pickPaneSymbol(pc, paneId, *pop, symbol);
                     }}
                  .build(pc);
            },
            {.width = 320, .maxHeight = 460}, overlay);
      });
  auto* figures = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsFiguresView{};
        return WsFiguresView{f->header.price, f->price, f->header.pill, f->change};
      },
      [](const WsFiguresView& v) { return Gtk::make_managed<WsFigures>(v); },
      [](WsFigures& shown, const WsFiguresView& v) { return shown.display(v); });
  auto* controls = ui::viewRegion(
      ctx,
      [facts](ui::BuildContext& c) {
        const auto f = facts(c);
        if (!f) return WsChartControlsView{};
        return WsChartControlsView{f->pane.symbol, f->pane.timeframe, f->pane.style, f->pane.link,
                                   f->linked,      f->header.compact, f->index};
      },
      [store, pane, paneId, overlay](const WsChartControlsView& v) -> Gtk::Widget* {
        std::vector<Gtk::Widget*> head;
        auto setTf = [store, paneId](const ChartTimeframe& t) {
          store().updatePane(paneId,
                             [t](const WsPane& old) { return old.copyWith({.timeframe = t}); });
        };
        std::vector<ChartTimeframe> tfs(kChartTimeframes.begin(), kChartTimeframes.end());
        if (v.compact) {
          std::vector<DeskOption<ChartTimeframe>> options;
          for (auto t : tfs) options.push_back({.value = t, .label = label(t)});
          head.push_back(DeskDropdown<ChartTimeframe>{
              .options = options, .selected = v.timeframe, .onChanged = setTf}
                             .build());
        } else {
          head.push_back(DeskSegmented<ChartTimeframe>{
              .values = tfs,
              .selected = v.timeframe,
              .labelOf = [](const ChartTimeframe& t) { return std::string(label(t)); },
              .onChanged = setTf}
                             .build());
        }
        head.push_back(ui::gap(4));
        const bool line = v.style == ChartStyle::line;
        head.push_back(WsHeaderButton{
            .icon = line ? "chart-candlestick" : "chart-line",
            .tooltip = line ? "Candles" : "Line",
            .onTap = [store, paneId, line] {
              store().updatePane(paneId, [line](const WsPane& old) {
                return old.copyWith({.style = line ? ChartStyle::candle : ChartStyle::line});
              });
            }}.build());
        if (v.linked) {
          head.push_back(WsLinkButton{
              .link = v.link,
              .onChanged = [store, paneId](WsLink l) { store().setPaneLink(paneId, l); },
              .paneId = paneId,
              .overlay = overlay}
                             .build());
        }
        head.push_back(WsPaneMenuButton{
            .items =
                [store, pane, index = v.index, symbol = v.symbol](std::function<void()> close) {
                  // Read when the menu opens: maximizing rebuilds the content, not these controls.
                  const bool isMax = pane.maximized && pane.maximized();
                  auto then = [close](std::function<void()> act) {
                    return wsMenuAction(close, act);
                  };
                  std::vector<std::optional<WsMenuItem>> entries;
                  if (!index) {
                    entries.push_back(WsMenuItem{.label = "Open stock",
                                                 .icon = "external-link",
                                                 .onTap = then([symbol] {
                                                   StockDetailRoute route;
                                                   route.symbol = symbol;
                                                   router().push(route.location());
                                                 })});
                  }
                  entries.push_back(WsMenuItem{.label = isMax ? "Restore" : "Maximize",
                                               .icon = isMax ? "minimize-2" : "maximize-2",
                                               .onTap = then(pane.onToggleMaximize)});
                  entries.push_back(std::nullopt);
                  entries.push_back(WsMenuItem{
                      .label = "Clear pane", .icon = "x", .onTap = then([store, id = pane.paneId] {
                                                            store().clearPane(id);
                                                          })});
                  return entries;
                },
            .name = "ws-more:" + paneId,
            .overlay = overlay}
                           .build());
        return ui::row(head);
      });
  auto bodySize = kept->bodySize;
  auto memory = kept->memory;
  auto* body = ui::viewRegion(
      ctx,
      [pc, kept = kept, facts, bodySize](ui::BuildContext& c) {
        WsChartBodyView v;
        const auto f = facts(c);
        if (!f) return v;
        followTicks(pc, kept->ticks, f->key, f->index);
        const auto [width, height] = c.watch(*bodySize);
        const CandleChartState& state = c.watch(wsCandlesProvider(f->key));
        const auto& bars = state.series.candles;
        v.key = f->key;
        using Kind = WsChartBodyView::Kind;
        if (state.isLoading && bars.empty()) {
          v.kind = Kind::loading;
        } else if (state.error && bars.empty()) {
          v.kind = Kind::error;
        } else if (bars.empty()) {
          v.kind = Kind::empty;
        } else if (f->pane.style == ChartStyle::line) {
          v.kind = Kind::line;
          v.chartKey = std::string("ws_line_") + f->pane.symbol + "_" + name(f->pane.timeframe);
          const int trend = wsLineTrend(f->pane.timeframe, f->previousClose, bars.front().close,
                                        bars.back().close);
          const auto& pal = DeskPalette::of();
          v.line.timeframe = f->pane.timeframe;
          v.line.previousClose = f->previousClose;
          v.line.color = trend > 0 ? pal.gain : trend < 0 ? pal.loss : pal.info;
          v.line.values.reserve(bars.size());
          v.line.timesMs.reserve(bars.size());
          for (const auto& bar : bars) {
            v.line.values.push_back(bar.close);
            v.line.timesMs.push_back(bar.time.time_since_epoch().count());
          }
        } else if (height > 0) {
          v.kind = Kind::candle;
          v.chartKey = "ws_candle_" + f->pane.symbol + "_" + label(f->key.timeframe);
          v.series = state.series;
          // The chart fits the body less its insets.
          const WsCandleBody shape = wsCandleBody(width - 20, height - 12);
          v.controls = shape.controls;
          v.initialBars = shape.initialBars;
        }
        return v;
      },
      [pc, memory](const WsChartBodyView& v) {
        return chartBody(v, memory,
                         [pc, key = v.key] { pc->notifier(wsCandlesProvider(key)).load(); });
      },
      [memory](WsChartBody& shown, const WsChartBodyView& v) {
        return shown.display(v, candleOptions(v, memory));
      });
  body->set_vexpand(true);
  // The bars shown stay through a failed reload (the shell's refresh key reloads them), under
  // the stale strip with Retry.
  auto shownKey = std::make_shared<std::optional<WsCandleKey>>();
  auto reload = [pc, shownKey] {
    if (*shownKey && pc->exists(wsCandlesProvider(**shownKey)))
      pc->notifier(wsCandlesProvider(**shownKey)).load();
  };
  Gtk::Widget* stale = deskStaleSlot(
      ctx,
      [facts, shownKey](ui::BuildContext& c) {
        const auto f = facts(c);
        *shownKey = f ? std::optional(f->key) : std::nullopt;
        return f ? candleHealth(c.watch(wsCandlesProvider(f->key))) : RefreshHealth{};
      },
      reload, 4);
  body->signal_size_allocate().connect([body, bodySize](Gtk::Allocation& a) {
    const std::pair<int, int> size{a.get_width(), a.get_height()};
    if (size == bodySize->value()) return;
    Glib::signal_idle().connect_once(
        sigc::track_obj([bodySize, size] { bodySize->set(size); }, *body));
  });
  // As wide as the pane makes it: a header never widens its pane, and a new price lays out the
  // header alone.
  auto* header = ui::widthFromParent(
      ui::row({symbolPart, ui::gap(6), figures, ui::spacer(), ui::gap(8), controls}));
  return WsPaneFrame{
      .paneContext = pane,
      .header = header,
      .body = deskRefreshTarget(
          reload, ui::column({ui::padding(stale, Insets::symmetric(10, 0)), ui::expanded(body)}))}
      .build(ctx);
}

}  // namespace veltaro
