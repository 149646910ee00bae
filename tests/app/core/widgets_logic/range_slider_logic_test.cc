#include "app/core/widgets_logic/range_slider_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltaro {
namespace {

using Thumb = RangeSliderThumb;

// 0..100 in whole steps on a track from 10 to 210 px: 2 px a step.
const RangeSliderScale kScale{.min = 0, .max = 100, .divisions = 100, .start = 10, .end = 210};

TEST(RangeSliderLogicTest, PlacesAndValuesMapBothWaysInWholeSteps) {
  struct Case {
    double x;
    double value;
  };
  const std::vector<Case> cases = {
      {10, 0},    {210, 100}, {110, 50}, {-40, 0},  // left of the track: the lowest value
      {400, 100},                                   // right of it: the highest
      {70.9, 30}, {71.1, 31},                       // a place rounds to the nearest step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(rangeSliderValueAt(kScale, c.x), c.value);
  }
  EXPECT_DOUBLE_EQ(rangeSliderPosition(kScale, 30), 70);
  EXPECT_DOUBLE_EQ(rangeSliderPosition(kScale, 130), 210);  // beyond the scale: its end
  EXPECT_DOUBLE_EQ(rangeSliderSnap(kScale, 29.6), 30);
  EXPECT_DOUBLE_EQ(rangeSliderSnap(kScale, -3), 0);
  // Four divisions over 0..100 step by 25; none at all leaves a value as it is.
  EXPECT_DOUBLE_EQ(rangeSliderSnap({.divisions = 4}, 60), 50);
  EXPECT_DOUBLE_EQ(rangeSliderSnap({.divisions = 0}, 33.3), 33.3);
  // A scale or track of no length does not divide by zero.
  EXPECT_DOUBLE_EQ(rangeSliderValueAt({.start = 5, .end = 5}, 40), 0);
  EXPECT_DOUBLE_EQ(rangeSliderPosition({.min = 5, .max = 5, .start = 3}, 5), 3);
}

TEST(RangeSliderLogicTest, APressTakesTheNearerThumbAndPartsThumbsOnOnePlace) {
  struct Case {
    std::string what;
    RangeSliderValues values;
    double x;
    Thumb thumb;
  };
  const std::vector<Case> cases = {
      {"near low", {30, 70}, 60, Thumb::low},  // 30 sits at 70 px, 70 at 150 px
      {"near high", {30, 70}, 120, Thumb::high},
      {"beyond high", {30, 70}, 300, Thumb::high},
      {"beyond low", {30, 70}, 0, Thumb::low},
      {"halfway goes high", {30, 70}, 110, Thumb::high},
      {"one place, left of it", {50, 50}, 100, Thumb::low},
      {"one place, on it", {50, 50}, 110, Thumb::low},
      {"one place, right of it", {50, 50}, 120, Thumb::high},
      {"both at the top", {100, 100}, 200, Thumb::low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rangeSliderNearestThumb(kScale, c.values, c.x), c.thumb);
  }
}

TEST(RangeSliderLogicTest, MovesAndKeysStepAndNeverCrossTheThumbs) {
  struct Case {
    std::string what;
    RangeSliderValues got;
    RangeSliderValues want;
  };
  const RangeSliderValues v{30, 70};
  const std::vector<Case> cases = {
      {"low moves", rangeSliderMove(kScale, v, Thumb::low, 41.6), {42, 70}},
      {"low stops at high", rangeSliderMove(kScale, v, Thumb::low, 90), {70, 70}},
      {"high stops at low", rangeSliderMove(kScale, v, Thumb::high, 10), {30, 30}},
      {"high stops at the top", rangeSliderMove(kScale, v, Thumb::high, 140), {30, 100}},
      {"low stops at the bottom", rangeSliderMove(kScale, v, Thumb::low, -5), {0, 70}},
      {"key right on low", rangeSliderNudge(kScale, v, Thumb::low, 1), {31, 70}},
      {"key left on high", rangeSliderNudge(kScale, v, Thumb::high, -1), {30, 69}},
      {"key into the other", rangeSliderNudge(kScale, {50, 50}, Thumb::low, 1), {50, 50}},
      {"key past the bottom", rangeSliderNudge(kScale, {0, 70}, Thumb::low, -1), {0, 70}},
      {"ten steps", rangeSliderNudge(kScale, v, Thumb::high, 10), {30, 80}},
      {"no divisions steps a hundredth",
       rangeSliderNudge({.max = 10, .divisions = 0}, {2, 8}, Thumb::low, 1),
       {2.1, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.got.low, c.want.low, 1e-9);
    EXPECT_NEAR(c.got.high, c.want.high, 1e-9);
  }
  EXPECT_EQ(rangeSliderLabel(29.6), "30");
  EXPECT_EQ(rangeSliderLabel(0), "0");
}

}  // namespace
}  // namespace veltaro
