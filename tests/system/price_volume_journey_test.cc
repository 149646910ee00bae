// The price-volume scanner as a person uses it, in the real program at the desktop width while
// the sample market is open: open it from the tools catalogue, read the stocks that rose on
// heavy volume, look at the weak fallers, then the last session.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(PriceVolumeJourney, OpenTheScannerReadTheBucketsThenTheLastSession) {
  RealApp app({.backendArgs = {"--market", "open", "--replay-speed", "600"}});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Tamang", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.openTool(
      "Price", "Price & Volume",
      [](const WindowView& v) {
        return v.withTextEndingWith(" rose on heavy volume") && v.withText("Vs usual");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_TRUE(v.withText("Volume projected to the full day")) << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("price-volume-journey-live"), 1);
  ASSERT_TRUE(app.clickUntil(
      "Weak down",
      [](const WindowView& v) { return v.withTextEndingWith(" fell on light volume"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Last session",
      [](const WindowView& v) {
        return v.withTextEndingWith(" fell on light volume") &&
               !v.withText("Volume projected to the full day");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("price-volume-journey-last-session"), 1);
}

}  // namespace
}  // namespace veltaro::test
