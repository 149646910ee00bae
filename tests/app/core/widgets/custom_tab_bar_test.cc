// The tab host: a tab not shown costs a live push nothing and catches up once when shown.
#include "app/core/widgets/custom_tab_bar.h"

#include <gtest/gtest.h>

#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/ui/page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class TabTickNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
  void set(int v) { setState(v); }
};
const NotifierProvider<TabTickNotifier> tabTickProvider("tabTickProvider");

class TwoTabPage : public ui::Page {
 public:
  ui::Region* quotes = nullptr;
  ui::Region* depth = nullptr;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    quotes = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text("Quotes " + std::to_string(c.watch(tabTickProvider)));
    });
    depth = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text("Depth " + std::to_string(c.watch(tabTickProvider)));
    });
    return customTabBarWidget({.titles = {"Quotes tab", "Depth tab"}, .views = {quotes, depth}});
  }
};

TEST(TabHost, AHiddenTabBuildsNothingOnPushesAndCatchesUpOnceWhenShown) {
  test::UiTester t({.width = 420, .height = 600});
  auto owned = std::make_unique<TwoTabPage>();
  TwoTabPage* page = owned.get();
  t.mountPage(std::move(owned));
  t.pump();
  auto push = [&](int v) {
    t.container().notifier(tabTickProvider).set(v);
    t.pump();
    ui::flushRebuilds();
  };
  const int quotesBefore = page->quotes->buildCount();
  const int depthBefore = page->depth->buildCount();
  for (int i = 1; i <= 5; ++i) push(i);
  EXPECT_EQ(page->quotes->buildCount(), quotesBefore + 5);  // the shown tab follows each push
  EXPECT_EQ(page->depth->buildCount(), depthBefore);        // the hidden one builds nothing

  ASSERT_TRUE(t.tap("Depth tab"));
  t.pump();
  ui::flushRebuilds();
  EXPECT_EQ(page->depth->buildCount(), depthBefore + 1);  // once, with the last value
  EXPECT_TRUE(t.hasText("Depth 5"));

  // Shown now, it follows the pushes; the tab left behind waits in its turn.
  const int quotesHidden = page->quotes->buildCount();
  push(6);
  EXPECT_EQ(page->depth->buildCount(), depthBefore + 2);
  EXPECT_EQ(page->quotes->buildCount(), quotesHidden);
}

// A scrollable strip wider than its place brings the chosen tab to the middle, as far as it can
// scroll, gliding there rather than jumping.
TEST(TabStrip, ChoosingAFarTabScrollsItIntoViewOverTime) {
  test::UiTester t({.width = 240, .height = 120});
  test::ManualAnimations manual(t);
  auto controller = std::make_shared<TabController>(8, 0);
  std::vector<int> told;
  Gtk::Widget* strip = customTabBarOnly(
      {.labels = {"Overview", "Chart", "Depth", "News", "Brokers", "Floor", "Events", "Notes"},
       .selectedColor = Color::hex(0xFFFFFF),
       .unselectedColor = Color::hex(0x888888),
       .onTabChanged = [&](int i) { told.push_back(i); },
       .tabController = controller,
       .scrollable = true});
  t.mount(strip);
  t.pump();
  auto adj = static_cast<Gtk::ScrolledWindow*>(strip)->get_hadjustment();
  ASSERT_GT(adj->get_upper(), adj->get_page_size());
  EXPECT_EQ(adj->get_value(), 0);

  ASSERT_TRUE(t.tap("Notes"));
  manual.advance(150);
  const double end = adj->get_upper() - adj->get_page_size();
  EXPECT_GT(adj->get_value(), 0);
  EXPECT_LT(adj->get_value(), end);  // part-way there
  manual.advance(200);
  EXPECT_DOUBLE_EQ(adj->get_value(), end);  // the last tab cannot come further than the end
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 7);
}

// The underline strip restyles its tabs in place when the choice moves, so the bars can fade;
// the labels stay the same widgets.
TEST(TabStrip, AnUnderlineStripKeepsItsTabsWhenTheChoiceMoves) {
  test::UiTester t({.width = 480, .height = 120});
  auto controller = std::make_shared<TabController>(3, 0);
  int told = -1;
  t.mount(customTabBarOnly({.labels = {"Summary", "Technical Edge", "Brokers"},
                            .selectedColor = Color::hex(0xFFFFFF),
                            .unselectedColor = Color::hex(0x888888),
                            .onTabChanged = [&](int i) { told = i; },
                            .underline = true,
                            .tabController = controller,
                            .starredTabs = {1}}));
  t.pump();
  Gtk::Label* before = t.findText("Brokers");
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(t.tap("Brokers"));
  t.pump();
  EXPECT_EQ(controller->index(), 2);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(t.findText("Brokers"), before);
}

// The strips' design sizes follow the phone scale: the 10 between pills, and the underline
// style's 8 by 12 around a label and its 2-high bar.
TEST(TabStrip, ItsSizesFollowThePhoneScale) {
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    test::UiTester t({.width = 480, .height = 200});
    const double factor = ScreenScale::factor();
    ScreenScale::set(scale);
    Gtk::Widget* pills = customTabBarOnly({.labels = {"Floorsheet", "Bulk transactions"},
                                           .selectedColor = Color::hex(0xFFFFFF),
                                           .unselectedColor = Color::hex(0x888888)});
    Gtk::Widget* lines = customTabBarOnly({.labels = {"Summary", "Brokers"},
                                           .selectedColor = Color::hex(0xFFFFFF),
                                           .unselectedColor = Color::hex(0x888888),
                                           .underline = true});
    ScreenScale::set(factor);
    t.mount(ui::column({pills, lines}));
    t.settle();

    // The pills: the second starts 10 after the first ends.
    Gtk::Widget* first = t.find("Floorsheet");
    Gtk::Widget* second = t.find("Bulk transactions");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int firstX = 0, secondX = 0, y = 0;
    ASSERT_TRUE(first->translate_coordinates(*pills, 0, 0, firstX, y));
    ASSERT_TRUE(second->translate_coordinates(*pills, 0, 0, secondX, y));
    EXPECT_EQ(secondX - (firstX + first->get_allocated_width()),
              static_cast<int>(std::lround(10 * scale)));

    // An underline tab: its label row inset 8 across and 12 down, the bar under it 2 high.
    Gtk::Widget* row = t.findText("Summary")->get_parent();
    EXPECT_EQ(row->get_margin_start(), std::lround(8 * scale));
    EXPECT_EQ(row->get_margin_top(), std::lround(12 * scale));
    auto column = static_cast<Gtk::Container*>(row->get_parent())->get_children();
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column.back()->get_allocated_height(), std::lround(2 * scale));
  }
}

}  // namespace
}  // namespace veltaro
