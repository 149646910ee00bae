#include "app/core/utils/bi_pill_scroll.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Ten pills 80 wide with gaps of 4, in a 300-wide viewport.
std::vector<PillRect> tenPills() {
  std::vector<PillRect> rects;
  for (int i = 0; i < 10; ++i) rects.push_back({i * 84.0, 0, i * 84.0 + 80, 36});
  return rects;
}

TEST(BIPillScrollTest, KeepsTheSelectionAndAPeekOfItsNeighboursInView) {
  const auto rects = tenPills();
  const double maxExtent = 836 - 300;
  const struct {
    int selected;
    double offset;
    std::optional<double> target;
  } cases[] = {
      {1, 0, std::nullopt},              // already in view with its neighbour's peek
      {3, 0, 332 - 300 + 52.0},          // right side: 16 + 45 % of 80
      {9, 0, maxExtent},                 // the last pill scrolls to the end
      {0, 200, 0.0},                     // the first pill scrolls to the start
      {5, 400, 420 - 52.0},              // left side
      {4, 84 * 4 - 52.0, std::nullopt},  // exactly at the peek: nothing to do
      {-1, 0, std::nullopt},             // nothing selected
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pillScrollTarget(rects, c.selected, c.offset, 300, maxExtent), c.target)
        << "pill " << c.selected << " at " << c.offset;
  }
}

TEST(BIPillScrollTest, UnmeasuredPillsAndWideNeighbours) {
  auto rects = tenPills();
  rects[4] = {};
  EXPECT_EQ(pillScrollTarget(rects, 4, 0, 300, 536), std::nullopt);
  EXPECT_EQ(pillPeekPast(rects, 3, +1), 16);  // the neighbour is not measured
  EXPECT_EQ(pillPeekPast(rects, 0, -1), 16);  // no neighbour
  rects[2] = {168, 0, 468, 36};               // 300 wide: the share stops at 64
  EXPECT_EQ(pillPeekPast(rects, 1, +1), 80);
}

}  // namespace
}  // namespace veltaro
