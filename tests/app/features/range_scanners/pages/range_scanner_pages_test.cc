// The consolidation and parallel-channel scanners against the sample backend: the consolidation
// phone page (900 px) with its band tabs, swipe, filter chips, cards and detail sheet; its
// desktop page (1280 px) with the band list, table, inspector and box dialog; and the channel
// page with its band rail, selects and detail sheet; in both themes.
#include <gtest/gtest.h>

#include <gtkmm/stack.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/range_scanners/pages/consolidation_page.h"
#include "app/features/range_scanners/pages/parallel_channel_page.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using consolidation::ConsolidationPage;
using consolidation::consolidationProvider;
using consolidation::ConsolidationState;
using parallel_channel::channelProvider;
using parallel_channel::ChannelState;
using parallel_channel::ParallelChannelPage;

// A press, moves and a release of button 1 on `widget` alone, `dx` to the side.
void swipe(test::UiTester& t, Gtk::Widget* widget, double dx) {
  // A widget has a window only once it is realized. A failed ASSERT here leaves this helper alone,
  // and the calling test runs on.
  auto window = widget->get_window();
  ASSERT_TRUE(window);
  const double x0 = widget->get_allocated_width() / 2.0;
  auto send = [&](GdkEventType type, double x) {
    GdkEvent* e = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      // gdk_event_free gives up a reference to the event's window, so the event needs one of its
      // own; without it the widget's window would lose a reference with each event sent.
      e->motion.window = GDK_WINDOW(g_object_ref(window->gobj()));
      e->motion.send_event = TRUE;
      e->motion.x = e->motion.x_root = x;
      e->motion.y = e->motion.y_root = 200;
      // Marks the button as held during the move, without which the motion would not count as a
      // drag.
      e->motion.state = GDK_BUTTON1_MASK;
    } else {
      e->button.window = GDK_WINDOW(g_object_ref(window->gobj()));
      e->button.send_event = TRUE;
      e->button.button = 1;
      e->button.x = e->button.x_root = x;
      e->button.y = e->button.y_root = 200;
    }
    gtk_widget_event(widget->gobj(), e);
    gdk_event_free(e);
  };
  send(GDK_BUTTON_PRESS, x0);
  // Ten even steps, as a real pointer would make them: for a dx of 400 they are 40 px apart, and
  // the last one lands where the button is released.
  for (int i = 1; i <= 10; ++i) send(GDK_MOTION_NOTIFY, x0 + dx * i / 10);
  send(GDK_BUTTON_RELEASE, x0 + dx);
  t.pump();
}

class RangeScannerPagesTest : public ::testing::Test {
 protected:
  // The tester takes the page over, so the returned pointer is only for calling it and is good as
  // long as the page stays mounted in `t`. The API client talks to this fixture's backend with no
  // user signed in.
  template <typename Page>
  Page* mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    auto page = std::make_unique<Page>();
    Page* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    return raw;
  }
  // Read anew at each use, so a check sees the state after the latest tap or scan.
  static const ConsolidationState& coil(test::UiTester& t) {
    return t.container().read(consolidationProvider);
  }
  static const ChannelState& channel(test::UiTester& t) {
    return t.container().read(channelProvider);
  }
  // Both conditions are needed: an earlier result can still be there while a rescan runs. Called
  // straight after a choice, this counts on isScanning having been set by that choice, or the old
  // result would end the wait at once.
  static bool coilScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return coil(t).result && !coil(t).isScanning; }, 30000);
  }
  static bool channelScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return channel(t).result && !channel(t).isScanning; }, 30000);
  }

  // Each test gets a backend of its own. The market is closed because the tests compare rows and
  // trading days across rescans, which need data that holds still.
  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(RangeScannerPagesTest, ConsolidationPhoneBandsSwipeFiltersAndSheet) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  ConsolidationPage* page = mount<ConsolidationPage>(t);
  ASSERT_TRUE(coilScanned(t));
  // Refers into the state of the first scan, so it is used only up to the rescan below; after that
  // the code goes back to coil(t).
  const auto& result = *coil(t).result;
  // The later steps take the first row of a band, so an empty band has to stop the test here.
  for (const std::string& band : consolidation::kBands) {
    ASSERT_FALSE(result.listFor(band).empty()) << band;
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Consolidating"); }));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.hasText(std::to_string(result.total()) + " stocks are coiling right now"); }));
  EXPECT_TRUE(t.hasText("near floor"));
  const std::string first = result.listFor("lowerBand").front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("coil-card-" + first) != nullptr; }));
  t.screenshot("coil-phone-light");

  // A rescan that brings the same rows keeps the cards and the chips where they are.
  Gtk::Widget* card = t.find("coil-card-" + first);
  Gtk::Widget* chip = t.find("coil-chip-How tight");
  t.container().notifier(consolidationProvider).scan();
  // A quick scan may be over before its label is ever drawn, so a scan that has already ended is
  // accepted as well.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Scanning…"); }) || !coil(t).isScanning);
  ASSERT_TRUE(coilScanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("near floor") && !t.hasText("Scanning…"); }));
  // Equal pointers show that the widgets were kept and not rebuilt with the same content. The old
  // pointers are only compared, never followed.
  EXPECT_EQ(t.find("coil-card-" + first), card);
  EXPECT_EQ(t.find("coil-chip-How tight"), chip);

  // A tap on a tab moves the band and the count header's label with it.
  ASSERT_TRUE(t.tap("coil-tab-upperBand"));
  // The state changes within the tap itself, while the header needs a frame to follow, hence the
  // wait below.
  EXPECT_EQ(coil(t).active, "upperBand");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("near ceiling"); }));

  // A sideways swipe selects the band it lands on.
  auto* stack = dynamic_cast<Gtk::Stack*>(t.find("coil-bands"));
  ASSERT_NE(stack, nullptr);
  swipe(t, stack, 400);
  // If the sent events did not move the band, the page's handler is called with the same swipe:
  // 400 to the side, 0 down, on a page 900 wide. If they did, a second call would move one band
  // too far.
  if (coil(t).active == "upperBand") page->swipeBands(400, 0, 900);  // no gesture on this display
  EXPECT_EQ(coil(t).active, "midBand");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("centred"); }));
  EXPECT_EQ(stack->get_visible_child_name(), "midBand");
  // Neither may change the band: 30 px is too little on a width of 900, and 300 sideways with 280
  // down is nearly diagonal.
  page->swipeBands(30, 0, 900);     // too short
  page->swipeBands(300, 280, 900);  // too steep
  EXPECT_EQ(coil(t).active, "midBand");
  // To the left goes the other way, from midBand to upperBand. Doing it once more must stay there
  // and not wrap round to the first band.
  page->swipeBands(-300, 10, 900);
  EXPECT_EQ(coil(t).active, "upperBand");
  page->swipeBands(-300, 10, 900);  // past the last band
  EXPECT_EQ(coil(t).active, "upperBand");

  // A filter chip's menu: the choice rescans with it.
  ASSERT_TRUE(t.tap("coil-chip-How long"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Last 2 months"); }));
  {
    // Its rows are 42 design units high, on the phone scale.
    ASSERT_GT(ScreenScale::factor(), 1.0);
    auto rows =
        t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-menu-item"); });
    // Without this the loop below would pass on a menu in which no row was found.
    ASSERT_FALSE(rows.empty());
    for (Gtk::Widget* row : rows) EXPECT_EQ(row->get_allocated_height(), scaledPx(42));
  }
  ASSERT_TRUE(t.tap("Last 2 months"));
  EXPECT_EQ(coil(t).query.window, 45);
  ASSERT_TRUE(coilScanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 months"); }));

  // The detail sheet of a card, in both themes.
  ASSERT_TRUE(t.tap("coil-tab-lowerBand"));
  ASSERT_FALSE(coil(t).result->listFor("lowerBand").empty());
  // Read again because the new window may have changed which stock comes first, and `first` may no
  // longer be listed.
  const std::string symbol = coil(t).result->listFor("lowerBand").front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("coil-card-" + symbol) != nullptr; }));
  t.click(t.find("coil-card-" + symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What this means"); }));
  EXPECT_TRUE(t.hasText("The box"));
  EXPECT_TRUE(t.hasText("Coil quality"));
  EXPECT_TRUE(t.hasText("Open " + symbol));
  t.settle();
  t.screenshot("coil-sheet-light");
  t.setDark(true);
  t.settle();
  t.screenshot("coil-sheet-dark");
  // The overlay is asked directly whether the sheet is gone, as the cards behind it may show some
  // of the same texts.
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.host()->overlay().hasModal(); }));
  t.screenshot("coil-phone-dark");
}

// A held card shrinks to 0.98 over 120 ms; a band swipe that takes the pointer brings it back
// (this display runs no gestures, so the test lets go the way the swipe does).
TEST_F(RangeScannerPagesTest, ConsolidationCardPressScalesAndASwipeLetsGo) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  test::ManualAnimations time(t);
  mount<ConsolidationPage>(t);
  ASSERT_TRUE(coilScanned(t));
  const std::string first = coil(t).result->listFor("lowerBand").front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("coil-card-" + first) != nullptr; }));
  // Runs out whatever the first display set in motion, so that the card starts from rest at
  // exactly 1.
  time.advance(2000);
  Gtk::Widget* card = t.find("coil-card-" + first);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(drawnPressScale(card), 1);
  // Only a press is sent and no release, so the card stays held through the steps below.
  GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
  e->button.window = GDK_WINDOW(g_object_ref(card->get_window()->gobj()));
  e->button.send_event = TRUE;
  e->button.button = 1;
  e->button.x = e->button.y = 10;
  gtk_widget_event(card->gobj(), e);
  gdk_event_free(e);
  // The 0 ms step starts the shrinking. After 60 of its 120 ms the scale must lie strictly between
  // 1 and 0.98; 80 ms more make 140, past the end, where it is 0.98.
  time.advance(0);
  time.advance(60);
  EXPECT_GT(drawnPressScale(card), 0.98);
  EXPECT_LT(drawnPressScale(card), 1);
  time.advance(80);
  EXPECT_DOUBLE_EQ(drawnPressScale(card), 0.98);
  // Called on the stack that holds the cards, not on the card itself: it has to let go of any held
  // card below it.
  releasePressScales(t.find("coil-bands"));
  time.advance(0);
  time.advance(140);
  EXPECT_DOUBLE_EQ(drawnPressScale(card), 1);
}

TEST_F(RangeScannerPagesTest, ConsolidationDesktopBandsTableInspectorAndBoxDialog) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount<ConsolidationPage>(t);
  ASSERT_TRUE(coilScanned(t));
  const std::int64_t lower = coil(t).result->countFor("lowerBand");
  // The header counts the rows that are listed, which need not equal the band's total from
  // countFor, so its text is built from this size.
  const std::size_t listed = coil(t).result->listFor("lowerBand").size();
  ASSERT_GT(lower, 0);
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(std::to_string(listed) + (listed == 1 ? " stock" : " stocks") +
                     " coiling near floor");
  }));
  EXPECT_TRUE(t.hasText("Position in the box"));
  // Works out the expected line from the current query at each call, so the same lambda serves
  // before and after a change of filter. It reads through discovery, which has to be loaded by
  // then.
  const auto line = [&] {
    return consolidation::filterLine(coil(t).query, &*coil(t).discovery, {});
  };
  EXPECT_TRUE(t.hasText(line()));
  const std::string first = coil(t).result->listFor("lowerBand").front().symbol();
  // Nothing has been selected yet, so the inspector must have picked the first row by itself.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + first) != nullptr; }));
  EXPECT_TRUE(t.hasText("Box chart"));
  t.screenshot("coil-desk-dark");

  // The band list switches the table without a scan.
  ASSERT_TRUE(t.tap("Near ceiling"));
  EXPECT_EQ(coil(t).active, "upperBand");
  // One scan brings the rows of all bands, so changing the band needs no request.
  EXPECT_FALSE(coil(t).isScanning);
  const std::size_t upper = coil(t).result->listFor("upperBand").size();
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(std::to_string(upper) + (upper == 1 ? " stock" : " stocks") +
                     " coiling near ceiling");
  }));

  // A range width rescans; the box chart opens from the inspector.
  ASSERT_TRUE(t.tap("30%"));
  EXPECT_DOUBLE_EQ(coil(t).query.maxWidthPct, 30.0);
  ASSERT_TRUE(coilScanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(line()); }));
  // The check above compares the page with filterLine itself and would pass even if both left the
  // width out; this one makes sure that the text names it.
  EXPECT_NE(line().find("within 30%"), std::string::npos);
  ASSERT_FALSE(coil(t).result->listFor("upperBand").empty());
  // The inspector explains a listed stock: the one still selected, else the first.
  std::string inspected;
  ASSERT_TRUE(t.pumpUntil([&] {
    // Only a mapped inspector counts, since one that is being replaced may still be in the tree.
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           return w->get_name().raw().rfind("scan-inspector-", 0) == 0 && w->get_mapped();
         })) {
      // The prefix "scan-inspector-" is 15 characters long, so what is left is the stock's symbol.
      inspected = w->get_name().raw().substr(15);
    }
    return !inspected.empty();
  }));
  bool shown = false;
  for (const auto& row : coil(t).result->listFor("upperBand")) shown |= row.symbol() == inspected;
  EXPECT_TRUE(shown) << inspected;
  ASSERT_TRUE(t.tap("Box chart"));
  // The symbol in the title ties the dialog to the inspected stock and not just to the band.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(inspected + "  Near ceiling"); }));
  t.settle();
  t.screenshot("coil-desk-box-dark");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.host()->overlay().hasModal(); }));
  t.setDark(false);
  t.settle();
  t.screenshot("coil-desk-light");
}

TEST_F(RangeScannerPagesTest, ChannelRailSelectsAndSheet) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount<ParallelChannelPage>(t);
  ASSERT_TRUE(channelScanned(t));
  const auto& result = *channel(t).result;
  for (const std::string& band : parallel_channel::kChannelBands) {
    ASSERT_FALSE(result.listFor(band).empty()) << band;
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Parallel Channel"); }));
  t.settle();
  t.screenshot("channel-phone-first");
  EXPECT_TRUE(
      t.pumpUntil([&] { return t.hasText(std::to_string(result.totalCount()) + " found"); }));
  EXPECT_TRUE(t.hasText("All sectors"));
  EXPECT_TRUE(t.hasText("Near support"));
  // The tab's label includes the band's count, so it is built by the page's own function from the
  // scan's result instead of being spelled out.
  const std::string top =
      parallel_channel::railLabel("upperChannel", result.countFor("upperChannel"));
  ASSERT_TRUE(t.tap(top));
  EXPECT_EQ(channel(t).active, "upperChannel");
  EXPECT_FALSE(channel(t).isScanning);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Near resistance"); }));

  // A sector pill and a trading day rescan; clearing the day goes back to the latest.
  ASSERT_TRUE(channel(t).discovery && !channel(t).discovery->sectors.empty());
  // A copy and not a reference: the tap starts a rescan, and the state it was read from may be
  // replaced while the slug is still needed.
  const auto sector = channel(t).discovery->sectors.front();
  ASSERT_TRUE(t.tap(sector.displayName));
  EXPECT_EQ(channel(t).query.sector, sector.slug);
  ASSERT_TRUE(channelScanned(t));
  ASSERT_TRUE(t.tap("All sectors"));
  EXPECT_EQ(channel(t).query.sector, std::nullopt);
  ASSERT_TRUE(channelScanned(t));
  ASSERT_TRUE(channel(t).result->date);
  // Kept so that the end of this part can tell whether clearing the day really leads back here.
  const Day latest = localDay(*channel(t).result->date);
  // The state can be done a frame before the chip is usable again, and a tap on an insensitive
  // chip would do nothing.
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* chip = t.find("scanner-date");
    return chip != nullptr && chip->is_sensitive();
  }));
  ASSERT_TRUE(t.tap("scanner-date"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Use this date") != nullptr; }));
  // A week before a Saturday is a Saturday, no trading day: then the day before.
  const CalendarDay today = CalendarDay::today();
  // Weekdays count from Sunday as 0, so Saturday is 6.
  const bool saturday = today.weekdayFromSunday() == 6;
  ASSERT_TRUE(t.tap(saturday ? "Yesterday" : "1 week ago"));
  ASSERT_TRUE(t.tap("Use this date"));
  ASSERT_TRUE(channel(t).query.date);
  // The expected day follows the same choice: from a Wednesday 7 days back to the Wednesday
  // before, from a Saturday 1 day back to Friday.
  EXPECT_EQ(*channel(t).query.date,
            Day(std::chrono::days(today.plusDays(saturday ? -1 : -7).serial())));
  ASSERT_TRUE(channelScanned(t));
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* clear = t.find("scanner-date-clear");
    return clear != nullptr && clear->is_sensitive();
  }));
  ASSERT_TRUE(t.tap("scanner-date-clear"));
  EXPECT_EQ(channel(t).query.date, std::nullopt);
  ASSERT_TRUE(channelScanned(t));
  EXPECT_EQ(localDay(*channel(t).result->date), latest);

  ASSERT_TRUE(t.tap("channel-select-fit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Very clean"); }));
  ASSERT_TRUE(t.tap("Very clean"));
  EXPECT_DOUBLE_EQ(channel(t).query.minFit, 0.7);
  ASSERT_TRUE(channelScanned(t));
  t.screenshot("channel-phone-light");

  // No scan follows from here on, so this reference into the result stays good to the end of the
  // test.
  const auto& rows = channel(t).result->listFor("upperChannel");
  ASSERT_FALSE(rows.empty());
  const std::string symbol = rows.front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("channel-card-" + symbol) != nullptr; }));
  t.click(t.find("channel-card-" + symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Channel levels"); }));
  EXPECT_TRUE(t.hasText("The channel"));
  EXPECT_TRUE(t.hasText("Upper line"));
  EXPECT_TRUE(t.hasText("Open " + symbol));
  t.settle();
  t.screenshot("channel-sheet-light");
  t.setDark(true);
  t.settle();
  t.screenshot("channel-sheet-dark");
  // "Open <symbol>" opens the stock's page over the sheet, which stays for the way back.
  ASSERT_TRUE(t.tap("range-open-stock"));
  // The expected address comes from the route type itself, so its format is not repeated here.
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = symbol}.location(); }));
  EXPECT_TRUE(t.host()->overlay().hasModal());
}

}  // namespace
}  // namespace veltaro
