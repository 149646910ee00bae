/*
 * Checks applyCurve in three ways: exact values at and beyond the ends, the course between them in
 * a thousand steps, and chosen points on the curves. The first two tests loop over one shared
 * list, while the third has its own table.
 */
#include "app/core/utils/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltaro {
namespace {

// A curve gets the end and overshoot checks only if it is listed here.
constexpr Curve kAll[] = {Curve::linear,      Curve::easeIn,        Curve::easeOut,
                          Curve::easeInOut,   Curve::easeOutCubic,  Curve::easeInOutCubic,
                          Curve::easeOutBack, Curve::fastOutSlowIn, Curve::elasticOut};

TEST(Curves, EndsAreExactAndInputIsClamped) {
  for (Curve c : kAll) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(applyCurve(c, 0.0), 0.0);
    EXPECT_EQ(applyCurve(c, 1.0), 1.0);
    EXPECT_EQ(applyCurve(c, -0.5), 0.0);
    EXPECT_EQ(applyCurve(c, 7.0), 1.0);
    // NaN fails every ordered comparison, so a plain clamp would let it through; it has to come
    // out as 0.
    EXPECT_EQ(applyCurve(c, std::numeric_limits<double>::quiet_NaN()), 0.0);
  }
}

TEST(Curves, RiseSteadilyAndOnlyTheSpringyCurvesOvershoot) {
  for (Curve c : kAll) {
    SCOPED_TRACE(static_cast<int>(c));
    double prev = 0.0, peak = 0.0;
    bool monotonic = true;
    for (int i = 1; i <= 1000; ++i) {
      const double v = applyCurve(c, i / 1000.0);
      EXPECT_TRUE(std::isfinite(v));
      // The small slack keeps rounding noise between neighbouring samples from counting as a fall.
      if (v < prev - 1e-9) monotonic = false;
      peak = std::max(peak, v);
      prev = v;
    }
    // These two must pass 1.05 and then come back down, which is why they can't be monotonic.
    if (c == Curve::easeOutBack || c == Curve::elasticOut) {
      EXPECT_GT(peak, 1.05);
      EXPECT_FALSE(monotonic);
    } else {
      EXPECT_TRUE(monotonic);
      EXPECT_LE(peak, 1.0 + 1e-9);
      EXPECT_GE(applyCurve(c, 1e-4), 0.0);
    }
  }
}

TEST(Curves, ShapesMatchTheirNames) {
  struct Point {
    Curve curve;
    double t, expected;
  };
  // Reference values of the standard cubic easings.
  const Point points[] = {
      {Curve::linear, 0.25, 0.25},       {Curve::easeIn, 0.5, 0.3153},
      {Curve::easeOut, 0.5, 0.6847},     {Curve::easeInOut, 0.5, 0.5},
      {Curve::easeInOut, 0.25, 0.1291},  {Curve::easeInOutCubic, 0.5, 0.5169},
      {Curve::easeOutCubic, 0.5, 0.875}, {Curve::fastOutSlowIn, 0.5, 0.7756},
      {Curve::easeInCubic, 0.5, 0.1453}, {Curve::elasticOut, 0.2, 1.25},
      {Curve::elasticOut, 0.5, 1.0},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(static_cast<int>(p.curve));
    // The references are rounded to a few decimals, so equality would be too strict. The tolerance
    // still separates easeIn (0.3153) from easeInCubic (0.1453) at the midpoint.
    EXPECT_NEAR(applyCurve(p.curve, p.t), p.expected, 2e-3) << "t=" << p.t;
  }
}

}  // namespace
}  // namespace veltaro
