#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "app/core/ui/virtual_list.h"

#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "tests/support/manual_timers.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct ScanRow {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double rsi = 0;
};

std::vector<ScanRow> fixtureRows() {
  return {{"NABIL", "Nabil Bank Limited", 512.4, 28.5},
          {"HIDCL", "Hydroelectricity Investment", 201.0, 71.2},
          {"NICA", "NIC Asia Bank", 402.7, 45.0}};
}

class ClosedMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
};

// A scanner page on the frame, fed by fixture rows.
class FixturePage : public ui::Page {
 public:
  FixturePage(std::shared_ptr<test::ManualTimers> timers,
              std::shared_ptr<std::chrono::steady_clock::time_point> clock)
      : frame(timers, [clock] { return *clock; }) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    DeskScanResults<ScanRow> results{
        .rows = rows,
        .countLabel =
            [](std::size_t n) { return std::to_string(n) + (n == 1 ? " stock" : " stocks"); },
        .columnsFor =
            [](double width) {
              std::vector<DeskColumn<ScanRow>> all{
                  {.label = "Stock",
                   .flex = 3,
                   .cell = [](const ScanRow& r) { return ui::text(r.symbol); }},
                  {.label = "LTP",
                   .width = 92,
                   .numeric = true,
                   .cell =
                       [](const ScanRow& r) {
                         return ui::text(std::to_string(static_cast<int>(r.ltp)));
                       }},
                  {.label = "RSI",
                   .width = 92,
                   .numeric = true,
                   .sortKey = [](const ScanRow& r) { return DeskSortKey{r.rsi}; },
                   .cell =
                       [](const ScanRow& r) {
                         return ui::text(std::to_string(static_cast<int>(r.rsi)));
                       }}};
              std::vector<DeskColumn<ScanRow>> out;
              for (std::size_t i :
                   deskFitColumnIndices({{std::nullopt, 0}, {92, 0}, {92, 1}}, width)) {
                out.push_back(all[i]);
              }
              return out;
            },
        .symbolOf = [](const ScanRow& r) { return r.symbol; },
        .tableKey = "rsi",
        .detail =
            [](ui::BuildContext&, const ScanRow& r) {
              return ui::text("RSI " + std::to_string(static_cast<int>(r.rsi)));
            },
        .onOpen = [this](const ScanRow& r) { opened.push_back(r.symbol); },
        .onSelected = [this](const ScanRow& r) { reported.push_back(r.symbol); }};
    return frame.build(ctx, {.title = "RSI Filter",
                             .icon = "activity",
                             .freshness = DeskScanFreshness{.live = false},
                             .onRefresh = [] {},
                             .filters = {ui::text("Zone")},
                             .onReset = [] {},
                             .results = std::move(results)});
  }
  std::optional<std::vector<ScanRow>> rows = fixtureRows();
  DeskScannerFrame<ScanRow> frame;
  std::vector<std::string> opened;
  std::vector<std::string> reported;
};

struct DeskScannerFrameTest : ::testing::Test {
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  std::shared_ptr<std::chrono::steady_clock::time_point> clock =
      std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::seconds(100));
  std::vector<Override> overrides() {
    return {
        marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); }),
        deskLiveStockProvider.overrideWith(
            [](Ref&, const std::string&) { return std::optional<StockModel>(); })};
  }
  FixturePage* mount(test::UiTester& t) {
    auto page = std::make_unique<FixturePage>(timers, clock);
    FixturePage* raw = page.get();
    t.mountPage(std::move(page), overrides());
    return raw;
  }
  void advance(int ms) { *clock += std::chrono::milliseconds(ms); }
};

TEST_F(DeskScannerFrameTest, WideFrameSelectsWithAClickAndOpensWithADoubleClick) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  FixturePage* page = mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks"); }));
  EXPECT_TRUE(t.hasText("HIDCL"));
  EXPECT_TRUE(page->frame.wide());
  // The first row is selected and reported once.
  ASSERT_TRUE(t.pumpUntil([&] { return page->reported.size() == 1; }));
  EXPECT_EQ(page->reported.front(), "NABIL");
  EXPECT_TRUE(t.hasText("RSI 28"));
  t.screenshot("desk_scanner_frame_dark");

  const ScanRow hidcl = fixtureRows()[1];
  page->frame.onRowTap(hidcl, t.host());
  EXPECT_EQ(page->frame.selected(), "HIDCL");
  EXPECT_TRUE(timers->timers.empty());  // wide: no preview
  advance(349);
  page->frame.onRowTap(hidcl, t.host());
  EXPECT_EQ(page->opened, std::vector<std::string>{"HIDCL"});
  ASSERT_TRUE(t.pumpUntil([&] { return page->reported.size() == 2; }));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("RSI 71"); }));

  // 350 ms apart: two single clicks.
  advance(1000);
  page->frame.onRowTap(hidcl, t.host());
  advance(350);
  page->frame.onRowTap(hidcl, t.host());
  EXPECT_EQ(page->opened.size(), 1u);
  t.setDark(false);
  t.screenshot("desk_scanner_frame_light");
}

TEST_F(DeskScannerFrameTest, NarrowFramePreviewsAfter350MsAndStatesFollowTheRows) {
  test::UiTester t({.width = 1100, .height = 800, .dark = true});
  FixturePage* page = mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks") && !page->frame.wide(); }));
  const ScanRow nica = fixtureRows()[2];
  page->frame.onRowTap(nica, t.host());
  ASSERT_EQ(timers->timers.size(), 1u);
  EXPECT_EQ(timers->delays.back(), 350);
  timers->fireAll();
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-NICA") != nullptr; }));

  // A double click cancels the pending preview and opens the stock.
  advance(1000);
  page->frame.onRowTap(fixtureRows()[1], t.host());
  advance(200);
  page->frame.onRowTap(fixtureRows()[1], t.host());
  EXPECT_TRUE(timers->timers.empty());
  EXPECT_EQ(page->opened, std::vector<std::string>{"HIDCL"});

  // An empty scan shows the count of none; no scan yet shows "Ready to scan".
  page->rows = std::vector<ScanRow>{};
  page->setState();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("0 stocks"); }));
  page->rows.reset();
  page->setState();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Ready to scan"); }));
}

// The shown table of a test window (the one a rebuild put up last).
DeskTableView* shownTable(test::UiTester& t) {
  auto all = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w) != nullptr; });
  return all.empty() ? nullptr : static_cast<DeskTableView*>(all.back());
}

double offsetOf(DeskTableView* table) {
  return table != nullptr && table->list() ? table->list()->get_vadjustment()->get_value() : -1;
}

TEST_F(DeskScannerFrameTest, AClickAScanAndLivePushesKeepTheUsersPlace) {
  test::UiTester t({.width = 1280, .height = 800});
  FixturePage* page = mount(t);
  auto scan = [](double shift) {
    std::vector<ScanRow> rows;
    for (int i = 0; i < 120; ++i) {
      rows.push_back({"S" + std::to_string(i), "Stock", 100 + i + shift, i % 97 + shift});
    }
    return rows;
  };
  page->rows = scan(0);
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] {
    DeskTableView* table = shownTable(t);
    return t.hasText("120 stocks") && table != nullptr && table->list() != nullptr &&
           table->list()->get_vadjustment()->get_upper() > 3000;
  }));
  ASSERT_TRUE(t.tap("RSI"));  // highest first
  t.settle();
  const DeskTableSortState sort = shownTable(t)->sortState();
  ASSERT_TRUE(sort.column.has_value());
  shownTable(t)->list()->get_vadjustment()->set_value(1539);
  t.settle();
  const auto expectPlace = [&](const std::string& step, const std::string& selected) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(t.pumpUntil([&] { return offsetOf(shownTable(t)) == 1539; }, 3000))
        << offsetOf(shownTable(t));
    EXPECT_EQ(shownTable(t)->sortState(), sort);
    EXPECT_EQ(page->frame.selected(), selected);
  };

  page->frame.onRowTap(scan(0)[40], t.host());  // selects the row: the page builds again
  t.settle();
  expectPlace("a row clicked", "S40");

  page->rows = scan(0.25);  // a scan
  page->setState();
  t.settle();
  expectPlace("a scan", "S40");

  for (int push = 1; push <= 5; ++push) {
    page->rows = scan(0.25 + push);
    page->setState();
    t.settle();
    expectPlace("push " + std::to_string(push), "S40");
  }
}

}  // namespace
}  // namespace veltaro
