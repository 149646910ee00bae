#include "app/features/broker_tools/pages/broker_analysis_page.h"

#include <any>

#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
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
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"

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

const std::vector<BrokerStockEntry>& listOf(const BrokerAnalysisState& s, int tab) {
  return tab == 1 ? s.topHoldingStocks : tab == 2 ? s.topSellStocks : s.topBuyStocks;
}

// The three lists' choices, each in its list's colour.
std::vector<SlidingToggleOption> listOptions() {
  return {{kLists[0].choice, "trending-up", kBrokerGreen},
          {kLists[1].choice, "wallet", AppColors::info()},
          {kLists[2].choice, "trending-down", kBrokerRed}};
}

// One broker of a list; a tap opens its sheet, whose button (for a broker with a number) opens
// that broker's own stocks. The sheet shows the list as it is when tapped: new data reaches a
// shown row in place, without a new tap action.
Gtk::Widget* brokerRow(ui::BuildContext* ctx, const std::string& symbol,
                       const std::vector<BrokerStockEntry>& rows, const BrokerStockEntry& e,
                       int rank, int tab) {
  const std::optional<std::string> tag =
      e.sector.empty() ? std::nullopt : std::optional<std::string>("#" + e.sector);
  const std::string title = shortBrokerName(e.symbol);
  ProviderContainer* container = &ctx->container();
  return BrokerEntryCard{
      .entry = e,
      .flow = brokerFlowOfTab(tab),
      .rank = rank,
      .title = title,
      .tag = tag,
      .rows = rows,
      .onTap =
          [ctx, container, symbol, rank, tab, title, tag] {
            const std::vector<BrokerStockEntry> now =
                listOf(container->read(stockBrokerAnalysisProvider(symbol)), tab);
            if (rank < 1 || static_cast<std::size_t>(rank) > now.size()) return;
            const BrokerStockEntry& e = now[rank - 1];
            std::optional<std::string> action;
            if (!e.sector.empty()) action = "See what broker #" + e.sector + " trades";
            const std::string number = e.sector;
            showBrokerEntrySheet(
                *ctx, action, symbol, e, brokerFlowOfTab(tab), now,
                [number] {
                  router().push(std::string(BrokerFavouriteStocksRoute::kPath), std::any(number));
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
  ctx.container().notifier(accDistDateRangeProvider(pick_->timeframe)).ensureLoaded();
}

void BrokerAnalysisPage::deskSetTab(int tab) {
  tab_.set(tab);
}

void BrokerAnalysisPage::deskPickTimeframe(AccDistTimeframe timeframe) {
  pickTimeframe(timeframe);
}

void BrokerAnalysisPage::deskPickStock(const std::string& symbol) {
  pickStock(symbol);
}

void BrokerAnalysisPage::pickTimeframe(AccDistTimeframe timeframe) {
  if (timeframe == pick_->timeframe || container_ == nullptr) return;
  Pick next = pick_.value();
  next.timeframe = timeframe;
  pick_.set(next);
  container_->notifier(stockBrokerAnalysisProvider(next.symbol)).setTimeframe(timeframe);
  container_->notifier(accDistDateRangeProvider(timeframe)).ensureLoaded();
}

void BrokerAnalysisPage::pickStock(const std::string& symbol) {
  if (symbol == pick_->symbol || container_ == nullptr) return;
  Pick next = pick_.value();
  next.symbol = symbol;
  pick_.set(next);
  container_->notifier(stockBrokerAnalysisProvider(symbol)).setTimeframe(next.timeframe);
}

DeskBrokerFlowTool BrokerAnalysisPage::deskTool() {
  static const char* const kWords[] = {"buyers", "holders", "sellers"};
  const View v = view();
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
    const Pick p = c.watch(pick_);
    c.watch(tab_);
    c.watch(stockBrokerAnalysisProvider(p.symbol));
    c.watch(accDistDateRangeProvider(p.timeframe));
    return desk_->build(c, deskTool());
  });
}

BrokerShareContent BrokerAnalysisPage::shareContent(const BrokerAnalysisState& s) const {
  return {brokerFlowOfTab(tab_.value()),
          BrokerRowSubject::broker,
          pick_->symbol,
          listOf(s, tab_.value()),
          s.lastUpdated,
          std::string(accDistTimeframeLabel(s.timeframe))};
}

// The title with the period's dates, and the share button while the list shown has rows.
Gtk::Widget* BrokerAnalysisPage::phoneAppBar(ui::BuildContext& ctx) {
  struct Bar {
    std::string range;
    bool share = false;
    bool operator==(const Bar&) const = default;
  };
  return ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const Pick p = c.watch(pick_);
        const int tab = c.watch(tab_);
        const BrokerAnalysisState& s = c.watch(stockBrokerAnalysisProvider(p.symbol));
        return Bar{accDistDateRangeText(c.watch(accDistDateRangeProvider(p.timeframe))),
                   !s.isLoading && !listOf(s, tab).empty()};
      },
      [](const Bar& b) { return b.share; },
      [](const Bar& b) {
        std::vector<Gtk::Widget*> actions;
        if (b.share)
          actions = {ui::tooltip(brandedShareButton("Share", true), "Share"), ui::gap(8)};
        return customAppBar(
            {.title = "Broker Activity", .subtitle = b.range, .actions = std::move(actions)});
      });
}

// The stock (two thirds) and the period (one third); they scroll away above the tabs.
Gtk::Widget* BrokerAnalysisPage::phonePickers(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Pick p = c.watch(pick_);
    ui::BuildContext* here = &c;
    // The page's: a pick made in a sheet counts even when these tiles were built again meanwhile
    // (a load that ended rebuilds the tabs they sit above).
    LifetimeToken alive = c.lifetime();
    Gtk::Widget* stock = pickerTile(
        "candlestick-chart", p.symbol,
        [this, here, alive] {
          ui::Haptics::selectionClick();
          showStockSearchSheet(*here, [this, alive](std::optional<StockModel> picked) {
            if (alive.alive() && picked) pickStock(picked->symbol);
          });
        },
        {}, "broker-activity-stock");
    Gtk::Widget* period = timespanPickerTile(
        p.timeframe, alive, true, [this](AccDistTimeframe picked) { pickTimeframe(picked); },
        "broker-activity-timespan");
    return ui::padding(twoToOneTiles(stock, period), Insets::symmetric(12, 8));
  });
}

// One tab's list, without a scroll of its own (the tab scrolls it). New rows for the same
// brokers reach the cards shown.
Gtk::Widget* BrokerAnalysisPage::phoneList(ui::BuildContext& ctx, int tab) {
  struct Shown {
    std::string symbol;
    std::vector<BrokerStockEntry> rows;
    bool operator==(const Shown&) const = default;
  };
  // Kept for the rows' taps, which open a sheet after the build.
  auto here = std::make_shared<ui::BuildContext>(ctx);
  return ui::patchRegion(
      ctx,
      [this, tab](ui::BuildContext& c) {
        const Pick p = c.watch(pick_);
        return Shown{p.symbol, listOf(c.watch(stockBrokerAnalysisProvider(p.symbol)), tab)};
      },
      [](const Shown& v) {
        std::vector<std::string> brokers{v.symbol};
        for (const auto& e : v.rows) brokers.push_back(e.sector + "|" + e.symbol);
        return brokers;
      },
      [here, tab](const Shown& v) -> Gtk::Widget* {
        if (v.rows.empty()) return brokerMessage("chart-column", kLists[tab].empty, "");
        return brokerRankedColumn(kLists[tab].title, v.rows,
                                  [here, &v, tab](const BrokerStockEntry& e, int rank) {
                                    return brokerRow(here.get(), v.symbol, v.rows, e, rank, tab);
                                  });
      });
}

// The pickers over the sliding tabs of the three lists; while a load runs a spinner, after a
// failure the error view, takes the tabs' place. Only a change between those is built anew: a
// move between the tabs or new rows leave the tabs (and each tab's place) as they are.
Gtk::Widget* BrokerAnalysisPage::phoneTabs(ui::BuildContext& ctx) {
  struct Body {
    bool loading = false;
    std::optional<std::string> error;
    bool operator==(const Body&) const = default;
  };
  auto parent = std::make_shared<ui::BuildContext>(ctx);
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const BrokerAnalysisState& s = c.watch(stockBrokerAnalysisProvider(c.watch(pick_).symbol));
        return Body{s.isLoading, s.isLoading ? std::nullopt : s.error};
      },
      [this, parent](const Body& b) -> Gtk::Widget* {
        ui::BuildContext& c = *parent;
        SlidingToggleScrollTabs tabs{.headerSlivers = {phonePickers(c)},
                                     .options = listOptions(),
                                     .onChanged = [this](int i) { tab_.set(i); },
                                     .initialIndex = tab_.value()};
        if (b.loading) {
          tabs.body = ui::center(ui::spinner(28, kBrokerGreen));
        } else if (b.error) {
          tabs.body = brokerMessage("info", "No data available", *b.error, [this] {
            if (container_ != nullptr)
              container_->notifier(stockBrokerAnalysisProvider(pick_->symbol)).refresh();
          });
        } else {
          // A tab fills the height it is shown in (an empty list says so in its middle).
          for (int i = 0; i < 3; ++i) tabs.tabs.push_back(ui::expanded(phoneList(c, i)));
        }
        return tabs.build();
      });
}

Gtk::Widget* BrokerAnalysisPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* page = ui::column({phoneAppBar(ctx), ui::expanded(phoneTabs(ctx))});
  auto share = std::make_shared<LiveBrokerShare>(
      ui::expanded(page), shareContent(ctx.read(stockBrokerAnalysisProvider(pick_->symbol))));
  // What the share button shares follows the list shown.
  auto* scope = dynamic_cast<Gtk::Box*>(share->widget());
  Gtk::Widget* follower = ui::consumer(ctx, [this, share](ui::BuildContext& c) {
    c.watch(tab_);
    share->follow(shareContent(c.watch(stockBrokerAnalysisProvider(c.watch(pick_).symbol))));
    return ui::gap(0);
  });
  scope->pack_start(*follower, false, false);
  follower->show();
  return scope;
}

}  // namespace veltaro
