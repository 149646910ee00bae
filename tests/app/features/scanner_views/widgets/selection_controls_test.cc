#include "app/features/scanner_views/widgets/selection_controls.h"

#include <gtest/gtest.h>

#include <gtkmm/scrolledwindow.h>
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(SelectionControlsWidgetTest, ToggleAndRailReportOnlyOtherChoices) {
  test::UiTester t({.width = 420, .height = 600, .dark = true});
  std::vector<int> toggled;
  std::vector<std::string> picked;
  t.mount(ui::column({
      SlidingToggle{.options = {{"Buyers", "trending-up", Color::hex(0x16A34A)},
                                {"Sellers", "trending-down", Color::hex(0xDC2626)}},
                    .selectedIndex = 0,
                    .onChanged = [&](int i) { toggled.push_back(i); }}
          .build(),
      AppPillRail{.items = {"1D", "1W", "1M"},
                  .selected = "3M",  // not among the items: nothing highlighted
                  .onSelected = [&](const std::string& v) { picked.push_back(v); },
                  .accentOf = [](const std::string&) { return Color::hex(0x009E72); },
                  .fullWidth = true}
          .build(),
  }));
  ASSERT_TRUE(t.tap("toggle:Buyers"));
  EXPECT_TRUE(toggled.empty());
  ASSERT_TRUE(t.tap("toggle:Sellers"));
  EXPECT_EQ(toggled, std::vector<int>{1});
  ASSERT_TRUE(t.tap("pill:1W"));
  EXPECT_EQ(picked, std::vector<std::string>{"1W"});
  t.screenshot("selection_controls_dark");
}

// A rail rebuilt away after its first layout, before the idle that places its highlight runs:
// that idle must not reach the freed highlight.
TEST(SelectionControlsWidgetTest, ARailGoneBeforeItsHighlightIsPlacedLeavesNothingBehind) {
  test::UiTester t({.width = 420, .height = 200});
  auto* holder = Gtk::make_managed<Gtk::Box>();
  t.mount(holder);
  t.pump();
  Gtk::Widget* rail = AppPillRail{.items = {"1D", "1W", "1M"}, .selected = "1W"}.build();
  holder->pack_start(*rail);
  rail->show_all();
  // Laid out now, without the main loop: the chosen pill's first allocation queues the move.
  t.window().check_resize();
  ui::discardNow(rail);
  t.pump();
  SUCCEED();
}

// A scrolling rail whose chosen pill lies past the right edge scrolls it in over a quarter
// second, to 12 inside the visible edge.
TEST(SelectionControlsWidgetTest, AScrollingRailBringsItsChoiceIntoViewOverTime) {
  test::UiTester t({.width = 240, .height = 200});
  test::ManualAnimations frames(t);
  std::vector<std::string> items;
  for (int i = 0; i < 12; ++i) items.push_back("Pattern " + std::to_string(i));
  t.mount(AppPillRail{.items = items, .selected = "Pattern 11"}.build());
  auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(
      t.find("pill:Pattern 11")->get_ancestor(Gtk::ScrolledWindow::get_type()));
  ASSERT_NE(sw, nullptr);
  auto adj = sw->get_hadjustment();
  t.pump();
  frames.advance(60);
  const double partWay = adj->get_value();
  EXPECT_GT(partWay, 0);
  frames.advance(400);
  const double end = adj->get_value();
  EXPECT_LT(partWay, end);
  Gtk::Widget* pill = t.find("pill:Pattern 11");
  int x = 0, y = 0;
  ASSERT_TRUE(pill->translate_coordinates(*sw->get_child(), 0, 0, x, y));
  // In sight, its right edge stands 12 inside the visible edge; a new layout keeps it there.
  EXPECT_NEAR(x + pill->get_allocated_width() + 12, adj->get_page_size(), 1.0);
  pill->queue_resize();
  frames.advance(400);
  EXPECT_NEAR(adj->get_value(), end, 1.0);
}

}  // namespace
}  // namespace veltaro
