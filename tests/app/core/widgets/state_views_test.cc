// The views shown in place of data: their buttons come only with an action (and, for the empty
// state, a label), the loading list has one card a row, and their sizes follow the phone
// design's scale.
#include "app/core/widgets/state_views.h"

#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The phone design's scale for the length of a test.
struct HeldScale {
  explicit HeldScale(double factor) : before(ScreenScale::factor()) { ScreenScale::set(factor); }
  ~HeldScale() { ScreenScale::set(before); }
  double before;
};

std::size_t named(test::UiTester& t, const std::string& name) {
  return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; }).size();
}

TEST(StateViews, ButtonsComeWithTheirActionAndSizesFollowTheScale) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  HeldScale scale(1.25);
  auto* column =
      ui::column({errorStateWidget("No reply."), emptyStateWidget("Empty", "None", "inbox", [] {}),
                  errorStateWidget("No reply again.", [] {})});
  t.mount(column);
  t.settle();
  // Only the error view given a retry has its button; the empty view's action has no label.
  EXPECT_EQ(named(t, "Retry"), 1u);
  // The icon is 64 scaled, the view padded by 24 scaled.
  const auto images =
      t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Image*>(w) != nullptr; });
  ASSERT_FALSE(images.empty());
  EXPECT_EQ(images.front()->get_allocated_height(), 80);
  Gtk::Widget* view = t.find("ErrorStateWidget");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->get_margin_top(), 30);
}

TEST(StateViews, TheLoadingListHasOneScaledCardARow) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  HeldScale scale(1.25);
  t.mount(listLoadingWidget(5, 80, 180, 140));
  t.settle();
  const auto cards = t.findAll([](Gtk::Widget* w) { return w->get_name() == "ListLoadingRow"; });
  ASSERT_EQ(cards.size(), 5u);
  // 80 scaled of row and 16 scaled of padding above and below it.
  EXPECT_EQ(cards.front()->get_allocated_height(), 100 + 2 * 20);
}

}  // namespace
}  // namespace veltaro
