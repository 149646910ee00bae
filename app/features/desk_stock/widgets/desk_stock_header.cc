#include "app/features/desk_stock/widgets/desk_stock_header.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/ai_watchlist/widgets/stock_inspector_actions.h"
#include "app/features/desk_market/kit/home_rules.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_quick_view.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/widgets/sheets/pv3_transaction_sheet.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

Gtk::Widget* identity(const StockModel& stock, Gtk::Widget* trailing) {
  const DeskPalette& p = DeskPalette::of();
  std::string upper = stock.symbol;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  ui::Children line{ui::named(ui::text(upper, DeskText::display(p).size(22)), "desk-stock-symbol"),
                    ui::gap(10)};
  if (!stock.sectorName.empty()) {
    line.push_back(DeskMetaChip{.label = deskSectorName(stock.sectorName)}.build());
  }
  if (!deskStockTradable(stock)) {
    line.push_back(ui::gap(6));
    line.push_back(DeskMetaChip{.label = "Not tradable", .color = p.loss}.build());
  }
  Gtk::Widget* names =
      ui::column({ui::row(line), ui::gap(3),
                  ui::text(deskStockName(stock), DeskText::bodyMuted(p), {.maxLines = 1})});
  return ui::row({DeskSymbolBadge{.symbol = stock.symbol, .size = 42}.build(), ui::gap(14),
                  ui::expanded(names), ui::gap(16), trailing});
}

Gtk::Widget* priceBlock(ui::BuildContext& ctx, const StockModel& stock) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<MarketSummary>& summary = ctx.watch(marketSummaryStreamProvider);
  const AppState<IndexListPtr>& indices = ctx.watch(marketIndicesProvider);
  const IndexListPtr* list = indices.data();
  const HomeFreshness fresh =
      homeMarketFreshness(summary, list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
  std::string label = fresh.label.value_or("");
  if (!fresh.isOpen && !DeskFormat::dataDate(stock.businessDate).empty()) {
    label = DeskFormat::dataDate(stock.businessDate);
  }
  const Color changeColor = stock.change > 0 ? p.gain : stock.change < 0 ? p.loss : p.neutral;
  std::string signedChange = DeskFormat::signedValue(stock.change);
  if (stock.change == 0) signedChange = DeskFormat::price(0);
  Gtk::Widget* price = ui::row(
      {ui::named(ui::text(DeskFormat::price(stock.ltp), DeskText::numberHero(p)), "desk-stock-ltp"),
       ui::gap(12), ui::text(signedChange, DeskText::number(p, changeColor).size(16)), ui::gap(8),
       DeskChangePill{.value = stock.changePercent, .showArrow = true, .compact = false}.build()},
      {.cross = ui::CrossAxis::end});
  Gtk::Widget* freshness =
      summary ? ui::named(DeskFreshness{.live = fresh.isOpen, .label = label}.build(),
                          "desk-stock-freshness")
              : DeskSkeleton{.width = 104, .height = 21, .radius = 11}.build();
  freshness->set_halign(Gtk::ALIGN_START);
  return ui::column({price, ui::gap(6), freshness}, {.cross = ui::CrossAxis::start});
}

Gtk::Widget* quickStats(const StockModel& stock) {
  const std::vector<std::pair<std::string, std::string>> stats = {
      {"Open", DeskFormat::price(stock.openPrice)},
      {"High", DeskFormat::price(stock.highPrice)},
      {"Low", DeskFormat::price(stock.lowPrice)},
      {"Prev close", DeskFormat::price(stock.previousClose)},
      {"Vol", DeskFormat::whole(static_cast<double>(stock.totalTradeQuantity))},
      {"Turnover", DeskFormat::rupees(stock.totalTradeValue)},
  };
  ui::Children cells;
  for (const auto& [label, value] : stats) {
    cells.push_back(ui::expanded(DeskStat{.label = label, .value = value}.build()));
    cells.push_back(ui::gap(12));
  }
  auto* row = ui::row(cells);
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(false);
  if (deskShowsYearRange(stock)) {
    Gtk::Widget* range = DeskRangeBar{.label = "52W range",
                                      .low = *stock.fiftyTwoWeekLow,
                                      .high = *stock.fiftyTwoWeekHigh,
                                      .value = stock.ltp}
                             .build();
    auto* sized = ui::sized(range, 190, -1);
    // 0.22 of the row, kept between 150 and 230 px.
    sized->signal_size_allocate().connect([sized](Gtk::Allocation&) {});
    return ui::row({ui::expanded(row), ui::gap(8), sized});
  }
  return row;
}

Gtk::Widget* actions(ui::BuildContext& ctx, const StockModel& stock, bool compact, bool narrow) {
  const DeskPalette& p = DeskPalette::of();
  auto& hooks = DeskStockInspectorHooks::instance();
  std::string upper = stock.symbol;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  auto* container = &ctx.container();
  const std::string name = deskStockName(stock);
  const std::string symbol = stock.symbol;
  const double ltp = stock.ltp;
  ui::Children row;
  if (hooks.onWatchlist && hooks.toggleWatchlist) {
    const bool saved = hooks.onWatchlist(ctx, upper);
    auto holder = std::make_shared<Gtk::Widget*>(nullptr);
    auto toggle = [container, holder, name, symbol] {
      if (auto& fn = DeskStockInspectorHooks::instance().toggleWatchlist) {
        fn(*container, *holder, name, symbol);
      }
    };
    Gtk::Widget* button =
        narrow
            ? DeskIconButton{.icon = "star",
                             .onPressed = toggle,
                             .tooltip = saved ? "Remove from watchlist" : "Add to watchlist",
                             .size = 33,
                             .iconSize = 16,
                             .color = saved ? std::optional(DeskPalette::brandGreen) : std::nullopt,
                             .active = saved}
                  .build()
            : DeskButton{.label = saved ? "In watchlist" : "Watchlist",
                         .onPressed = toggle,
                         .icon = "star",
                         .color = saved ? std::optional(DeskPalette::brandGreen) : std::nullopt}
                  .build();
    *holder = button;
    row.push_back(button);
    row.push_back(ui::gap(8));
  }
  auto holder = std::make_shared<Gtk::Widget*>(nullptr);
  auto alert = [container, holder, name, symbol, ltp] {
    deskOpenPriceAlert(*container, *holder, name, symbol, ltp);
  };
  ui::BuildContext kept = ctx;
  auto portfolio = [kept, symbol]() mutable { deskAddToPortfolio(kept, symbol); };
  if (compact) {
    Gtk::Widget* a = DeskIconButton{.icon = "bell-plus",
                                    .onPressed = alert,
                                    .tooltip = "Set alert",
                                    .size = 33,
                                    .iconSize = 16}
                         .build();
    *holder = a;
    row.push_back(a);
    row.push_back(ui::gap(4));
    row.push_back(DeskIconButton{.icon = "briefcase",
                                 .onPressed = portfolio,
                                 .tooltip = "Add to portfolio",
                                 .size = 33,
                                 .iconSize = 16}
                      .build());
  } else {
    Gtk::Widget* a =
        DeskButton{.label = "Set alert", .onPressed = alert, .icon = "bell-plus"}.build();
    *holder = a;
    row.push_back(a);
    row.push_back(ui::gap(8));
    row.push_back(
        DeskButton{.label = "Add to portfolio", .onPressed = portfolio, .icon = "briefcase"}
            .build());
  }
  row.push_back(ui::gap(8));
  row.push_back(DeskButton{
      .label = narrow ? "Chart" : "Advanced chart",
      .onPressed = [symbol] { router().push(AdvanceChartRoute{.symbol = symbol}.location()); },
      .icon = "chart-candlestick",
      .primary = true}
                    .build());
  (void)p;
  return ui::row(row);
}

}  // namespace

Gtk::Widget* deskStockHeader(ui::BuildContext& ctx, const std::string& symbol) {
  auto band = std::make_shared<ui::Observable<DeskHeaderLayout>>(DeskHeaderLayout{.wide = true});
  Gtk::Widget* content = ui::consumer(ctx, [symbol, band](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::optional<StockModel> stock = watchDeskStock(c, symbol);
    if (!stock) return ui::gap(0);
    const DeskHeaderLayout layout = c.watch(*band);
    if (layout.wide) {
      Gtk::Widget* hairline =
          ui::box(ui::sized(ui::gap(0), 1, 48), BoxStyle{.color = p.hairline()});
      return ui::column({identity(*stock, actions(c, *stock, false, false)), ui::gap(16),
                         ui::row({priceBlock(c, *stock), ui::gap(28), hairline, ui::gap(24),
                                  ui::expanded(quickStats(*stock))})});
    }
    Gtk::Widget* trailing =
        ui::row({priceBlock(c, *stock), ui::gap(20), actions(c, *stock, true, layout.narrow)});
    return ui::column({identity(*stock, trailing), ui::gap(16), quickStats(*stock)});
  });
  Gtk::Widget* padded = ui::padding(content, Insets::only(18, 24, 16, 24));
  padded->signal_size_allocate().connect(sigc::track_obj(
      [band](Gtk::Allocation& a) {
        if (a.get_width() <= 1) return;
        band->set(deskHeaderLayout(a.get_width() - 48));
      },
      *padded));
  // The band outlives no widget: the region and the handler keep it.
  g_object_set_data_full(
      G_OBJECT(padded->gobj()), "vx-desk-header-band",
      new std::shared_ptr<ui::Observable<DeskHeaderLayout>>(band), [](gpointer d) {
        delete static_cast<std::shared_ptr<ui::Observable<DeskHeaderLayout>>*>(d);
      });
  return ui::named(ui::box(padded, BoxStyle{.color = DeskPalette::of().surface}),
                   "desk-stock-header");
}

void deskAddToPortfolio(ui::BuildContext& ctx, const std::string& symbol) {
  ProviderContainer& container = ctx.container();
  if (container.read(portfolioStyleProvider) != PortfolioStyle::fresh) {
    openPortfolio(container);
    return;
  }
  const LifetimeToken alive = ctx.lifetime();
  auto finished = std::make_shared<bool>(false);
  auto subscription = std::make_shared<std::optional<ProviderSubscription>>();
  auto timer = std::make_shared<Timer>(TimerSource::app());
  ui::BuildContext kept = ctx;
  auto go = [kept, symbol, alive, finished, subscription, timer]() mutable {
    if (*finished) return;
    *finished = true;
    timer->cancel();
    subscription->reset();
    if (!alive.alive()) return;
    ProviderContainer& c = kept.container();
    const std::optional<Portfolio>& active = c.read(activePortfolioProvider);
    if (active) {
      Pv3TransactionSheet::show(kept, active->id, symbol);
    } else {
      openPortfolio(c);
    }
  };
  if (!container.read(portfolioListProvider).waiting) {
    go();
    return;
  }
  *subscription =
      container.listen(portfolioListProvider, [go](const LiveList<Portfolio>& list) mutable {
        if (!list.waiting) postToMainLoop(go);
      });
  timer->start(std::chrono::seconds(6), go);
}

}  // namespace veltaro
