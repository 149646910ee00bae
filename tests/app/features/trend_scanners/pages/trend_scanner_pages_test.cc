// The strong-trend and trend-continuation scanners against the sample backend: the phone pages
// (900 px) with their class switches, cards and a stock's sheet with its chart; the desktop
// pages (1280 px) with their filter panes, fitted tables that drop columns as they narrow, the
// inspector and the run-chart dialog; both themes.
#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/trend_scanners/notifiers/trend_scanner_notifiers.h"
#include "app/features/trend_scanners/pages/strong_trend_page.h"
#include "app/features/trend_scanners/pages/trend_continuation_page.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using strong_trend::strongTrendProvider;
using trend_continuation::trendProvider;

// Each test mounts a real page over the sample backend, waits until the first scan has settled,
// and then drives the page by taps, clicks, keys and resizes. Expected values come from the state
// in the page's provider container, so the texts and cards on screen are compared with what the
// backend returned instead of with fixed symbols. The order matters: result lists are read only
// after settled() holds, and widgets are looked up only after a pump has let the page draw them.
// The backend belongs to the fixture, so gtest gives each test its own.
class TrendScannerPagesTest : public ::testing::Test {
 protected:
  // Builds a client aimed at this fixture's backend and puts it in place of the page's usual
  // client through a provider override. The override goes in with the mount itself, so even the
  // page's first request uses it.
  template <typename P>
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<P>(), {veltaroApiClientProvider.overrideWithValue(client)});
  }
  // Reads the container anew on each call, so a pumpUntil predicate that calls it sees the newest
  // state and not a snapshot from before the scan.
  const strong_trend::StrongTrendState& strong(test::UiTester& t) {
    return t.container().read(strongTrendProvider);
  }
  const trend_continuation::TrendState& trend(test::UiTester& t) {
    return t.container().read(trendProvider);
  }
  template <typename S>
  static bool settled(const S& s) {
    // All three parts are needed. A result stays in place while a later scan runs, so its presence
    // alone does not mean the scan has ended, and the two flags alone would not prove that a
    // result arrived.
    return s.result && !s.isScanning && !s.isLoadingDiscovery;
  }
  // Whether a shown text (a table header among them) reads exactly `text`.
  static bool shows(test::UiTester& t, const std::string& text) { return t.hasText(text); }
  // Counts exact matches, repeats included. This lets a test notice a table header appearing even
  // when the same word already stands elsewhere on the page, where a yes-or-no check would not
  // change.
  static int countShown(test::UiTester& t, const std::string& text) {
    int n = 0;
    for (const std::string& s : t.texts()) n += s == text ? 1 : 0;
    return n;
  }
  static bool showsStart(test::UiTester& t, const std::string& start) {
    for (const std::string& s : t.texts()) {
      // rfind with position 0 can match only at the very start, which makes this a prefix test
      // that never searches the rest of the text.
      if (s.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  // As a fixture member it outlives the testers, which are locals of the test bodies, so mounted
  // pages are gone before their backend is.
  test::SampleBackend backend_{{"--market", "closed"}};
};

// Walks one mounted page through a repeated scan, a change of direction, a stock's sheet and a
// change of theme, so each step starts from the state the last one left.
TEST_F(TrendScannerPagesTest, StrongTrendPhoneDirectionCardAndSheet) {
  test::UiTester t({.width = 900, .height = 1100, .dark = false});
  mount<StrongTrendPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
  const auto& up = strong(t).result->listFor("strongUptrend");
  // front() is undefined on an empty list, so an empty result has to end the test here.
  ASSERT_FALSE(up.empty());
  // The number and its words are two separate texts on this page, hence two lookups. For 7 stocks
  // they are "7" and " stocks confirmed", with the leading space.
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText(std::to_string(up.size())) && t.hasText(" stocks confirmed"); }));
  EXPECT_TRUE(t.hasText("SECTOR / SUB-INDEX"));
  EXPECT_TRUE(t.hasText("PROXIMITY"));
  t.settle();
  t.screenshot("strong-900-light-list");

  // A scan with the same filters keeps the cards in place (they do not enter again); while it
  // runs the list stays, faded, and takes no touches.
  const std::string first = up.front().symbol();
  // The pointer is kept to compare widget identity after the next scan. A rebuilt card could carry
  // the same name but would not be the same widget.
  Gtk::Widget* card = t.find("strong-card-" + first);
  ASSERT_NE(card, nullptr);
  t.container().notifier(strongTrendProvider).scan();
  // The scan may finish before the busy state is ever seen, so a timeout here is no failure. The
  // flag is read again after the pump because the card's sensitivity means something only while
  // the scan still runs.
  if (t.pumpUntil([&] { return t.hasText("Scanning\u2026"); }, 2000) && strong(t).isScanning) {
    EXPECT_FALSE(card->is_sensitive());
  }
  ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(" stocks confirmed"); }));
  // The same address as before the scan shows that the list kept the existing card instead of
  // building a new one.
  EXPECT_EQ(t.find("strong-card-" + first), card);
  EXPECT_TRUE(card->is_sensitive());

  // The direction switch asks for nothing.
  ASSERT_TRUE(t.tap("strong-direction-strongDowntrend"));
  // State is read straight after the tap, with no pumping between: the switch must take effect at
  // once, and both directions' lists are already in the same result.
  EXPECT_EQ(strong(t).active, "strongDowntrend");
  EXPECT_FALSE(strong(t).isScanning);
  const auto down = strong(t).result->listFor("strongDowntrend");
  ASSERT_FALSE(down.empty());
  const std::string symbol = down.front().symbol();
  // The state has already changed, but the new list's cards still have to be built, so the card is
  // awaited before it is clicked.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("strong-card-" + symbol) != nullptr; }));
  EXPECT_TRUE(t.hasText("STRONG DOWNTREND"));
  EXPECT_TRUE(t.hasText("LAST LH"));

  t.click(t.find("strong-card-" + symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + symbol); }));
  EXPECT_TRUE(t.hasText("DETECTED SWING SEQUENCE"));
  EXPECT_TRUE(t.hasText("LOWER HIGHS"));
  EXPECT_TRUE(t.hasText("Last swing level"));
  // The sheet's words are checked before this wait, so they must not depend on the chart being
  // ready.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("strong-run-chart-" + symbol) != nullptr; }, 30000));
  // Allocated widths mean something only after layout, so the sheet has to come to rest before the
  // cells are measured.
  t.settle();
  // The count grid's cells share one width, however wide their values read.
  const int cellWidth = t.find("strong-cell-Higher Highs")->get_allocated_width();
  for (const char* cell : {"Higher Lows", "Lower Lows", "Lower Highs", "Last Price", "Strength"}) {
    EXPECT_EQ(t.find(std::string("strong-cell-") + cell)->get_allocated_width(), cellWidth) << cell;
  }
  t.screenshot("strong-900-light-sheet");
  // The theme changes while the sheet stays open, so the two pictures show the same stock and
  // content.
  t.setDark(true);
  t.settle();
  t.screenshot("strong-900-dark-sheet");
}

// Choosing another direction cross-fades the two pills' looks over 180 ms and the old list into
// the new one over 300 ms; on the continuation page the class segments cross-fade over 200 ms.
TEST_F(TrendScannerPagesTest, PhoneClassChoicesAndListCrossFadeOnTheTestClock) {
  // A missing widget, or one that is not an AnimatedSwitch, reads as not fading, since the cast
  // gives null. The checks that expect true are therefore also what prove the name exists.
  auto fading = [](test::UiTester& t, const std::string& name) {
    auto* fade = dynamic_cast<ui::AnimatedSwitch*>(t.find(name));
    return fade != nullptr && fade->animating();
  };
  {
    // The enclosing block ends this tester and its clock before the continuation page gets its own
    // pair.
    test::UiTester t({.width = 900, .height = 1100, .dark = false});
    // Created before the mount, so the page's entry animations run under the manual clock as well.
    test::ManualAnimations time(t);
    mount<StrongTrendPage>(t);
    ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
    // Runs the entry animations out first. Otherwise a fade left over from mounting could pass for
    // one started by the tap.
    time.advance(2000);
    ASSERT_FALSE(fading(t, "strong-direction-look-strongDowntrend"));
    ASSERT_TRUE(t.tap("strong-direction-strongDowntrend"));
    // A step of zero lets the tap's changes start their fades without using up any of their time.
    time.advance(0);
    EXPECT_TRUE(fading(t, "strong-direction-look-strongDowntrend"));
    EXPECT_TRUE(fading(t, "strong-direction-look-strongUptrend"));
    EXPECT_TRUE(fading(t, "scan-list-fade"));
    // The steps add up to 170, 190 and 310 ms. At 170 the 180 ms pill fade still runs, at 190 it
    // is over while the 300 ms list fade goes on, and at 310 that one has ended too.
    time.advance(170);
    EXPECT_TRUE(fading(t, "strong-direction-look-strongDowntrend"));
    time.advance(20);
    EXPECT_FALSE(fading(t, "strong-direction-look-strongDowntrend"));
    EXPECT_TRUE(fading(t, "scan-list-fade"));
    time.advance(120);
    EXPECT_FALSE(fading(t, "scan-list-fade"));
  }
  test::UiTester t({.width = 900, .height = 1100, .dark = true});
  test::ManualAnimations time(t);
  mount<TrendContinuationPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(trend(t)); }, 30000));
  time.advance(2000);
  ASSERT_TRUE(t.tap("trend-class-downtrend"));
  time.advance(0);
  EXPECT_TRUE(fading(t, "trend-class-look-downtrend"));
  EXPECT_TRUE(fading(t, "trend-class-look-uptrend"));
  // Sideways is neither the old choice nor the new one, so its look must stay still.
  EXPECT_FALSE(fading(t, "trend-class-look-sideways"));
  // The total goes from 190 to 210 ms, either side of the 200 ms fade.
  time.advance(190);
  EXPECT_TRUE(fading(t, "trend-class-look-downtrend"));
  time.advance(20);
  EXPECT_FALSE(fading(t, "trend-class-look-downtrend"));
}

TEST_F(TrendScannerPagesTest, StrongTrendDesktopTableInspectorAndRunDialog) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount<StrongTrendPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
  const std::size_t n = strong(t).result->listFor("strongUptrend").size();
  // The expected text comes from the page's own label function, so it holds for one stock as well
  // as for many; true selects the uptrend wording.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(strong_trend::deskCountLabel(n, true)); }));
  EXPECT_TRUE(t.hasText("Near a swing"));
  EXPECT_TRUE(t.hasText("By sector"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Run chart"); }));

  // At 1280 px the table area is narrow: the sector and move columns are dropped (their words
  // show only in the filter pane and the inspector); a wide window shows them all.
  EXPECT_TRUE(shows(t, "Stock"));
  EXPECT_TRUE(shows(t, "LTP"));
  // Baselines taken while the columns are dropped. If "Sector" shows twice outside the table, the
  // wide window must show it exactly three times, the extra one being the header.
  const int sectors = countShown(t, "Sector");
  const int lowMoves = countShown(t, "Low move");
  t.settle();
  t.screenshot("strong-1280-dark-table");
  t.resize(2200, 860);
  EXPECT_TRUE(t.pumpUntil([&] {
    return countShown(t, "Sector") == sectors + 1 && countShown(t, "Low move") == lowMoves + 1 &&
           shows(t, "HL");
  }));
  t.resize(1280, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return countShown(t, "Sector") == sectors; }));

  // A proximity filter adds its column and the subtitle.
  ASSERT_TRUE(t.tap("Near HL"));
  ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
  // The tapped label "Near HL" has to reach the query as the code "nearHL".
  EXPECT_EQ(strong(t).query.proximity, "nearHL");
  EXPECT_TRUE(t.pumpUntil([&] { return shows(t, "To HL"); }));

  // The filter started a new scan, so the button is awaited again before it is tapped.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Run chart"); }));
  ASSERT_TRUE(t.tap("Run chart"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("strong-run-dialog") != nullptr; }));
  EXPECT_TRUE(t.hasText("HH / HL"));
  t.settle();
  t.screenshot("strong-1280-dark-dialog");
  t.setDark(false);
  t.settle();
  t.screenshot("strong-1280-light-dialog");
}

// The results' columns fit their contents at 1280 and 1100 px: "Change" no longer runs into
// "Run" (the change pill stays clear of the run chart) and no symbol is cut.
TEST_F(TrendScannerPagesTest, StrongTrendDesktopColumnsFitTheirContents) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount<StrongTrendPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(strong(t)); }, 30000));
  std::vector<std::string> symbols;
  for (const auto& r : strong(t).result->listFor("strongUptrend")) symbols.push_back(r.symbol());
  ASSERT_FALSE(symbols.empty());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Run chart") && t.hasText(symbols.front()); }));
  for (const int width : {1280, 1100}) {
    // Adds the width to any failure message, since both passes run the same checks.
    SCOPED_TRACE(width);
    t.resize(width, 860);
    t.settle();
    EXPECT_TRUE(shows(t, "Change"));
    // Comparing with an empty list, instead of only testing for emptiness, makes gtest print the
    // faults that were found.
    EXPECT_EQ(test::tableFaults(t.window(), symbols), std::vector<std::string>{});
    t.screenshot("strong-" + std::to_string(width) + "-light-columns");
  }
}

TEST_F(TrendScannerPagesTest, TrendContinuationPhoneClassesCardAndSheet) {
  test::UiTester t({.width = 900, .height = 1100, .dark = true});
  mount<TrendContinuationPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(trend(t)); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Where the market is leaning"); }));
  const auto& up = trend(t).result->listFor("uptrend");
  // Here the number and the word form one text, such as "7 stocks", unlike the strong-trend page.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(up.size()) + " stocks"); }))
      << up.size();
  t.settle();
  t.screenshot("trend-900-dark-list");
  {
    // A card's sparkline box is 60 by 44 and the filter menus' rows 42 high, on the phone scale.
    ASSERT_GT(ScreenScale::factor(), 1.0);
    Gtk::Widget* spark = t.find("trend-spark");
    ASSERT_NE(spark, nullptr);
    // This is why the scale factor must exceed 1: at exactly 1 a box that ignored the phone scale
    // would have the same size.
    EXPECT_EQ(spark->get_allocated_width(), scaledPx(60));
    EXPECT_EQ(spark->get_allocated_height(), scaledPx(44));
    ASSERT_TRUE(t.tap("trend-chip-window"));
    // Collects the rows afresh on every call, because they exist only while the menu is open.
    auto rows = [&] {
      return t.findAll(
          [](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-menu-item"); });
    };
    // Without a row the height loop below would pass without checking anything.
    ASSERT_TRUE(t.pumpUntil([&] { return !rows().empty(); }));
    t.settle();
    for (Gtk::Widget* row : rows()) EXPECT_EQ(row->get_allocated_height(), scaledPx(42));
    t.key(GDK_KEY_Escape);
    // The menu must be gone before the next tap, which is meant for the page beneath it.
    ASSERT_TRUE(t.pumpUntil([&] { return rows().empty(); }));
  }

  ASSERT_TRUE(t.tap("trend-class-downtrend"));
  EXPECT_EQ(trend(t).active, "downtrend");
  EXPECT_FALSE(trend(t).isScanning);
  const auto down = trend(t).result->listFor("downtrend");
  ASSERT_FALSE(down.empty());
  const std::string symbol = down.front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("trend-card-" + symbol) != nullptr; }));
  t.click(t.find("trend-card-" + symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What this means"); }));
  EXPECT_TRUE(t.hasText("The swings"));
  EXPECT_TRUE(t.hasText("Open " + symbol));
  t.settle();
  t.screenshot("trend-900-dark-sheet");
  t.setDark(false);
  t.settle();
  t.screenshot("trend-900-light-sheet");
}

TEST_F(TrendScannerPagesTest, TrendContinuationDesktopFiltersTableAndInspector) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount<TrendContinuationPage>(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(trend(t)); }, 30000));
  const auto& s = trend(t);
  const std::size_t shown = s.result->listFor("uptrend").size();
  // The title uses the larger of the rows listed and the count reported, since a list can be
  // shorter than its count: 50 rows with a count of 73 give 73. The explicit type lets the
  // unsigned size and the signed count be compared.
  const std::int64_t count = std::max<std::int64_t>(shown, s.result->countFor("uptrend"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText(trend_continuation::deskTitle("uptrend", count)); }));
  EXPECT_TRUE(t.hasText(std::to_string(s.query.minSwingPct) + "% swings"));
  EXPECT_TRUE(t.hasText("Swing size"));
  EXPECT_TRUE(t.hasText("Lookback"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Older"); }));
  EXPECT_TRUE(t.hasText("Latest"));
  // Unlike "Sector" on the strong-trend page, these words show nowhere else at this width, so
  // plain absence is enough.
  EXPECT_FALSE(shows(t, "Last peak"));
  EXPECT_FALSE(shows(t, "Valley move"));
  t.settle();
  t.screenshot("trend-1280-light-table");
  t.resize(2200, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return shows(t, "Last peak") && shows(t, "Valley move"); }));
  t.resize(1280, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return !shows(t, "Last peak"); }));

  ASSERT_TRUE(t.tap("12%"));
  ASSERT_TRUE(t.pumpUntil([&] { return settled(trend(t)); }, 30000));
  EXPECT_EQ(trend(t).query.minSwingPct, 12);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("12% swings"); }));

  // A Saturday answers for the session before, and the banner says so.
  CalendarDay saturday = CalendarDay::today().plusDays(-7);
  while (saturday.weekdayFromSunday() != 6) saturday = saturday.plusDays(-1);
  // The search starts a week back, so the chosen Saturday and the session before it both lie in
  // the past. From a Wednesday it steps back four more days, to the Saturday 11 days ago.
  t.container().notifier(trendProvider).setDate(Day{std::chrono::days{saturday.serial()}});
  // Waits only for the scan to stop, not for settled(), because the next check handles a missing
  // result itself.
  ASSERT_TRUE(t.pumpUntil([&] { return !trend(t).isScanning; }, 30000));
  if (trend(t).result && trend(t).result->didFallBack()) {
    // Only the start is matched, since the rest of the banner depends on the session that
    // answered.
    EXPECT_TRUE(t.pumpUntil([&] { return showsStart(t, "No trading that day. Showing "); }));
  }
  t.setDark(true);
  t.settle();
  t.screenshot("trend-1280-dark-table");
}

}  // namespace
}  // namespace veltaro
