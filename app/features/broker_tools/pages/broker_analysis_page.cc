#include "app/features/broker_tools/pages/broker_analysis_page.h"

#include <any>

#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_intelligence/widgets/bi_segmented_control.h"
#include "app/features/broker_tools/notifiers/acc_dist_filters.h"
#include "app/features/broker_tools/widgets/broker_tool_kit.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/stock_detail/broker/models/broker_formats.h"
#include "app/features/stock_detail/broker/notifiers/stock_broker_notifiers.h"
#include "app/features/stock_detail/broker/widgets/broker_tab_kit.h"

namespace veltaro {

namespace {

struct ListKind {
  const char* choice;
  const char* title;
  const char* empty;
};
constexpr ListKind kLists[] = {{"Top Buyers", "TOP BUYERS", "No buyers found"},
                               {"Top Holders", "TOP HOLDERS", "No holders found"},
                               {"Top Sellers", "TOP SELLERS", "No sellers found"}};

Color toneOf(int tab) {
  return tab == 1 ? AppColors::info() : tab == 2 ? kBrokerRed : kBrokerGreen;
}

// One broker of a list: rank, short name and number, its shares and rupees on the list's side.
Gtk::Widget* brokerRow(const BrokerStockEntry& e, int rank, int tab) {
  const Color tone = toneOf(tab);
  const double qty = tab == 1   ? static_cast<double>(e.qty)
                     : tab == 2 ? static_cast<double>(e.sellQty)
                                : static_cast<double>(e.buyQty);
  const double amount = tab == 1 ? e.amount : tab == 2 ? e.sellAmt : e.buyAmt;
  ui::Children name = {ui::text(shortBrokerName(e.symbol),
                                AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1})};
  if (!e.sector.empty()) {
    name.push_back(ui::text("#" + e.sector, AppTextStyle::text12Regular().textSecondary()));
  }
  Gtk::Widget* card = ui::card(
      ui::row({ui::box(ui::center(
                           ui::text(std::to_string(rank), AppTextStyle::text12Bold().color(tone))),
                       BoxStyle{.color = tone.withOpacityFactor(0.1),
                                .radius = 6,
                                .minWidth = 28,
                                .minHeight = 28}),
               ui::expanded(ui::column(name, {.spacing = 2})),
               ui::column(
                   {ui::text(brokerShares(qty), AppTextStyle::text13SemiBold().color(tone)),
                    ui::text(brokerRupees(amount), AppTextStyle::text12Regular().textSecondary())},
                   {.cross = ui::CrossAxis::end})},
              {.spacing = 10}),
      {.radius = 10,
       .color = AppColors::surface(),
       .padding = Insets::all(12),
       .border = Border{1, AppColors::divider()}});
  if (e.sector.empty()) return card;
  // A broker with a number opens its own stocks (broker focus).
  const std::string number = e.sector;
  return ui::tap(
      card,
      [number] { router().push(std::string(BrokerFavouriteStocksRoute::kPath), std::any(number)); },
      {.tooltip = "See what broker #" + number + " trades", .name = "activity-broker-" + number});
}

}  // namespace

void BrokerAnalysisPage::start(ui::BuildContext& ctx) {
  ctx.container().notifier(accDistDateRangeProvider(view_->timeframe)).ensureLoaded();
}

Gtk::Widget* BrokerAnalysisPage::buildPhone(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View v = c.watch(view_);
    const BrokerAnalysisState& s = c.watch(stockBrokerAnalysisProvider(v.symbol));
    const std::string range = accDistDateRangeText(c.watch(accDistDateRangeProvider(v.timeframe)));
    ProviderContainer* container = &c.container();
    ui::BuildContext* here = &c;
    LifetimeToken alive = c.region()->lifetime();

    Gtk::Widget* stock = pickerTile(
        "candlestick-chart", v.symbol,
        [this, here, alive, container] {
          ui::Haptics::selectionClick();
          SearchScreen::show(*here, [this, alive, container](std::optional<StockModel> picked) {
            if (!alive.alive() || !picked || picked->symbol == view_->symbol) return;
            View next = view_.value();
            next.symbol = picked->symbol;
            view_.set(next);
            container->notifier(stockBrokerAnalysisProvider(next.symbol))
                .setTimeframe(next.timeframe);
          });
        },
        {}, "broker-activity-stock");
    Gtk::Widget* period = timespanPickerTile(
        v.timeframe, alive, true,
        [this, container](AccDistTimeframe picked) {
          View next = view_.value();
          next.timeframe = picked;
          view_.set(next);
          container->notifier(stockBrokerAnalysisProvider(next.symbol)).setTimeframe(picked);
          container->notifier(accDistDateRangeProvider(picked)).ensureLoaded();
        },
        "broker-activity-timespan");
    Gtk::Widget* tabs =
        BISegmentedControl<int>{.options = {0, 1, 2},
                                .selected = v.tabIndex,
                                .label = [](const int& i) { return std::string(kLists[i].choice); },
                                .onChanged =
                                    [this](const int& i) {
                                      View next = view_.value();
                                      next.tabIndex = i;
                                      view_.set(next);
                                    },
                                .thumbColor = toneOf(v.tabIndex),
                                .name = "broker-activity"}
            .build();

    Gtk::Widget* content = nullptr;
    if (s.isLoading) {
      content = ui::center(ui::spinner(28, kBrokerGreen));
    } else if (s.error) {
      content =
          brokerMessage("info", "No data available", *s.error, [container, symbol = v.symbol] {
            container->notifier(stockBrokerAnalysisProvider(symbol)).refresh();
          });
    } else {
      const auto& rows = v.tabIndex == 1   ? s.topHoldingStocks
                         : v.tabIndex == 2 ? s.topSellStocks
                                           : s.topBuyStocks;
      if (rows.empty()) {
        content = brokerMessage("chart-column", kLists[v.tabIndex].empty, "");
      } else {
        const int tab = v.tabIndex;
        content = brokerRankedList(
            kLists[tab].title, rows,
            [tab](const BrokerStockEntry& e, int rank) { return brokerRow(e, rank, tab); });
      }
    }
    return ui::column(
        {customAppBar({.title = "Broker Activity", .subtitle = range}),
         ui::padding(
             ui::column(
                 {ui::row({ui::expanded(stock), ui::sized(period, 200, -1)}, {.spacing = 8}), tabs},
                 {.spacing = 8}),
             Insets::symmetric(12, 8)),
         ui::expanded(content)});
  });
}

}  // namespace veltaro
