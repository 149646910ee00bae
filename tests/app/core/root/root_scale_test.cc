#include "app/core/layout/screen_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltaro {
namespace {

TEST(RootViewScale, FactorTable) {
  struct Case {
    double width, height, factor;
  } cases[] = {
      {1280, 720, 1.0},           // desktop layout
      {960, 400, 1.0},            // desktop from exactly 960
      {959.9, 1400, 1.3},         // phone layout just below it
      {900, 600, 900.0 / 812.0},  // landscape phone layout: 1.108
      {390, 844, 844.0 / 812.0},  // min(1.040, 1.039)
      {800, 1200, 1.3},           // min(2.133, 1.478) clamped down
      {320, 568, 1.0},            // min(0.853, 0.700) clamped up
      {375, 812, 1.0},           {std::numeric_limits<double>::quiet_NaN(), 800, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(screenScaleFactor(c.width, c.height), c.factor, 1e-9) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace veltaro
