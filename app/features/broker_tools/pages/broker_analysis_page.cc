#include "app/features/broker_tools/pages/broker_analysis_page.h"

#include <any>

#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_tools/pages/desk_broker_flow_view.h"
#include "app/features/broker_tools/widgets/broker_entry_card.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/market/widgets/stock_search_sheet.h"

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

// One broker of a list; a tap opens its sheet, whose button (for a broker with a number) opens
// that broker's own stocks.
Gtk::Widget* brokerRow(ui::BuildContext* ctx, const std::string& symbol,
                       const std::vector<BrokerStockEntry>& rows, const BrokerStockEntry& e,
                       int rank, int tab) {
  const std::optional<std::string> tag =
      e.sector.empty() ? std::nullopt : std::optional<std::string>("#" + e.sector);
  const std::string title = shortBrokerName(e.symbol);
  return BrokerEntryCard{.entry = e,
                         .flow = brokerFlowOfTab(tab),
                         .rank = rank,
                         .title = title,
                         .tag = tag,
                         .rows = rows,
                         .onTap =
                             [ctx, symbol, rows, e, rank, tab, title, tag] {
                               std::optional<std::string> action;
                               if (!e.sector.empty())
                                 action = "See what broker #" + e.sector + " trades";
                               const std::string number = e.sector;
                               showBrokerEntrySheet(
                                   *ctx, action, symbol, e, brokerFlowOfTab(tab), rows,
                                   [number] {
                                     router().push(std::string(BrokerFavouriteStocksRoute::kPath),
                                                   std::any(number));
                                   },
                                   rank, title, tag);
                             },
                         .name = e.sector.empty() ? "activity-broker-row-" + std::to_string(rank)
                                                  : "activity-broker-" + e.sector}
      .build();
}

}  // namespace

void BrokerAnalysisPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ctx.container().notifier(accDistDateRangeProvider(view_->timeframe)).ensureLoaded();
}

void BrokerAnalysisPage::deskSetTab(int tab) {
  if (tab == view_->tabIndex) return;
  View next = view_.value();
  next.tabIndex = tab;
  view_.set(next);
}

void BrokerAnalysisPage::deskPickTimeframe(AccDistTimeframe timeframe) {
  if (timeframe == view_->timeframe || container_ == nullptr) return;
  View next = view_.value();
  next.timeframe = timeframe;
  view_.set(next);
  container_->notifier(stockBrokerAnalysisProvider(next.symbol)).setTimeframe(timeframe);
  container_->notifier(accDistDateRangeProvider(timeframe)).ensureLoaded();
}

void BrokerAnalysisPage::deskPickStock(const std::string& symbol) {
  if (symbol == view_->symbol || container_ == nullptr) return;
  View next = view_.value();
  next.symbol = symbol;
  view_.set(next);
  container_->notifier(stockBrokerAnalysisProvider(symbol)).setTimeframe(next.timeframe);
}

DeskBrokerFlowTool BrokerAnalysisPage::deskTool() {
  static const char* const kWords[] = {"buyers", "holders", "sellers"};
  const View v = view_.value();
  if (container_ == nullptr) return {.title = "Broker Activity"};
  const BrokerAnalysisState& s = container_->read(stockBrokerAnalysisProvider(v.symbol));
  const bool loaded = !s.isLoading && !s.error;
  DeskBrokerLists lists =
      deskBrokerLists("Broker Activity", "users",
                      deskPeriodDates(container_, v.timeframe).value_or(""), s, v.tabIndex, loaded);
  DeskBrokerFlowTool& tool = lists.tool;
  tool.sections = {
      {.kind = DeskPaneSectionSpec::Kind::stock,
       .title = "Stock",
       .pickedSymbol = v.symbol,
       .onPickStock = [this](const std::string& symbol) { deskPickStock(symbol); }},
      {.kind = DeskPaneSectionSpec::Kind::options,
       .title = "Show",
       .options = {{"Top buyers", 0, lists.counts[0]},
                   {"Top holders", 1, lists.counts[1]},
                   {"Top sellers", 2, lists.counts[2]}},
       .selected = v.tabIndex,
       .onSelect = [this](int tab) { deskSetTab(tab); }},
      deskTimeframeSection(v.timeframe, [this](AccDistTimeframe t) { deskPickTimeframe(t); })};
  tool.subject = BrokerRowSubject::broker;
  tool.onRefresh = [container = container_, symbol = v.symbol] {
    container->notifier(stockBrokerAnalysisProvider(symbol)).refresh();
  };
  tool.ownerName = v.symbol;
  const std::string word = kWords[v.tabIndex];
  tool.resultsSummary = loaded ? std::to_string(tool.rows.size()) + " " + word : "";
  tool.emptyTitle = "0 " + word;
  tool.asOf = s.lastUpdated;
  tool.periodLabel = std::string(accDistTimeframeLabel(s.timeframe));
  tool.rowActionLabel = [](const BrokerStockEntry& e) -> std::optional<std::string> {
    if (e.sector.empty()) return std::nullopt;
    return "Open broker " + e.sector;
  };
  tool.onRowAction = [](const BrokerStockEntry& e) {
    if (e.sector.empty()) return;
    deskOpenBrokerFocus(e.sector);
  };
  return tool;
}

BrokerAnalysisPage::BrokerAnalysisPage() = default;
BrokerAnalysisPage::~BrokerAnalysisPage() = default;

Gtk::Widget* BrokerAnalysisPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskBrokerFlowView>();
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const View v = c.watch(view_);
    c.watch(stockBrokerAnalysisProvider(v.symbol));
    c.watch(accDistDateRangeProvider(v.timeframe));
    return desk_->build(c, deskTool());
  });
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
          showStockSearchSheet(*here, [this, alive, container](std::optional<StockModel> picked) {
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
                                .name = "broker-activity",
                                .memory = tabThumb_}
            .build();

    const auto& rows = v.tabIndex == 1   ? s.topHoldingStocks
                       : v.tabIndex == 2 ? s.topSellStocks
                                         : s.topBuyStocks;
    Gtk::Widget* content = nullptr;
    if (s.isLoading) {
      content = ui::center(ui::spinner(28, kBrokerGreen));
    } else if (s.error) {
      content =
          brokerMessage("info", "No data available", *s.error, [container, symbol = v.symbol] {
            container->notifier(stockBrokerAnalysisProvider(symbol)).refresh();
          });
    } else {
      if (rows.empty()) {
        content = brokerMessage("chart-column", kLists[v.tabIndex].empty, "");
      } else {
        const int tab = v.tabIndex;
        content = brokerRankedList(
            kLists[tab].title, rows,
            [here, symbol = v.symbol, rows, tab](const BrokerStockEntry& e, int rank) {
              return brokerRow(here, symbol, rows, e, rank, tab);
            });
      }
    }
    std::vector<Gtk::Widget*> actions;
    if (!rows.empty() && !s.isLoading) {
      actions = {ui::tooltip(brandedShareButton("Share", true), "Share"), ui::gap(8)};
    }
    Gtk::Widget* page = ui::column(
        {customAppBar({.title = "Broker Activity", .subtitle = range, .actions = actions}),
         ui::padding(ui::column({twoToOneTiles(stock, period), tabs}, {.spacing = 8}),
                     Insets::symmetric(12, 8)),
         ui::expanded(content)});
    return brokerShareScope(ui::expanded(page),
                            {brokerFlowOfTab(v.tabIndex), BrokerRowSubject::broker, v.symbol, rows,
                             s.lastUpdated, std::string(accDistTimeframeLabel(s.timeframe))});
  });
}

}  // namespace veltaro
