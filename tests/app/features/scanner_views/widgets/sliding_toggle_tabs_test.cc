// The toggle tab view: a tap on the toggle moves the pager and reports each tab it passes, a
// swipe reports the next tab once past the middle and settles on the nearest, a body replaces
// the tabs and cannot be swiped, and a pull on a tab list runs the refresh.
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"

#include <gtest/gtest.h>

#include <gdkmm/pixbuf.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/refreshable.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::vector<SlidingToggleOption> options() {
  return {{"Buyers", "trending-up", Color::hex(0x16A34A)},
          {"Holders", "users", std::nullopt},
          {"Sellers", "trending-down", Color::hex(0xDC2626)}};
}

std::vector<Gtk::Widget*> tabs() {
  std::vector<Gtk::Widget*> all;
  for (const char* name : {"Top buyers", "Top holders", "Top sellers"}) {
    ui::Children rows{ui::text(name)};
    for (int i = 0; i < 30; ++i)
      rows.push_back(ui::text(std::string(name) + " row " + std::to_string(i)));
    all.push_back(ui::column(rows, {.spacing = 8}));
  }
  return all;
}

// How far the label of the toggle's `option` stands in its active style (0 plain, 1 active);
// -1 when it has no moving look.
double labelLook(test::UiTester& t, const std::string& option) {
  std::function<double(Gtk::Widget*)> search = [&](Gtk::Widget* w) -> double {
    if (auto* look = dynamic_cast<ui::LookFade*>(w)) return look->share();
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (const double found = search(child); found >= 0) return found;
      }
    }
    return -1;
  };
  Gtk::Widget* target = t.find("toggle:" + option);
  return target ? search(target) : -1;
}

TEST(SlidingToggleTabsTest, TapsAndSwipesReportEachTabTheyPass) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    test::UiTester t({.width = 900, .height = 700, .dark = dark});
    test::ManualAnimations time(t);
    std::vector<int> changes;
    auto* view = dynamic_cast<SlidingToggleTabsView*>(SlidingToggleScrollTabs{
        .headerSlivers = {ui::text("Broker activity")},
        .options = options(),
        .tabs = tabs(),
        .onChanged = [&](int i) { changes.push_back(i); }}.build());
    ASSERT_NE(view, nullptr);
    t.mount(view);
    EXPECT_TRUE(t.hasText("Broker activity"));

    // Tapping the selected option does nothing; the third from the first passes the second.
    ASSERT_TRUE(t.tap("toggle:Buyers"));
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(t.tap("toggle:Sellers"));
    t.pump();
    time.advance(150);
    EXPECT_GT(view->position(), 1);  // ease-out: past half the way at half the time
    EXPECT_LT(view->position(), 2);
    time.advance(160);
    EXPECT_DOUBLE_EQ(view->position(), 2);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    t.screenshot(std::string("sliding-toggle-tabs-900-") + (dark ? "dark" : "light"));
    time.advance(100);  // the labels' change of style is over too
    EXPECT_DOUBLE_EQ(labelLook(t, "Buyers"), 0);
    EXPECT_DOUBLE_EQ(labelLook(t, "Holders"), 0);
    EXPECT_DOUBLE_EQ(labelLook(t, "Sellers"), 1);

    // A swipe back: nothing at 1.6, the middle tab past 1.5, then it settles there.
    changes.clear();
    view->dragTo(1.6);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(view->index(), 2);
    view->dragTo(1.4);
    EXPECT_EQ(changes, std::vector<int>{1});
    // The labels change style over 200 ms as the active tab changes, across the toggle's
    // rebuilds on each step of the pager.
    EXPECT_DOUBLE_EQ(labelLook(t, "Holders"), 0);
    time.advance(100);
    view->dragTo(1.3);
    EXPECT_GT(labelLook(t, "Holders"), 0.3);
    EXPECT_LT(labelLook(t, "Holders"), 0.7);
    EXPECT_GT(labelLook(t, "Sellers"), 0.3);
    EXPECT_LT(labelLook(t, "Sellers"), 0.7);
    view->release();
    t.pump();
    time.advance(310);
    EXPECT_DOUBLE_EQ(view->position(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(labelLook(t, "Holders"), 1);
    EXPECT_DOUBLE_EQ(labelLook(t, "Sellers"), 0);
    // Past either end the pager stops at the last tab.
    view->dragTo(7);
    EXPECT_DOUBLE_EQ(view->position(), 2);
  }
}

// A smooth scroll of `dy` steps over a list, as a wheel or touchpad sends it.
void scrollOver(Gtk::Widget* w, double dy) {
  GdkEvent* e = gdk_event_new(GDK_SCROLL);
  e->scroll.window = GDK_WINDOW(g_object_ref(w->get_window()->gobj()));
  e->scroll.direction = GDK_SCROLL_SMOOTH;
  e->scroll.delta_y = dy;
  gtk_widget_event(w->gobj(), e);
  gdk_event_free(e);
}

// The header content above the toggle scrolls away first and comes back only once the list is
// back at its top; the toggle stays pinned above the list all along.
TEST(SlidingToggleTabsTest, HeaderContentScrollsAwayAboveThePinnedToggle) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  auto* view = dynamic_cast<SlidingToggleTabsView*>(
      SlidingToggleScrollTabs{.headerSlivers = {ui::sized(ui::text("Broker summary"), -1, 120)},
                              .options = options(),
                              .tabs = tabs()}
          .build());
  t.mount(view);
  auto* list = dynamic_cast<Gtk::ScrolledWindow*>(t.find("sliding-tab-0"));
  ASSERT_NE(list, nullptr);
  auto listAt = [&] { return list->get_vadjustment()->get_value(); };
  auto toggleTop = [&] {
    int x = 0, y = 0;
    t.findText("Buyers")->translate_coordinates(*view, 0, 0, x, y);
    return y;
  };
  const int toggleAtRest = toggleTop();
  EXPECT_GE(toggleAtRest, 120);

  scrollOver(list, 0.5);  // part of the header goes, the list stays
  t.pump();
  EXPECT_GT(view->headerOffset(), 0);
  EXPECT_LT(view->headerOffset(), 120);
  EXPECT_DOUBLE_EQ(listAt(), 0);
  EXPECT_EQ(toggleTop(), toggleAtRest - static_cast<int>(std::lround(view->headerOffset())));

  for (int i = 0; i < 4; ++i) scrollOver(list, 1);  // the header is gone, then the list moves
  t.pump();
  EXPECT_DOUBLE_EQ(view->headerOffset(), 120);
  EXPECT_GT(listAt(), 0);
  EXPECT_EQ(toggleTop(), toggleAtRest - 120);

  scrollOver(list, -0.5);  // back up: the list first, the header waits
  t.pump();
  EXPECT_DOUBLE_EQ(view->headerOffset(), 120);
  for (int i = 0; i < 10 && listAt() > 0; ++i) {
    scrollOver(list, -1);
    t.pump();
  }
  EXPECT_DOUBLE_EQ(listAt(), 0);
  EXPECT_DOUBLE_EQ(view->headerOffset(), 120);
  for (int i = 0; i < 4; ++i) scrollOver(list, -1);
  t.pump();
  EXPECT_DOUBLE_EQ(view->headerOffset(), 0);
  EXPECT_EQ(toggleTop(), toggleAtRest);
  t.screenshot("sliding-toggle-tabs-header-900-light");
}

// What scrolls away is cut at the header's top: the page's bar above it keeps its own pixels,
// on screen and in a drawing of the window.
TEST(SlidingToggleTabsTest, ContentThatScrolledAwayLeavesTheBarAboveAlone) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  auto* view = dynamic_cast<SlidingToggleTabsView*>(
      SlidingToggleScrollTabs{.headerSlivers = {ui::box(ui::sized(ui::text("Day summary"), -1, 120),
                                                        BoxStyle{.color = Color::hex(0xFF0000)})},
                              .options = options(),
                              .tabs = tabs()}
          .build());
  Gtk::Widget* bar =
      ui::box(ui::sized(ui::gap(0), -1, 60), BoxStyle{.color = Color::hex(0x0000FF)});
  t.mount(ui::column({bar, ui::expanded(view)}));
  t.settle();
  auto* list = dynamic_cast<Gtk::ScrolledWindow*>(t.find("sliding-tab-0"));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 4; ++i) scrollOver(list, 1);
  t.settle();
  ASSERT_DOUBLE_EQ(view->headerOffset(), 120);
  int x = 0, y = 0;
  bar->translate_coordinates(*bar->get_toplevel(), 0, 0, x, y);
  const std::vector<guint8> shown = test::onScreen(*bar, Gdk::Rectangle(x + 10, y + 10, 40, 40));
  ASSERT_FALSE(shown.empty());
  for (std::size_t i = 0; i + 2 < shown.size(); i += 3) {
    ASSERT_LT(shown[i], 40) << "pixel " << i / 3;  // no red from the header
    ASSERT_GT(shown[i + 2], 200) << "pixel " << i / 3;
  }
  const std::string path = t.screenshot("sliding-toggle-tabs-header-gone-900-light");
  auto drawn = Gdk::Pixbuf::create_from_file(path);
  const guint8* px =
      drawn->get_pixels() + (y + 30) * drawn->get_rowstride() + (x + 30) * drawn->get_n_channels();
  EXPECT_LT(px[0], 40);
  EXPECT_GT(px[2], 200);
}

TEST(SlidingToggleTabsTest, BodyReplacesTheTabsAndAPullRefreshes) {
  test::UiTester t({.width = 900, .height = 700, .dark = true});
  auto* withBody = dynamic_cast<SlidingToggleTabsView*>(
      SlidingToggleScrollTabs{.options = options(),
                              .tabs = tabs(),
                              .initialIndex = 1,
                              .body = ui::text("Could not load brokers")}
          .build());
  t.mount(withBody);
  EXPECT_TRUE(t.hasText("Could not load brokers"));
  EXPECT_FALSE(t.hasText("Top holders"));
  withBody->dragTo(0);
  EXPECT_DOUBLE_EQ(withBody->position(), 1);

  int refreshes = 0;
  std::function<void()> finish;
  t.mount(SlidingToggleScrollTabs{.onRefresh =
                                      [&](std::function<void()> done) {
                                        ++refreshes;
                                        finish = std::move(done);
                                      },
                                  .options = options(),
                                  .tabs = tabs()}
              .build());
  auto* pull = dynamic_cast<ui::Refreshable*>(t.find("sliding-tab-2"));
  ASSERT_NE(pull, nullptr);
  ASSERT_TRUE(pull->trigger());
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(pull->trigger());  // one at a time
  finish();
  t.pump();
  EXPECT_TRUE(pull->trigger());
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace veltaro
