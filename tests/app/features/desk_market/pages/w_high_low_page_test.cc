// The phone 52-week page against the sample backend: the tabs and the sector shared by them.
#include "app/features/desk_market/pages/w_high_low_page.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/toolkit_complaints.h"

namespace veltaro {
namespace {

using test::clientFor;

// The rows of the table shown, by the cells the page laid out under the header "SYM".
std::size_t shownRows(test::UiTester& t) {
  std::size_t n = 0;
  for (const std::string& text : t.texts()) {
    n += text.size() >= 2 && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  }
  return n;
}

TEST(WHighLowPageTest, TabsAndASectorNarrowTheTablesAndAllRestoresThem) {
  // The pager lays its pages out at no less than they ask for: no toolkit complaint.
  test::ToolkitComplaints toolkit;
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<WHighLowPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("52W LOW") && shownRows(t) > 20; }, 20000));
  EXPECT_TRUE(t.hasText("52Weeks High/Low"));
  const std::size_t all = shownRows(t);
  t.settle();
  t.screenshot("w_high_low_420_light");

  // The sector pills come once the stock list is in.
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(availableSectorsProvider).size() > 2; }, 20000));
  const auto sectors = t.container().read(availableSectorsProvider);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(sectors[1]); }));
  ASSERT_TRUE(t.tap(sectors[1]));
  ASSERT_TRUE(t.pumpUntil([&] { return shownRows(t) < all; }));
  // Another tab keeps the sector.
  ASSERT_TRUE(t.tap("Near Low"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("% From Low"); }));
  t.settle();
  EXPECT_FALSE(t.hasText("52W HIGH"));
  t.settle();
  const std::size_t nearLowOfSector = shownRows(t);
  // The sector row's "All" (the tab strip's "All" comes first) clears it on every tab.
  auto alls = t.findAll([](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text() == "All" && l->get_mapped();
  });
  ASSERT_EQ(alls.size(), 2u);
  auto buttonOf = [](Gtk::Widget* w) {
    while (w != nullptr && dynamic_cast<Gtk::Button*>(w) == nullptr) w = w->get_parent();
    return w;
  };
  ASSERT_NE(buttonOf(alls[1]), nullptr);
  t.click(buttonOf(alls[1]));
  ASSERT_TRUE(t.pumpUntil([&] { return shownRows(t) > nearLowOfSector; }));
  ASSERT_NE(buttonOf(alls[0]), nullptr);
  t.click(buttonOf(alls[0]));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("52W HIGH") && shownRows(t) == all; }));
  EXPECT_TRUE(toolkit.text().empty()) << toolkit.text();
}

// A touchpad's sideways swipe over `widget`: `steps` scrolls of `dx`, then the fingers lift.
void swipe(test::UiTester& t, Gtk::Widget* widget, double dx, int steps) {
  for (int i = 0; i <= steps; ++i) {
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.window = GDK_WINDOW(g_object_ref(widget->get_window()->gobj()));
    e->scroll.send_event = TRUE;
    e->scroll.direction = GDK_SCROLL_SMOOTH;
    e->scroll.delta_x = i < steps ? dx : 0;
    e->scroll.is_stop = i == steps;
    e->scroll.time = 1000 + 16 * i;
    gtk_widget_event(widget->gobj(), e);
    gdk_event_free(e);
    t.pump();
  }
}

// The pages lie side by side: a tab moves them, a swipe moves them and the tab marker with them.
TEST(WHighLowPageTest, TabsAndSwipesMoveThePagesTogether) {
  // The pager lays its pages out at no less than they ask for: no toolkit complaint.
  test::ToolkitComplaints toolkit;
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<WHighLowPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("52W LOW") && shownRows(t) > 20; }, 20000));
  Gtk::Widget* pager = t.find("pv3-tab-pages");
  ASSERT_NE(pager, nullptr);
  auto pageShown = [&](int i) {
    Gtk::Widget* page = t.find("w52-page-" + std::to_string(i));
    return page != nullptr && page->get_child_visible() && page->get_allocation().get_x() == 0;
  };
  t.settle();
  EXPECT_TRUE(pageShown(0));
  ASSERT_TRUE(t.tap("Low = LTP"));
  ASSERT_TRUE(t.pumpUntil([&] { return pageShown(4); }));
  t.settle();
  EXPECT_FALSE(pageShown(0));
  // Swiping back one page moves the tab marker to "High = LTP".
  swipe(t, pager, -1.5, 4);
  ASSERT_TRUE(t.pumpUntil([&] { return pageShown(3); }));
  t.settle();
  t.screenshot("w_high_low_420_dark_swiped");
  // The tab strip follows: a tap on "High = LTP" is the tab already chosen and moves nothing.
  ASSERT_TRUE(t.tap("High = LTP"));
  t.settle();
  EXPECT_TRUE(pageShown(3));
  ASSERT_TRUE(t.tap("Near High"));
  ASSERT_TRUE(t.pumpUntil([&] { return pageShown(1); }));
  EXPECT_TRUE(toolkit.text().empty()) << toolkit.text();
}

}  // namespace
}  // namespace veltaro
