/*
 * Drives DeskScannerFrame in real windows through small pages, in its two forms. In the plain form
 * the page hands over finished results and setState builds it again; in the live form the page
 * hands over builders that watch values, and a change runs the builder that watches it. Many tests
 * share one method: keep a widget's pointer, its scroll offset or the page's build count, change
 * something, let the window settle and compare. The same pointer means an update in place, another
 * one means a rebuild. Taps and previews run on a clock and timers that the tests move by hand.
 */
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"

#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/manual_timers.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The row type behind most of the pages. Equality compares each field, so a row whose price or RSI
// has moved is a different row, even with the same symbol.
struct ScanRow {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double rsi = 0;
  bool operator==(const ScanRow&) const = default;
};

// The tests rely on this order: NABIL comes first and is the one selected at the start, and HIDCL
// and NICA are picked by index 1 and 2. The RSI values have decimals that the page cuts off, so
// 28.5 is looked for as 28 and 71.2 as 71.
std::vector<ScanRow> fixtureRows() {
  return {{"NABIL", "Nabil Bank Limited", 512.4, 28.5},
          {"HIDCL", "Hydroelectricity Investment", 201.0, 71.2},
          {"NICA", "NIC Asia Bank", 402.7, 45.0}};
}

// Stands in for the market summary stream and gives no summary, so the pages do not depend on real
// market data.
class ClosedMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
};

// A scanner page on the frame, fed by fixture rows.
class FixturePage : public ui::Page {
 public:
  // The frame gets a function that reads the shared time point at each call, not a copy of the
  // time. This is how a later advance in the test reaches a frame that is already built.
  FixturePage(std::shared_ptr<test::ManualTimers> timers,
              std::shared_ptr<std::chrono::steady_clock::time_point> clock)
      : frame(timers, [clock] { return *clock; }) {}
  // Both layouts give the same frame, so the window's width matters only through the frame's own
  // choice between wide and narrow.
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    DeskScanResults<ScanRow> results{
        .rows = rows,
        .refreshing = refreshing,
        .countLabel =
            [](std::size_t n) { return std::to_string(n) + (n == 1 ? " stock" : " stocks"); },
        .columnsFor =
            [](double width) {
              // The list of widths given to deskFitColumnIndices below has one entry for each of
              // these columns, in the same order, and the indices it returns pick from this list.
              // A column added here needs its entry there, or the wrong columns are shown.
              std::vector<DeskColumn<ScanRow>> all{
                  {.label = "Stock",
                   .flex = 3,
                   .cell = [](const ScanRow& r) { return ui::text(r.symbol); }},
                  {.label = "LTP",
                   .width = 92,
                   .numeric = true,
                   .cell =
                       [](const ScanRow& r) {
                         // The cast cuts the decimals off without rounding, so 512.4 shows as 512
                         // and 402.7 as 402.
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
              // The "RSI " in front sets this text apart from the table's cell, which shows the
              // bare number. A test that finds "RSI 28" has therefore found the detail and not the
              // row.
              return ui::text("RSI " + std::to_string(static_cast<int>(r.rsi)));
            },
        .onOpen = [this](const ScanRow& r) { opened.push_back(r.symbol); },
        .onSelected = [this](const ScanRow& r) { reported.push_back(r.symbol); }};
    // Runs at each build of the page, with the results made anew from rows and refreshing. A test
    // that changes either field has to call setState for the change to show.
    return frame.build(ctx, {.title = "RSI Filter",
                             .icon = "activity",
                             .freshness = DeskScanFreshness{.live = false},
                             .onRefresh = [] {},
                             .filters = {ui::text("Zone")},
                             .onReset = [] {},
                             .results = std::move(results)});
  }
  // No value means that no scan has run, and an empty list means a scan that found nothing. The
  // frame shows "Ready to scan" for the first and "0 stocks" for the second.
  std::optional<std::vector<ScanRow>> rows = fixtureRows();
  bool refreshing = false;
  // A member of the page and not a local of buildDesktop, so the selection and the state between
  // two taps outlive a rebuild of the page.
  DeskScannerFrame<ScanRow> frame;
  // Symbols in the order they were opened by a double click. A test compares the whole list, so a
  // second opening would be noticed.
  std::vector<std::string> opened;
  // Symbols in the order the frame reported them as selected, including the first row, which it
  // selects without a tap.
  std::vector<std::string> reported;
};

// Holds the timers and the clock that each FixturePage hands to its frame. GoogleTest makes a new
// fixture object for each test, so neither pending timers nor elapsed time carry over. The live
// pages build their frames without them.
struct DeskScannerFrameTest : ::testing::Test {
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  // Only advance moves this time. However long pumpUntil really takes, it adds nothing to the gap
  // between two taps.
  std::shared_ptr<std::chrono::steady_clock::time_point> clock =
      std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::seconds(100));
  // Passed along with each page mounted here. The live stock has no value for any symbol, so the
  // figures the tests look for come from the rows.
  std::vector<Override> overrides() {
    return {
        marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); }),
        deskLiveStockProvider.overrideWith(
            [](Ref&, const std::string&) { return std::optional<StockModel>(); })};
  }
  // The raw pointer is taken before the move, since page is null afterwards. The tester holds the
  // page from then on, so the pointer is for use while t exists.
  FixturePage* mount(test::UiTester& t) {
    auto page = std::make_unique<FixturePage>(timers, clock);
    FixturePage* raw = page.get();
    t.mountPage(std::move(page), overrides());
    return raw;
  }
  // Moves the clock that taps are measured by, but fires no timer. A pending preview runs when a
  // test calls fireAll.
  void advance(int ms) { *clock += std::chrono::milliseconds(ms); }
};

// The taps go straight to onRowTap, so the gap between them is exactly what advance says. Together
// the two halves fix the limit: 349 ms still counts as a double click, 350 ms no longer does.
TEST_F(DeskScannerFrameTest, WideFrameSelectsWithAClickAndOpensWithADoubleClick) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  FixturePage* page = mount(t);
  // The count appears once the rows are laid out, so waiting for it keeps the checks below from
  // running on a window that is not ready.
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
  // Two taps on HIDCL add one report, not two: NABIL from the start and HIDCL make 2.
  ASSERT_TRUE(t.pumpUntil([&] { return page->reported.size() == 2; }));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("RSI 71"); }));

  // 350 ms apart: two single clicks.
  advance(1000);
  page->frame.onRowTap(hidcl, t.host());
  advance(350);
  page->frame.onRowTap(hidcl, t.host());
  // Still the one opening from the double click above. The 1000 ms before the first of these taps
  // keeps it from pairing with that double click.
  EXPECT_EQ(page->opened.size(), 1u);
  t.setDark(false);
  t.screenshot("desk_scanner_frame_light");
}

// At 1100 pixels the frame is narrow and shows a row's details as a preview after a delay. The
// delay equals the double click limit, so a preview does not come up while a second click could
// still open the stock.
TEST_F(DeskScannerFrameTest, NarrowFramePreviewsAfter350MsAndStatesFollowTheRows) {
  test::UiTester t({.width = 1100, .height = 800, .dark = true});
  FixturePage* page = mount(t);
  // Waiting for the count alone is not enough, because the tap below has to reach a frame that
  // already knows it is narrow.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks") && !page->frame.wide(); }));
  const ScanRow nica = fixtureRows()[2];
  page->frame.onRowTap(nica, t.host());
  ASSERT_EQ(timers->timers.size(), 1u);
  EXPECT_EQ(timers->delays.back(), 350);
  // Runs the pending preview at once; no time has to pass for it, neither on the test's clock nor
  // really.
  timers->fireAll();
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-NICA") != nullptr; }));

  // A double click cancels the pending preview and opens the stock.
  advance(1000);
  page->frame.onRowTap(fixtureRows()[1], t.host());
  advance(200);
  page->frame.onRowTap(fixtureRows()[1], t.host());
  // The preview of NICA has fired before this, so an empty list means the timer that the first tap
  // on HIDCL started was taken back by the second.
  EXPECT_TRUE(timers->timers.empty());
  EXPECT_EQ(page->opened, std::vector<std::string>{"HIDCL"});

  // An empty scan shows the count of none; no scan yet shows "Ready to scan".
  page->rows = std::vector<ScanRow>{};
  page->setState();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("0 stocks"); }));
  // From an empty list to no list at all, which is what tells the frame that there is no scan to
  // count.
  page->rows.reset();
  page->setState();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Ready to scan"); }));
}

// A refresh over the rows shown dims them to 55 % and runs a bar along the card's top; when it
// ends the rows come back to full strength and the bar goes.
TEST_F(DeskScannerFrameTest, ARefreshDimsTheRowsUnderARunningBar) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  FixturePage* page = mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 stocks"); }));
  // Reads the opacity of the first child of the results card, which is the one that holds the
  // rows. It gives -1 when the card is missing or empty, a value that neither of the checks below
  // can take for an opacity.
  auto dimmed = [&]() -> double {
    Gtk::Widget* card = t.find("scan-results");
    auto* box = card != nullptr ? dynamic_cast<Gtk::Container*>(card) : nullptr;
    if (box == nullptr || box->get_children().empty()) return -1;
    return box->get_children().front()->get_opacity();
  };
  EXPECT_EQ(t.find("desk-refresh-bar"), nullptr);
  page->refreshing = true;
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-refresh-bar") != nullptr; }));
  // The bar can be there before the dimming is complete, so the window has to settle before the
  // opacity is read.
  ASSERT_TRUE(t.settle());
  // GTK 3 keeps a widget's opacity in 8 bits: 0.55 is stored as 140 of 255 and reads back as about
  // 0.549. An exact comparison would fail.
  EXPECT_NEAR(dimmed(), 0.55, 0.01);
  page->refreshing = false;
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-refresh-bar") == nullptr; }));
  ASSERT_TRUE(t.settle());
  EXPECT_NEAR(dimmed(), 1.0, 0.01);
}

// The shown table of a test window (the one a rebuild put up last).
DeskTableView* shownTable(test::UiTester& t) {
  // A rebuild can leave more than one table to be found for a while, hence the last one. The cast
  // below needs no check of its own, since the filter let through nothing but DeskTableView.
  auto all = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w) != nullptr; });
  return all.empty() ? nullptr : static_cast<DeskTableView*>(all.back());
}

// Gives -1 when there is no table or it has no list yet. No real offset is negative, so a caller
// that waits for an offset simply goes on waiting.
double offsetOf(DeskTableView* table) {
  return table != nullptr && table->list() ? table->list()->get_vadjustment()->get_value() : -1;
}

TEST_F(DeskScannerFrameTest, AClickAScanAndLivePushesKeepTheUsersPlace) {
  test::UiTester t({.width = 1280, .height = 800});
  FixturePage* page = mount(t);
  // Makes 120 rows whose RSI starts again after 97, so S0 and S97 both have 0 and the sort has
  // ties to keep in order. The shift is the same for each row: it makes all the rows unequal to
  // the ones before, but leaves their order alone.
  auto scan = [](double shift) {
    std::vector<ScanRow> rows;
    for (int i = 0; i < 120; ++i) {
      rows.push_back({"S" + std::to_string(i), "Stock", 100 + i + shift, i % 97 + shift});
    }
    return rows;
  };
  page->rows = scan(0);
  page->setState();
  // The adjustment limits its value to the upper end less the page, so the 1539 set below would be
  // cut short on a list not yet laid out. An upper end above 3000 leaves enough room for it in a
  // window 800 high.
  ASSERT_TRUE(t.pumpUntil([&] {
    DeskTableView* table = shownTable(t);
    return t.hasText("120 stocks") && table != nullptr && table->list() != nullptr &&
           table->list()->get_vadjustment()->get_upper() > 3000;
  }));
  ASSERT_TRUE(t.tap("RSI"));  // highest first
  t.settle();
  // The state after the click on the header is what each later step is compared with. It must have
  // a column, or the comparisons would pass on an unsorted table.
  const DeskTableSortState sort = shownTable(t)->sortState();
  ASSERT_TRUE(sort.column.has_value());
  shownTable(t)->list()->get_vadjustment()->set_value(1539);
  t.settle();
  // Checks scroll, sort and selection after one step. The table is looked up anew each time,
  // because in this form of the frame a rebuild may put up another one. The offset is waited for,
  // since a new table may reach it only after its layout. A failed ASSERT in here leaves the
  // lambda and not the test, so the later steps still run, each under its own name.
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

  // The selection has to hold by symbol: S40 now has other figures, so it no longer equals the row
  // that was tapped.
  page->rows = scan(0.25);  // a scan
  page->setState();
  t.settle();
  expectPlace("a scan", "S40");

  // Shifts of 1.25 up to 5.25. Several pushes in a row would show a place that slips a little with
  // each one.
  for (int push = 1; push <= 5; ++push) {
    page->rows = scan(0.25 + push);
    page->setState();
    t.settle();
    expectPlace("push " + std::to_string(push), "S40");
  }
}

// The rows of a scan, as a provider the live frame's results watch.
class ScanFeed : public Notifier<std::vector<ScanRow>> {
 public:
  // Starts with no rows, which LivePage turns into no scan at all.
  std::vector<ScanRow> build() override { return {}; }
  // Replaces the whole list, which is how a scan and a live push both reach the page.
  void show(std::vector<ScanRow> rows) { setState(std::move(rows)); }
};
const NotifierProvider<ScanFeed> scanFeedProvider("scanFeedProvider");

// With 60 rows the RSI does not start again, so it is the row's number plus the shift and there
// are no ties. S59 has the highest one.
std::vector<ScanRow> scanOf(double shift) {
  std::vector<ScanRow> rows;
  for (int i = 0; i < 60; ++i) {
    rows.push_back({"S" + std::to_string(i), "Stock", 100 + i + shift, i % 97 + shift});
  }
  return rows;
}

// A scanner page on the frame's live form: a tall filter pane with a segmented choice of its
// own, the results from the scan feed.
class LivePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    // The two builders get a context each and watch through it. A new choice of zone therefore
    // concerns the filters and a new list of rows the results, and neither has to build the page.
    DeskScannerFrame<ScanRow>::LiveFields live;
    live.fixed = {.title = "RSI Filter", .icon = "activity"};
    live.filters = [this](ui::BuildContext& c) {
      ui::Children blocks;
      // Eighty lines are far more than a window 700 high can show. The segmented choice below them
      // is out of view at first, so the pane has to scroll when it gets the focus.
      for (int i = 0; i < 80; ++i) blocks.push_back(ui::text("Rule " + std::to_string(i)));
      blocks.push_back(
          DeskSegmented<int>{.values = {1, 2, 3},
                             .selected = c.watch(zone),
                             .labelOf = [](const int& v) { return "Zone " + std::to_string(v); },
                             .onChanged = [this](const int& v) { zone.set(v); }}
              .build());
      return blocks;
    };
    live.results = [](ui::BuildContext& c) {
      // Watched through the builder's own context. Watching through the page's context would build
      // the whole page at each push, and the test's count of builds would go up.
      const auto& rows = c.watch(scanFeedProvider);
      // An empty feed counts as no scan yet, unlike in FixturePage, where an empty list is passed
      // on as it is.
      return DeskScanResults<ScanRow>{
          .rows = rows.empty() ? std::nullopt : std::optional(rows),
          .countLabel = [](std::size_t n) { return std::to_string(n) + " stocks"; },
          .columnsFor =
              [](double) {
                // The RSI cell prints the double with six decimals, so 59.5 is shown as 59.500000,
                // and a shift of 0.5 is visible in the text.
                return std::vector<DeskColumn<ScanRow>>{
                    {.label = "Stock",
                     .flex = 3,
                     .cell = [](const ScanRow& r) { return ui::text(r.symbol); }},
                    {.label = "RSI",
                     .width = 92,
                     .numeric = true,
                     .sortKey = [](const ScanRow& r) { return DeskSortKey{r.rsi}; },
                     .cell = [](const ScanRow& r) { return ui::text(std::to_string(r.rsi)); }}};
              },
          .symbolOf = [](const ScanRow& r) { return r.symbol; },
          .tableKey = "rsi"};
    };
    // Counts the builds of the page itself; runs of the two builders above are not in it.
    ++builds;
    return frame.build(ctx, std::move(live));
  }
  ui::Observable<int> zone{1};
  DeskScannerFrame<ScanRow> frame;
  int builds = 0;
};

TEST_F(DeskScannerFrameTest,
       LiveFormKeepsTheFocusedSegmentAndTheFilterScrollThroughScansAndPushes) {
  test::UiTester t({.width = 1280, .height = 700});
  auto owned = std::make_unique<LivePage>();
  LivePage* page = owned.get();
  t.mountPage(std::move(owned), overrides());
  auto& feed = t.container().notifier(scanFeedProvider);
  feed.show(scanOf(0));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("60 stocks") && shownTable(t) != nullptr; }));
  t.settle();
  // The text is a label inside the control, and the focus belongs to a widget around it. This
  // walks up to the nearest one that can take the focus, and gives null when the text is not shown
  // or nothing around it can.
  auto focusable = [&](const std::string& label) -> Gtk::Widget* {
    for (Gtk::Widget* w = t.findShown(label); w != nullptr; w = w->get_parent()) {
      if (w->get_can_focus()) return w;
    }
    return nullptr;
  };
  auto scrollerOf = [&](Gtk::Widget* w) -> Gtk::ScrolledWindow* {
    for (; w != nullptr; w = w->get_parent()) {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w)) return s;
    }
    return nullptr;
  };
  // The first rule is only the way in: whatever scrolls around it is the filter pane. This pointer
  // is used to the end of the test, so the pane itself has to outlast the rebuild of its blocks.
  Gtk::ScrolledWindow* pane = scrollerOf(t.findShown("Rule 0"));
  ASSERT_NE(pane, nullptr);
  auto paneScroll = [&] { return pane->get_vadjustment(); };
  auto focused = [&]() { return dynamic_cast<Gtk::Window*>(pane->get_toplevel())->get_focus(); };
  // Without at least 100 pixels to scroll, the offset below could not get past 100 and would prove
  // nothing about a kept place.
  ASSERT_GT(paneScroll()->get_upper(), paneScroll()->get_page_size() + 100);
  Gtk::Widget* segment = focusable("Zone 2");
  ASSERT_NE(segment, nullptr);
  segment->grab_focus();
  t.settle();
  ASSERT_EQ(focused(), segment);
  // The pane scrolled to the segment at the bottom of its rules.
  const double offset = paneScroll()->get_value();
  ASSERT_GT(offset, 100);
  DeskTableView* table = shownTable(t);
  ASSERT_TRUE(t.tap("RSI"));
  t.settle();
  const DeskTableSortState sort = table->sortState();
  // Taken after the focus and the sort, so that only builds caused by the feed and the row tap are
  // counted against it.
  const int builds = page->builds;

  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step == 1 ? "a scan" : "push " + std::to_string(step));
    feed.show(scanOf(step * 0.5));
    t.settle();
    // Comparing the pointer is stricter than looking for a focused Zone 2: a new segment that was
    // given the focus back would fail here.
    EXPECT_EQ(focused(), segment);
    EXPECT_EQ(paneScroll()->get_value(), offset);
    EXPECT_EQ(shownTable(t), table);  // the rows change in the table shown
    EXPECT_EQ(table->sortState(), sort);
    // Written with the formula of scanOf for S59. In step 1 that is 59 + 0.5, shown as 59.500000.
    // S59 has the highest RSI, so the sort puts it at the top, where its cell is in view.
    EXPECT_TRUE(t.hasText(std::to_string(59 % 97 + step * 0.5)));
  }
  EXPECT_EQ(page->builds, builds);

  // Fewer rows (a search narrowed them) and back: the count changes in the title shown, and the
  // rows in the table shown.
  Gtk::Widget* title = t.findShown("60 stocks");
  ASSERT_NE(title, nullptr);
  // The same shift as in the last push, 4 times 0.5, so the rows that stay are equal to the ones
  // shown and the number of rows is the one thing that changes.
  auto fewer = scanOf(2);
  fewer.resize(12);
  feed.show(fewer);
  t.settle();
  EXPECT_EQ(shownTable(t), table);
  EXPECT_EQ(t.findShown("12 stocks"), title);
  feed.show(scanOf(2));
  t.settle();
  EXPECT_EQ(shownTable(t), table);
  EXPECT_EQ(t.findShown("60 stocks"), title);

  // A click selects a row: the table marks it, nothing else is built again.
  page->frame.onRowTap(scanOf(2)[10], t.host());
  t.settle();
  EXPECT_EQ(page->frame.selected(), "S10");
  EXPECT_EQ(shownTable(t), table);
  EXPECT_EQ(focused(), segment);
  EXPECT_EQ(page->builds, builds);

  // What the pane watches changes: the pane is built again, the focus goes to the segment at
  // the same place, the scroll stays.
  page->zone.set(3);
  t.settle();
  ASSERT_TRUE(
      t.pumpUntil([&] { return focused() != nullptr && focused() == focusable("Zone 2"); }));
  // The old segment has been replaced, so from here on its pointer is good for a comparison and
  // nothing else.
  EXPECT_NE(focused(), segment);
  EXPECT_EQ(scrollerOf(focused()), pane);
  EXPECT_EQ(paneScroll()->get_value(), offset);

  // A theme switch draws the table again, in the new theme's colours and the same order (the
  // table kept through pushes would keep the cells of the old theme).
  table = shownTable(t);
  // Holding a reference keeps the old table in existence, so a new one cannot be given the same
  // address and pass for the old one in the comparison below. The unreference after the checks
  // gives it back.
  table->reference();  // still ours to compare after the switch
  const bool dark = AppColors::isDark();
  t.setDark(!dark);
  t.settle();
  ASSERT_NE(shownTable(t), nullptr);
  EXPECT_NE(shownTable(t), table);
  EXPECT_EQ(shownTable(t)->sortState(), sort);
  table->unreference();
  // The theme is read through a static function and so is not this window's alone; the test puts
  // back what it found.
  t.setDark(dark);
}

// A tall filter pane whose last section changes its make with a choice of the page's: a switch
// adds a block (another number of blocks), and a block that is a segmented choice becomes a note
// (the same number, another make).
class MakeChangingPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    DeskScannerFrame<ScanRow>::LiveFields live;
    live.fixed = {.title = "RSI Filter", .icon = "activity"};
    // Both switches are watched in here, so either one runs this builder again. It then returns 82
    // blocks, or 85 with the custom range on.
    live.filters = [this](ui::BuildContext& c) {
      ui::Children blocks;
      for (int i = 0; i < 60; ++i) blocks.push_back(ui::text("Rule " + std::to_string(i)));
      if (c.watch(segmented)) {
        blocks.push_back(
            DeskSegmented<int>{.values = {1, 2},
                               .selected = 1,
                               .labelOf = [](const int& v) { return "Zone " + std::to_string(v); },
                               .onChanged = [](const int&) {}}
                .build());
      } else {
        // Takes the same place in the list as the segmented choice, so the number of blocks stays
        // the same and a comparison of numbers alone would miss the change.
        blocks.push_back(ui::text("Zones off"));
      }
      blocks.push_back(DeskScanSwitchRow{
          .label = "Custom range", .value = c.watch(custom), .onChanged = [this](bool on) {
            custom.set(on);
          }}.build());
      if (c.watch(custom)) {
        for (int i = 0; i < 3; ++i) blocks.push_back(ui::text("Range " + std::to_string(i)));
      }
      // These stay below the part that changes, so blocks that come and go move content in the
      // middle of the pane and not just at its end.
      for (int i = 0; i < 20; ++i) blocks.push_back(ui::text("Note " + std::to_string(i)));
      return blocks;
    };
    // Results without rows are enough here, since the test looks at nothing but the filter pane.
    live.results = [](ui::BuildContext&) { return DeskScanResults<ScanRow>{}; };
    return frame.build(ctx, std::move(live));
  }
  ui::Observable<bool> segmented{true};
  ui::Observable<bool> custom{false};
  DeskScannerFrame<ScanRow> frame;
};

TEST_F(DeskScannerFrameTest, ASectionBuiltAgainForAnotherMakeLeavesTheFilterPaneWhereItWas) {
  test::UiTester t({.width = 1280, .height = 700});
  auto owned = std::make_unique<MakeChangingPage>();
  MakeChangingPage* page = owned.get();
  t.mountPage(std::move(owned), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.findShown("Rule 0") != nullptr; }));
  t.settle();
  Gtk::ScrolledWindow* pane = nullptr;
  // Climbs from the first rule and stops at the nearest scrolled window around it, which is the
  // filter pane.
  for (Gtk::Widget* w = t.findShown("Rule 0"); w != nullptr && pane == nullptr; w = w->get_parent())
    pane = dynamic_cast<Gtk::ScrolledWindow*>(w);
  ASSERT_NE(pane, nullptr);
  auto adj = pane->get_vadjustment();
  ASSERT_GT(adj->get_upper(), adj->get_page_size() + 600);
  // Stops 120 pixels short of the end. A note in place of the segmented choice can make the
  // content shorter, and GTK would pull the value back if it were already at the very end; the gap
  // leaves room for that.
  adj->set_value(adj->get_upper() - adj->get_page_size() - 120);
  t.settle();
  // Read back after the layout has settled, because this is the value the later steps must give
  // exactly.
  const double offset = adj->get_value();
  ASSERT_GT(offset, 300);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Each change is followed by its opposite, so the pane ends with the blocks it began with and
  // custom is off when the clicks below start.
  const Step steps[] = {
      {"a block becomes another make", [&] { page->segmented.set(false); }},
      {"and back", [&] { page->segmented.set(true); }},
      {"the switch adds blocks", [&] { page->custom.set(true); }},
      {"and takes them away", [&] { page->custom.set(false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    t.settle();
    EXPECT_EQ(pane->get_vadjustment()->get_value(), offset);
  }
  // The switch clicked, as a person does: the blocks it adds and takes away leave the pane.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "clicked on" : "clicked off");
    // Unlike the steps above, this goes through the switch itself, so the control that was clicked
    // is among the blocks the change concerns.
    ASSERT_TRUE(t.tap("scan-switch-Custom range"));
    ASSERT_TRUE(t.pumpUntil([&] { return page->custom.value() == on; }));
    t.settle();
    EXPECT_EQ(pane->get_vadjustment()->get_value(), offset);
  }
}

// A filter pane of the kit's controls, each following a value of the page's: a number field, a
// chip wrap, an option list with counts and a switch that adds a block.
class ControlsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    DeskScannerFrame<ScanRow>::LiveFields live;
    live.fixed = {.title = "RSI Filter", .icon = "activity"};
    live.filters = [this](ui::BuildContext& c) {
      // These values are watched in one builder, so a change to any of them runs it for all the
      // controls. The blocks stay the same in number and kind, which is what lets the controls
      // shown take the new values.
      const double from = c.watch(lowest);
      const std::string& chosen = c.watch(sector);
      const int scans = c.watch(scanned);
      ui::Children blocks{
          DeskScanNumberRow{.fields = {{.label = "From",
                                        .value = from,
                                        .decimal = true,
                                        .onChanged =
                                            [this](std::optional<double> v) {
                                              // A field without a number reports no value, and the
                                              // limit then stays what it was.
                                              if (v) lowest.set(*v);
                                            }}},
                            .state = numbers,
                            .name = "from"}
              .build(),
          DeskChipWrap<std::string>{.options = {{.value = "", .label = "All"},
                                                {.value = "banks", .label = "Banks"},
                                                {.value = "hydro", .label = "Hydro"}},
                                    .selected = {chosen},
                                    .onToggle = [this](const std::string& v) { sector.set(v); }}
              .build(),
          DeskOptionList<int>{
              .options = {{.value = 1, .label = "Oversold", .count = DeskOptionCount(scans * 3LL)},
                          {.value = 2,
                           .label = "Overbought",
                           .count = DeskOptionCount(scans * 1LL)}},
              .selected = 1}
              .build(),
          DeskScanSwitchRow{.label = "Custom range",
                            .value = c.watch(custom),
                            .onChanged = [this](bool on) { custom.set(on); }}
              .build()};
      // A fifth block after the four above. This changes the number of blocks, so the pane is
      // built again and not updated in place.
      if (c.watch(custom)) blocks.push_back(ui::text("Range"));
      return blocks;
    };
    live.results = [](ui::BuildContext&) { return DeskScanResults<ScanRow>{}; };
    return frame.build(ctx, std::move(live));
  }
  ui::Observable<double> lowest{30};
  ui::Observable<std::string> sector{""};
  // Stands for the scans done: the counts of the two options are 3 times and 1 time this number,
  // so 5 gives 15 and 5.
  ui::Observable<int> scanned{1};
  ui::Observable<bool> custom{false};
  // Kept by the page, so each run of the filters builder hands the same state to the number field.
  std::shared_ptr<DeskScanNumberRowState> numbers = std::make_shared<DeskScanNumberRowState>();
  DeskScannerFrame<ScanRow> frame;
};

TEST_F(DeskScannerFrameTest, FilterControlsTakeNewValuesInPlaceAndKeepTheFocusAndCaret) {
  test::UiTester t({.width = 1280, .height = 700});
  auto owned = std::make_unique<ControlsPage>();
  ControlsPage* page = owned.get();
  t.mountPage(std::move(owned), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("from-0") != nullptr; }));
  t.settle();
  auto* entry = dynamic_cast<Gtk::Entry*>(t.find("from-0"));
  ASSERT_NE(entry, nullptr);
  // The box right around the label, kept to show later that the chip was not replaced. The
  // DeskHover that knows whether the chip is selected is one level further out.
  Gtk::Widget* chips = t.findShown("Banks")->get_parent();
  Gtk::Widget* zones = t.findShown("Oversold");
  entry->grab_focus();
  entry->set_text("35");
  // Neither at the start nor at the end, so a caret that was reset to either would be noticed.
  entry->set_position(1);  // the user's caret between the digits
  t.settle();
  auto* window = dynamic_cast<Gtk::Window*>(entry->get_toplevel());
  ASSERT_EQ(window->get_focus(), entry);

  // The typed value reported, a scan's counts, a chip chosen: the same controls show the values.
  t.advance(std::chrono::milliseconds(700));
  t.settle();
  ASSERT_EQ(page->lowest.value(), 35);
  page->scanned.set(5);
  t.settle();
  EXPECT_TRUE(t.hasText("15"));
  EXPECT_EQ(t.findShown("Oversold"), zones);
  page->sector.set("banks");
  t.settle();
  // The same entry after three runs of the builder: the typed number, the counts and the chip.
  EXPECT_EQ(t.find("from-0"), entry);
  EXPECT_EQ(window->get_focus(), entry);
  EXPECT_EQ(entry->get_text(), "35");
  EXPECT_EQ(entry->get_position(), 1);
  EXPECT_EQ(t.findShown("Banks")->get_parent(), chips);
  auto* banks = dynamic_cast<DeskHover*>(t.findShown("Banks")->get_parent()->get_parent());
  ASSERT_NE(banks, nullptr);
  EXPECT_TRUE(banks->options().selected);

  // A value set elsewhere (a clamp of what is typed) replaces the text; the field keeps the
  // focus, and the caret goes after the new text, where the next key goes on.
  page->lowest.set(20);
  t.settle();
  EXPECT_EQ(t.find("from-0"), entry);
  EXPECT_EQ(entry->get_text(), "20");
  EXPECT_EQ(window->get_focus(), entry);
  // After both digits of 20, not at the 1 where the caret stood in the old text.
  EXPECT_EQ(entry->get_position(), 2);

  // Another block joins the pane: it is built again, and the field at the same place takes the
  // focus back with the caret where it was, nothing selected.
  entry->set_position(1);
  page->custom.set(true);
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Range"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return window->get_focus() == t.find("from-0"); }));
  EXPECT_NE(t.find("from-0"), entry);
  auto* moved = dynamic_cast<Gtk::Entry*>(t.find("from-0"));
  ASSERT_NE(moved, nullptr);
  int from = 0, to = 0;
  // Giving the focus to a GTK entry selects its text by default, and the next key would then
  // replace the 20. The focus has to come back without that selection.
  EXPECT_FALSE(moved->get_selection_bounds(from, to));
  EXPECT_EQ(moved->get_position(), 1);
}

// A scanner of the kit's columns: the stock, its price and its move follow the feed.
struct MoveRow {
  std::string symbol;
  double ltp = 0;
  std::optional<double> change;
  bool operator==(const MoveRow&) const = default;
};

class MoveFeed : public Notifier<std::vector<MoveRow>> {
 public:
  // Empty until the first show, which MovesPage passes on as no scan yet.
  std::vector<MoveRow> build() override { return {}; }
  void show(std::vector<MoveRow> rows) { setState(std::move(rows)); }
};
const NotifierProvider<MoveFeed> moveFeedProvider("moveFeedProvider");

class MovesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    DeskScannerFrame<MoveRow>::LiveFields live;
    live.fixed = {.title = "Movers", .icon = "activity"};
    // Sets no filters, so the results are the one part of this page that follows a watched value.
    live.results = [](ui::BuildContext& c) {
      using Cols = DeskScanCols<MoveRow>;
      const auto& rows = c.watch(moveFeedProvider);
      return DeskScanResults<MoveRow>{
          .rows = rows.empty() ? std::nullopt : std::optional(rows),
          .countLabel = [](std::size_t n) { return std::to_string(n) + " stocks"; },
          .columnsFor =
              [](double) {
                // The kit's own columns and not cells written here, because the test is about how
                // those cells take new figures.
                return std::vector<DeskColumn<MoveRow>>{
                    Cols::stock([](const MoveRow& r) { return r.symbol + " Limited"; },
                                [](const MoveRow& r) { return r.symbol; }),
                    Cols::ltp([](const MoveRow& r) { return r.ltp; }),
                    Cols::change([](const MoveRow& r) { return r.change; })};
              },
          .symbolOf = [](const MoveRow& r) { return r.symbol; },
          .tableKey = "moves"};
    };
    return frame.build(ctx, std::move(live));
  }
  DeskScannerFrame<MoveRow> frame;
};

// A push of new prices builds nothing: the results card, its header and the table stay, the
// stock cells are left alone and the prices and change pills show the new figures in the cells
// shown; a row whose move is lost shows a dash in its place.
TEST_F(DeskScannerFrameTest, APushOfNewPricesBuildsNoWidget) {
  test::UiTester t({.width = 1280, .height = 700});
  t.mountPage(std::make_unique<MovesPage>(), overrides());
  auto& feed = t.container().notifier(moveFeedProvider);
  // Row i has the price 100 + i + shift and a change of 1.5 + i. For S3 without a shift that is
  // 103 and 4.5.
  auto rows = [](double shift) {
    std::vector<MoveRow> out;
    for (int i = 0; i < 8; ++i)
      out.push_back({"S" + std::to_string(i), 100.0 + i + shift, 1.5 + i});
    return out;
  };
  feed.show(rows(0));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("8 stocks") && t.hasText("S7 Limited"); }));
  t.settle();
  Gtk::Widget* card = t.find("scan-results");
  // The stock's name does not depend on the prices, so this label has to be the same widget after
  // a push.
  Gtk::Widget* name = t.findShown("S3 Limited");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(name, nullptr);
  {
    // Counts only within this block. It starts after the first table has settled, so the widgets
    // made for that table are not in the count.
    test::PackCounter built;
    auto moved = rows(0.5);
    for (auto& r : moved) *r.change = -*r.change;  // every pill turns from gain to loss
    feed.show(moved);
    // S3 after the shift of 0.5. Prices are formatted by the same function as in the cells, so the
    // test does not depend on the exact format.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::price(103.5)); }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    // S3 again: its 4.5 with the sign turned.
    EXPECT_TRUE(t.hasText(DeskFormat::percent(-4.5)));
    // The prices now run from 100.5 to 107.5, so a 103 still on show would be an old figure left
    // in its cell.
    EXPECT_FALSE(t.hasText(DeskFormat::price(103)));
  }
  EXPECT_EQ(t.find("scan-results"), card);
  EXPECT_EQ(t.findShown("S3 Limited"), name);
  auto lost = rows(1);
  // S2 has 102 + 1 = 103 in this push, which is the price waited for below, and it is the one row
  // without a change, so the dash can come from no other row.
  lost[2].change.reset();
  feed.show(lost);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::price(103)); }));
  t.settle();
  EXPECT_TRUE(t.hasText("-"));
  // The dash is checked outside the counter's block. A lost move may change what is in the cell,
  // but it must not replace the card.
  EXPECT_EQ(t.find("scan-results"), card);
}

}  // namespace
}  // namespace veltaro
