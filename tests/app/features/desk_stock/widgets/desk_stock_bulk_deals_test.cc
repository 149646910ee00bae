// The stock's bulk-deals view under live prices and further pages: the table shown takes them in
// place, with the user's sort and scroll.
#include "app/features/desk_stock/widgets/desk_stock_bulk_deals.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

BulkTransactionModel deal(int i) {
  BulkTransactionModel d;
  d.contractId = i;
  d.symbol = "NABIL";
  d.rate = 100 + i;
  d.quantity = 1000 + i;
  d.amount = d.rate * static_cast<double>(d.quantity);
  d.buyerBrokerId = std::to_string(1 + i % 50);
  d.sellerBrokerId = std::to_string(2 + i % 40);
  return d;
}

SymbolBulkTransactionsState dealsUpTo(int count) {
  SymbolBulkTransactionsState s;
  for (int i = 0; i < count; ++i) s.transactions.push_back(deal(i));
  s.isLoading = false;
  s.hasMore = false;
  s.totalItems = count;
  return s;
}

class FakeBulkDeals : public SymbolBulkTransactionsNotifier {
 public:
  using SymbolBulkTransactionsNotifier::SymbolBulkTransactionsNotifier;
  SymbolBulkTransactionsState build() override { return dealsUpTo(40); }
  void show(SymbolBulkTransactionsState s) { setState(std::move(s)); }
};

class NoDetail : public StockDetailNotifier {
 public:
  using StockDetailNotifier::StockDetailNotifier;
  AppState<std::optional<StockModel>> build() override {
    return AppState<std::optional<StockModel>>::success(std::nullopt);
  }
};

class BulkDealsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return deskStockBulkDeals(ctx, "NABIL", ui::text("switch"), place);
  }
  DeskTablePlace place;
};

std::vector<StockModel> nabilAt(double ltp) {
  StockModel s;
  s.symbol = "NABIL";
  s.ltp = ltp;
  return {s};
}

TEST(DeskStockBulkDealsTest, PushesAndANewPageReachTheTableShownKeepingSortAndScroll) {
  test::UiTester t({.width = 1280, .height = 900});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<BulkDealsPage>(),
              {stockProvider.overrideWith(test::hand(stocks, nabilAt(100))),
               stockDetailProvider.overrideWith(
                   [](const std::string& s) { return std::make_unique<NoDetail>(s); }),
               symbolBulkTransactionsProvider.overrideWith(
                   [](const std::string& s) { return std::make_unique<FakeBulkDeals>(s); })});
  auto table = [&]() -> DeskTableView* {
    auto found = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w); });
    return found.size() == 1 ? dynamic_cast<DeskTableView*>(found[0]) : nullptr;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return table() != nullptr; }));
  t.settle();
  DeskTableView* shown = table();
  shown->clickHeader(5);  // by amount, biggest first
  t.settle();
  const DeskTableSortState sorted = shown->sortState();
  ASSERT_EQ(shown->shownRows().front(), 39u);
  auto adjustment = shown->list()->get_vadjustment();
  adjustment->set_value(200);
  t.settle();
  const double offset = adjustment->get_value();
  ASSERT_GT(offset, 0);

  // Deal 36 (rate 136) is in view: its amount cell stays the widget it is; its "Vs LTP" follows.
  const BulkTransactionModel watched = deal(36);
  Gtk::Widget* amount = t.findShown(DeskFormat::rupees(watched.amount));
  ASSERT_NE(amount, nullptr);
  for (int push = 1; push <= 4; ++push) {
    const double ltp = 100 + 10 * push;
    test::PackCounter built;
    stocks->show(nabilAt(ltp));
    t.settle();
    SCOPED_TRACE("push " + std::to_string(push));
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(table(), shown);
    EXPECT_EQ(t.findShown(DeskFormat::rupees(watched.amount)), amount);
    EXPECT_TRUE(t.hasText(DeskFormat::percent((watched.rate - ltp) / ltp * 100)));
    EXPECT_EQ(shown->sortState(), sorted);
    EXPECT_EQ(adjustment->get_value(), offset);
  }

  // While the next page loads, the "Loading" bar shows under the table; the page's deals then
  // join the table shown, in the user's order, and the bar goes.
  auto& deals =
      static_cast<FakeBulkDeals&>(t.container().notifier(symbolBulkTransactionsProvider("NABIL")));
  auto loadingMore = [&] {
    Gtk::Widget* bar = t.find("desk-loading-more");
    return bar != nullptr && bar->is_visible() && bar->get_allocated_height() >= 34;
  };
  SymbolBulkTransactionsState more = dealsUpTo(40);
  more.isLoadingMore = true;
  deals.show(more);
  t.settle();
  EXPECT_EQ(table(), shown);
  EXPECT_TRUE(loadingMore());
  EXPECT_TRUE(t.hasText("Loading"));
  deals.show(dealsUpTo(60));
  t.settle();
  EXPECT_FALSE(loadingMore());
  EXPECT_EQ(table(), shown);
  EXPECT_EQ(shown->shownRows().size(), 60u);
  EXPECT_EQ(shown->shownRows().front(), 59u);
  EXPECT_EQ(adjustment->get_value(), offset);
  EXPECT_TRUE(t.hasText(deskBulkDealsTitle(60)));

  // Sorted by "Vs LTP": a new price keeps the order (the same for every deal of one stock) and
  // shows the new hints in the rows shown.
  shown->clickHeader(6);
  adjustment->set_value(0);
  t.settle();
  const std::vector<std::size_t> byVs = shown->shownRows();
  stocks->show(nabilAt(150));
  t.settle();
  EXPECT_EQ(table(), shown);
  EXPECT_EQ(shown->shownRows(), byVs);
  const BulkTransactionModel top = deal(static_cast<int>(byVs.front()));
  EXPECT_TRUE(t.hasText(DeskFormat::percent((top.rate - 150) / 150 * 100)));
}

// The trades kit's strip, pager and broker tag as the trades tabs build them.
TEST(DeskTradesKit, StripSharesItsWidthByFlexAndHidesTipsWhileLoading) {
  test::UiTester t({.width = 1200, .height = 400, .dark = false});
  std::vector<DeskStripStat> stats;
  for (const char* label : {"Trades", "Shares", "Amount", "Avg rate"})
    stats.push_back({.label = label, .value = "1,000", .tooltip = std::string("tip")});
  stats.push_back({.label = "Top buyer", .value = "58", .sub = std::string("12.5 %"), .flex = 2});
  stats.push_back({.label = "Top seller", .value = "21", .flex = 2});
  auto cells = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-strip-stat"; });
  };
  for (bool loading : {false, true}) {
    SCOPED_TRACE(loading ? "loading" : "loaded");
    // As a tab gives it: stretched across its column.
    Gtk::Widget* column =
        ui::column({DeskStatsStrip{.stats = stats, .loading = loading}.build(), ui::spacer()});
    column->set_size_request(1160, -1);
    t.mount(ui::padding(column, Insets::all(20)));
    t.settle();
    const auto shown = cells();
    ASSERT_EQ(shown.size(), 6u);
    // The hairlines between the cells, left to right: three single shares apart, then two.
    std::vector<int> xs;
    for (Gtk::Widget* line :
         t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-strip-line"; })) {
      int x = 0, y = 0;
      line->translate_coordinates(t.window(), 0, 0, x, y);
      xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 5u);
    const int one = xs[1] - xs[0];
    EXPECT_GT(one, 130);  // the strip's whole width is shared
    EXPECT_NEAR(xs[2] - xs[1], one, 2);
    EXPECT_NEAR(xs[3] - xs[2], one, 2);
    EXPECT_NEAR(xs[4] - xs[3], 2 * one, 3);
    EXPECT_TRUE(t.hasText("Top seller"));
    EXPECT_EQ(t.hasText("1,000"), !loading);
    EXPECT_EQ(t.hasText("12.5 %"), !loading);
    bool tips = false;
    for (Gtk::Widget* w : shown) tips = tips || !w->get_tooltip_text().empty();
    EXPECT_EQ(tips, !loading);
    // One still placeholder bar per cell while loading, never the pulsing skeleton.
    const auto bars =
        t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-strip-shimmer"; });
    EXPECT_EQ(bars.size(), loading ? 6u : 0u);
    EXPECT_TRUE(t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-skeleton"; }).empty());
    t.screenshot(loading ? "desk-trades-strip-loading" : "desk-trades-strip");
  }
}

TEST(DeskTradesKit, PagerAndBrokerTag) {
  test::UiTester t({.width = 600, .height = 300, .dark = true});
  int next = 0, taps = 0;
  t.mount(ui::padding(
      ui::column(
          {DeskPager{.page = 1, .pages = 123456, .onNext = [&] { ++next; }}.build(), ui::gap(12),
           DeskBrokerTag{.id = "", .name = std::string("Nobody"), .onTap = [&] { ++taps; }}.build(),
           ui::gap(12),
           DeskBrokerTag{.id = "58", .name = std::string("  "), .onTap = [&] { ++taps; }}.build()}),
      Insets::all(20)));
  // Indian grouping; the previous button does nothing on the first page.
  EXPECT_TRUE(t.hasText("1 of 1,23,456"));
  t.tap("desk-pager-previous");
  EXPECT_TRUE(t.tap("desk-pager-next"));
  EXPECT_EQ(next, 1);
  // No number: a dash that cannot be clicked; a name of blanks gives no tooltip.
  EXPECT_TRUE(t.hasText("-"));
  t.tap("-");
  EXPECT_EQ(taps, 0);
  ASSERT_TRUE(t.tap("58"));
  EXPECT_EQ(taps, 1);
  Gtk::Widget* tag = t.findShown("58");
  while (tag != nullptr && dynamic_cast<DeskHover*>(tag) == nullptr) tag = tag->get_parent();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->get_tooltip_text(), "");
  t.screenshot("desk-trades-pager-dark");
}

}  // namespace
}  // namespace veltaro
