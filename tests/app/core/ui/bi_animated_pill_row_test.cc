// The pill row: taps report the option, the selection is scrolled into view with a peek of its
// neighbours, and the row picks up where it was after its caller rebuilds it.
#include "app/core/ui/bi_animated_pill_row.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::vector<int> kOptions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

Gtk::Widget* rowOf(int selected, std::function<void(const int&)> onSelected,
                   std::shared_ptr<BIPillRowMemory> memory) {
  return BIAnimatedPillRow<int>{.options = kOptions,
                                .selected = selected,
                                .label = [](const int& i) { return "Sector " + std::to_string(i); },
                                .onSelected = std::move(onSelected),
                                .memory = std::move(memory)}
      .build();
}

TEST(BIAnimatedPillRowTest, TapsReportTheOptionAndTheSelectionScrollsIntoView) {
  test::UiTester t({.width = 360, .height = 200});
  auto memory = std::make_shared<BIPillRowMemory>();
  std::optional<int> tapped;
  t.mount(rowOf(
      0, [&](const int& i) { tapped = i; }, memory));
  ASSERT_TRUE(t.pumpUntil([&] { return memory->highlight.has_value(); }));
  EXPECT_EQ(memory->scroll, 0);
  ASSERT_TRUE(t.tap("Sector 2"));
  EXPECT_EQ(tapped, 2);

  // The caller rebuilds with the last pill selected: the row scrolls to its end.
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(rowOf(11, {}, memory));
  t.mount(scroller);
  auto adj = scroller->get_hadjustment();
  ASSERT_TRUE(t.pumpUntil([&] {
    return adj->get_upper() > adj->get_page_size() &&
           adj->get_value() >= adj->get_upper() - adj->get_page_size() - 0.5;
  }));
  EXPECT_GT(memory->highlight->left, 360);
  EXPECT_EQ(memory->scroll, adj->get_value());

  // Another rebuild starts from the remembered position instead of jumping back to the start.
  const double before = memory->scroll;
  auto* again = static_cast<Gtk::ScrolledWindow*>(rowOf(10, {}, memory));
  t.mount(again);
  ASSERT_TRUE(t.pumpUntil([&] { return again->get_hadjustment()->get_upper() > 360; }));
  ASSERT_TRUE(t.settle());
  EXPECT_NEAR(again->get_hadjustment()->get_value(), before, 100);
}

}  // namespace
}  // namespace veltaro
