/*
 * Feeds made-up accelerometer samples to the shake counter and checks when a shake is completed,
 * then checks in which app states and on which pages a shake may open a report. The samples carry
 * their own timestamps, so the timing tests run without waiting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/features/feedback/services/shake_counter.h"

namespace veltaro {
namespace {

// Timestamps are in microseconds.
constexpr std::int64_t kStep = 20000;  // a sample every 20 ms

// Feeds `ms` of samples from `start`; `shaking` swings ±15 m/s² on x every 60 ms.
int feed(ShakeCounter& counter, std::int64_t& t, int ms, bool shaking) {
  int shakes = 0;
  for (std::int64_t end = t + ms * 1000LL; t < end; t += kStep) {
    const double x = shaking ? ((t / 60000) % 2 == 0 ? 15.0 : -15.0) : 0.0;
    if (counter.add(t, x, 0.0, 9.81)) ++shakes;
  }
  return shakes;
}

TEST(ShakeCounterTest, StillDeviceAndOneJoltNeverShake) {
  ShakeCounter counter;
  std::int64_t t = 0;
  EXPECT_EQ(feed(counter, t, 5000, false), 0);
  // A single strong sample has no swing back, so it must not count as a shake, nor may it leave
  // something behind that the quiet samples after it complete.
  EXPECT_FALSE(counter.add(t, 40.0, 0.0, 9.81));
  t += kStep;
  EXPECT_EQ(feed(counter, t, 2000, false), 0);
}

TEST(ShakeCounterTest, ShakingCompletesOnceThenCoolsDown) {
  ShakeCounter counter;
  std::int64_t t = 0;
  feed(counter, t, 1000, false);
  EXPECT_EQ(feed(counter, t, 1000, true), 1);
  // Shaking on through the cool-down completes nothing, and the first 550 ms after it neither.
  EXPECT_EQ(feed(counter, t, 2400, true), 0);
  EXPECT_EQ(feed(counter, t, 500, true), 0);
  EXPECT_EQ(feed(counter, t, 1000, true), 1);
}

}  // namespace
}  // namespace veltaro

#include "app/features/feedback/services/shake_to_report.h"

namespace veltaro {
namespace {

TEST(ShakeToReportTest, WhereAndWhenAShakeMayReport) {
  struct Case {
    bool busy, sheetOpen, gateShowing, signedIn;
    const char* location;
    bool allowed;
  };
  // Each refused row differs from an allowed one in a single flag or in the page. The query part
  // is ignored, so "/login?from=x" is refused like "/login", and an empty location is allowed.
  const Case cases[] = {
      {false, false, false, true, "/stock/NABIL?tab=chart", true},
      {false, false, false, true, "/login?from=x", false},
      {false, false, false, true, "/signup", false},
      {false, false, false, true, "/splash", false},
      {false, false, false, true, "/auth/action?mode=verifyEmail&oobCode=1", false},
      {false, false, false, false, "/home", false},
      {true, false, false, true, "/home", false},
      {false, true, false, true, "/home", false},
      {false, false, true, true, "/home", false},
      {false, false, false, true, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shakeMayReport(c.busy, c.sheetOpen, c.gateShowing, c.signedIn, c.location), c.allowed)
        << c.location;
  }
  EXPECT_FALSE(ShakeToReportSetting::enabled());  // no box open: off
}

}  // namespace
}  // namespace veltaro
