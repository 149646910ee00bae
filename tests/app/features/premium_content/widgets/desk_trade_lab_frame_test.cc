/*
 * Mounts the trade lab frame in a small page and drives it through taps, filters and price pushes.
 * The page turns plain picks into the frame's build arguments, while provider overrides supply an
 * open market and live stocks. Timers and clock are shared between test and page, so a test
 * decides when a pending click fires and how much time lies between two clicks. Because widgets
 * update after an action, the tests pump or settle before they read the screen.
 */
#include "app/features/premium_content/widgets/desk_trade_lab_frame.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "app/core/ui/figure_label.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/manual_timers.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// An alert of 0 means that the pick has no alert price; its distances then fall back to the LTP.
struct Pick {
  std::string id;
  std::string symbol;
  std::string trend;
  double support = 0;
  double alert = 0;
};

// Order matters: the first pick is the one the inspector shows at the start, and the narrow test
// takes NICA by index 2.
std::vector<Pick> fixturePicks() {
  return {{"a", "NABIL", "Uptrend", 480, 500},
          {"b", "HIDCL", "Uptrend", 190, 0},
          {"c", "NICA", "Downtrend", 380, 390}};
}

StockModel live(const std::string& symbol, double ltp, double changePercent) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.changePercent = changePercent;
  return s;
}

// Gives a fixed open summary, so the header doesn't depend on a real market stream.
class OpenMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "open";
    s.asOf = "2:05 PM";
    return s;
  }
};

class SupportSetupsPage : public ui::Page {
 public:
  // The clock is captured as a shared pointer, so a time the test adds later is seen by the frame.
  // The open callback writes to opened, which is constructed after frame, so it must not run while
  // the frame is being constructed.
  SupportSetupsPage(std::shared_ptr<test::ManualTimers> timers,
                    std::shared_ptr<std::chrono::steady_clock::time_point> clock)
      : frame(
            timers, [clock] { return *clock; },
            [this](const std::string& symbol) { opened.push_back(symbol); }) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    using Row = TradeLabRow<Pick>;
    return frame.build(
        ctx, {.title = "Support Setups",
              .icon = "shield",
              .items = picks,
              .onRefresh = [] {},
              .filters = {{.title = "Trend",
                           .choices = {{"Uptrend", "Uptrend", std::nullopt},
                                       {"Downtrend", "Downtrend", std::nullopt},
                                       {"Sideways", "Sideways", std::nullopt}},
                           .valueOf = [](const Pick& p) { return p.trend; }}},
              .idOf = [](const Pick& p) { return p.id; },
              .symbolOf = [](const Pick& p) { return p.symbol; },
              .nameOf = [](const Pick&) { return std::string(); },
              .alertPriceOf = [](const Pick& p) { return std::optional<double>(p.alert); },
              .countLabel =
                  [](std::size_t n) {
                    return std::to_string(n) + (n == 1 ? " support setup" : " support setups");
                  },
              .columns = {{DeskColumn<Row>{.label = "Support",
                                           .width = 96,
                                           .numeric = true,
                                           .cell = [](const Row& r) -> Gtk::Widget* {
                                             // The distance follows the reference price picked in
                                             // the frame, so this cell changes when the test
                                             // switches to the alert price. A row with neither
                                             // price shows a dash.
                                             const auto d = r.distanceTo(r.item.support);
                                             return ui::text(d ? DeskFormat::percent(d) : "-");
                                           }},
                           2}},
              .setupOf = [](ui::BuildContext&, const Row& r) -> Gtk::Widget* {
                // Built from the pick alone, so a price push gives no reason to change this text
                // and a test can find the same widget by it again.
                return ui::text("Support at " + DeskFormat::price(r.item.support));
              }});
  }
  // A test may replace these before the page is mounted, as the scroll test does with 80 picks.
  std::optional<std::vector<Pick>> picks = fixturePicks();
  DeskTradeLabFrame<Pick> frame;
  std::vector<std::string> opened;
};

// The clock stands still until a test adds to it, so click intervals are exact however slowly the
// test runs.
struct DeskTradeLabFrameTest : ::testing::Test {
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  std::shared_ptr<std::chrono::steady_clock::time_point> clock =
      std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::seconds(100));
  SupportSetupsPage* mount(test::UiTester& t) {
    auto page = std::make_unique<SupportSetupsPage>(timers, clock);
    // Taken before the move, since page is empty afterwards and the tests still need to reach the
    // frame.
    SupportSetupsPage* raw = page.get();
    // NICA is left out on purpose of the lookup: its row has no live stock. The list is captured
    // by value below because the override runs after this local could be gone.
    const std::vector<StockModel> list{live("NABIL", 520, 1.5), live("HIDCL", 200, -0.8)};
    t.mountPage(
        std::move(page),
        {marketSummaryStreamProvider.overrideWith([] { return std::make_unique<OpenMarket>(); }),
         deskLiveStockProvider.overrideWith(
             [list](Ref&, const std::string& symbol) { return deskFindLiveStock(list, symbol); })});
    return raw;
  }
  static std::string label(test::UiTester& t, const std::string& text) {
    return t.hasText(text) ? text : "<missing " + text + ">";
  }
};

TEST_F(DeskTradeLabFrameTest, FixturePicksFilterCountAndMeasureFromTheChosenPrice) {
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  SupportSetupsPage* page = mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 support setups"); }));
  EXPECT_NE(t.find("trade-lab-stats"), nullptr);
  EXPECT_TRUE(t.hasText("Top today"));
  // NABIL at 520 with its support at 480: -7.69 % from the LTP.
  EXPECT_TRUE(t.hasText(DeskFormat::percent((480.0 - 520) / 520 * 100)));
  EXPECT_NE(t.find("trade-lab-a"), nullptr);  // the first pick in the inspector
  // The live change stands in the kit's change pill in the table.
  auto inTablePill = [&](const std::string& text) {
    // The same percentage may also stand outside the table, so finding the text isn't enough. Each
    // match is followed up through its parents and counts only with both a DeskScaleDown and a
    // DeskTableView above it.
    return !t.findAll([&](Gtk::Widget* w) {
               const char* shown = ui::shownText(w->gobj());
               if (shown == nullptr || text != shown) return false;
               bool pill = false, table = false;
               for (Gtk::Widget* a = w->get_parent(); a != nullptr; a = a->get_parent()) {
                 pill = pill || dynamic_cast<DeskScaleDown*>(a) != nullptr;
                 table = table || dynamic_cast<DeskTableView*>(a) != nullptr;
               }
               return pill && table;
             }).empty();
  };
  EXPECT_TRUE(inTablePill(DeskFormat::percent(1.5)));
  EXPECT_TRUE(inTablePill(DeskFormat::percent(-0.8)));
  t.screenshot("desk_trade_lab_dark");

  // From the alert price: 500 for NABIL.
  ASSERT_TRUE(t.tap("Alert price"));
  // (480 - 500) / 500 is -4.00 % for NABIL. HIDCL has no alert price and stays measured from its
  // LTP of 200.
  EXPECT_TRUE(
      t.pumpUntil([&] { return t.hasText(DeskFormat::percent((480.0 - 500) / 500 * 100)); }));

  // A filter narrows the rows; one that hides every pick offers to clear the filters.
  ASSERT_TRUE(t.tap("Uptrend"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("2 of 3 support setups"); }));
  // No fixture pick has this trend, which makes it the way to reach the empty state.
  ASSERT_TRUE(t.tap("Sideways"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No matches"); }));
  EXPECT_TRUE(t.hasText("0 of 3 support setups"));
  EXPECT_EQ(t.find("trade-lab-stats"), nullptr);
  ASSERT_TRUE(t.tap("Clear filters"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("3 support setups"); }));
  (void)page;
  t.setDark(false);
  t.screenshot("desk_trade_lab_light");
}

TEST_F(DeskTradeLabFrameTest, NarrowFramePreviewsAndADoubleClickOpensTheStock) {
  test::UiTester t({.width = 1100, .height = 820, .dark = true});
  SupportSetupsPage* page = mount(t);
  // The frame learns its width from layout, so the test waits until it reports narrow; a wide
  // frame shows the pick in its inspector instead.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 support setups") && !page->frame.wide(); }));
  TradeLabRow<Pick> nica{.item = fixturePicks()[2], .id = "c", .symbol = "NICA"};
  // Calling the handler directly leaves the manual clock as the only source of click times. The
  // first click merely starts a timer, and the preview dialog opens when that fires.
  page->frame.onRowTap(nica);
  ASSERT_EQ(timers->timers.size(), 1u);
  timers->fireAll();
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("trade-lab-dialog-c") != nullptr; }));
  *clock += std::chrono::milliseconds(349);
  // This second click on the same row comes 349 ms after the first and still counts as a double
  // click, even though the preview is already open. It opens the stock once and leaves no timer
  // pending.
  page->frame.onRowTap(nica);
  EXPECT_EQ(page->opened, std::vector<std::string>{"NICA"});
  EXPECT_TRUE(timers->timers.empty());
}

// Mounts the page itself instead of using mount(), as it needs a list long enough to scroll and
// stock prices it can push by hand.
TEST_F(DeskTradeLabFrameTest, LivePricesAndAClickKeepTheSortTheScrollAndTheSelection) {
  test::UiTester t({.width = 1280, .height = 800});
  auto page = std::make_unique<SupportSetupsPage>(timers, clock);
  SupportSetupsPage* raw = page.get();
  std::vector<Pick> picks;
  for (int i = 0; i < 80; ++i) {
    picks.push_back({"p" + std::to_string(i), "S" + std::to_string(i), "Uptrend", 100.0 + i, 0});
  }
  raw->picks = picks;
  // The shift moves every LTP by the same amount and leaves the change percentages alone, so the
  // order under a sort by change stays the same between pushes.
  auto prices = [&](double shift) {
    std::vector<StockModel> list;
    for (int i = 0; i < 80; ++i)
      list.push_back(live("S" + std::to_string(i), 120 + shift, i * 0.1 - 4));
    return list;
  };
  // Passed to test::hand below so that the loop can push new prices through it after mounting.
  test::HandStocks* stocks = nullptr;
  t.mountPage(
      std::move(page),
      {marketSummaryStreamProvider.overrideWith([] { return std::make_unique<OpenMarket>(); }),
       stockProvider.overrideWith(test::hand(stocks, prices(0)))});
  // Looked up afresh on each call, so a table replaced by a rebuild shows up as a different
  // pointer.
  auto table = [&]() -> DeskTableView* {
    auto all = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w) != nullptr; });
    return all.empty() ? nullptr : static_cast<DeskTableView*>(all.back());
  };
  auto offset = [&] {
    DeskTableView* v = table();
    // -1 stands for a missing table or list and can't equal the expected offset.
    return v != nullptr && v->list() ? v->list()->get_vadjustment()->get_value() : -1;
  };
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("80 support setups") && table() != nullptr && table()->list() != nullptr &&
           table()->list()->get_vadjustment()->get_upper() > 3000;
  }));
  ASSERT_TRUE(t.tap("Change"));
  t.settle();
  // Saved after the tap and checked for a column, otherwise the later comparison could pass with
  // no sort at all.
  const DeskTableSortState sort = table()->sortState();
  ASSERT_TRUE(sort.column.has_value());
  // An adjustment clamps its value to the upper bound less the page size, so the wait above for an
  // upper bound over 3000 has to come first.
  table()->list()->get_vadjustment()->set_value(1539);
  t.settle();
  raw->frame.onRowTap({.item = picks[40], .id = "p40", .symbol = "S40"});
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return offset() == 1539; }, 3000)) << offset();
  // Live prices change the rows of the table shown: its widgets, sort and scroll stay, and so
  // do the filters, the header and the inspector around it (a press on them outlives a push).
  DeskTableView* shown = table();
  // These pointers are compared after each push: a rebuilt widget with the same text would fail,
  // though a text search alone would pass.
  Gtk::Widget* filter = t.findShown("Downtrend");
  Gtk::Widget* open = t.findShown("Open stock");
  // Pick 40 has its support at 100 + 40 = 140, so this text belongs to the selected pick's setup.
  Gtk::Widget* setup = t.findShown("Support at " + DeskFormat::price(140.0));
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(setup, nullptr);
  // Round 0 pushes nothing and checks the starting state; rounds 1 to 5 raise the LTP from 121 to
  // 125.
  for (int push = 0; push <= 5; ++push) {
    SCOPED_TRACE("push " + std::to_string(push));
    if (push > 0) stocks->show(prices(push));
    t.settle();
    EXPECT_EQ(table(), shown);
    EXPECT_EQ(t.findShown("Downtrend"), filter);
    EXPECT_EQ(t.findShown("Open stock"), open);
    EXPECT_EQ(t.findShown("Support at " + DeskFormat::price(140.0)), setup);
    EXPECT_EQ(offset(), 1539);
    EXPECT_EQ(table()->sortState(), sort);
    EXPECT_EQ(raw->frame.selectedId(), "p40");
  }
  // 120 + 5 = 125 proves that the last push reached the screen. Without it, the unchanged widgets
  // could simply mean that no price arrived.
  EXPECT_TRUE(t.hasText(DeskFormat::price(125.0)));
}

}  // namespace
}  // namespace veltaro
