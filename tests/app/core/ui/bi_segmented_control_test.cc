// The segmented control: a tap on another segment reports it (the selected one does nothing),
// and across its caller's rebuilds the thumb slides to the new segment on the app's clock; a
// resize moves it with its segment at once.
#include "app/core/ui/bi_segmented_control.h"

#include <gtest/gtest.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

Gtk::Widget* controlOf(int selected, std::function<void(const int&)> onChanged,
                       std::shared_ptr<BISegmentMemory> memory) {
  return BISegmentedControl<int>{.options = {0, 1, 2, 3},
                                 .selected = selected,
                                 .label = [](const int& i) { return "Seg " + std::to_string(i); },
                                 .onChanged = std::move(onChanged),
                                 .name = "seg",
                                 .memory = std::move(memory)}
      .build();
}

TEST(BISegmentedControlTest, TapsReportAndTheThumbSlidesOnTheAppClock) {
  test::UiTester t({.width = 400, .height = 120});
  auto memory = std::make_shared<BISegmentMemory>();
  std::vector<int> changes;
  t.mount(controlOf(
      0, [&](const int& i) { changes.push_back(i); }, memory));
  ASSERT_TRUE(t.pumpUntil([&] { return memory->thumb && !memory->thumb->isZero(); }));
  const PillRect first = *memory->thumb;
  ASSERT_TRUE(t.tap("Seg 0"));
  ASSERT_TRUE(t.tap("Seg 3"));
  EXPECT_EQ(changes, std::vector<int>{3});

  // Rebuilt on the last segment: the thumb stays where it was until the clock moves, is part-way
  // after half the slide and on the last segment at its end.
  t.mount(controlOf(3, {}, memory));
  t.pump();
  EXPECT_EQ(*memory->thumb, first);
  t.advance(std::chrono::milliseconds(kBISegmentSlideMs / 2));
  const double mid = memory->thumb->left;
  EXPECT_GT(mid, first.left);
  t.advance(std::chrono::milliseconds(kBISegmentSlideMs));
  const PillRect last = *memory->thumb;
  EXPECT_GT(last.left, mid);
  EXPECT_NEAR(last.width(), first.width(), 2);
  EXPECT_GT(last.left, 250);

  // A control rebuilt on the segment already shown does not slide, and a new width moves the
  // thumb with its segment at once.
  t.mount(controlOf(3, {}, memory));
  t.pump();
  EXPECT_EQ(*memory->thumb, last);
  t.resize(300, 120);
  ASSERT_TRUE(t.pumpUntil([&] { return memory->thumb->right < last.right - 50; }));
  EXPECT_NEAR(memory->thumb->width(), last.width() * 0.75, 4);
}

TEST(BISegmentedControlTest, ThumbPositionsAlongTheSlide) {
  const PillRect from{0, 0, 100, 30}, to{200, 0, 300, 30};
  EXPECT_EQ(biSegmentThumbAt(from, to, 0), from);
  EXPECT_EQ(biSegmentThumbAt(from, to, 1), to);
  EXPECT_EQ(biSegmentThumbAt(from, to, 2), to);
  const PillRect half = biSegmentThumbAt(from, to, 0.5);
  EXPECT_GT(half.left, 100);  // eased out: past the middle at half time
  EXPECT_LT(half.left, 200);
  EXPECT_DOUBLE_EQ(half.width(), 100);
}

}  // namespace
}  // namespace veltaro
