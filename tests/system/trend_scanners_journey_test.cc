// The strong-trend and trend-continuation scanners as a person uses them in the real program:
// opened by their routes, the other direction and the falling class picked with the pointer,
// the window drawn at 1280 and 900 px.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(TrendScannersJourney, ADirectionAndAClassPickedFromTheFilterPane) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Gurung", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /strong-trend");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/strong-trend" && v.withText("Near a swing") != nullptr &&
               v.withTextEndingWith(" in a strong uptrend") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Strong down",
      [](const WindowView& v) { return v.withTextEndingWith(" in a strong downtrend") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strong-1280"), 50);

  app.request("push /trend-continuation");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/trend-continuation" && v.withText("Swing size") != nullptr &&
               v.withTextEndingWith(" rising") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Falling", [](const WindowView& v) { return v.withTextEndingWith(" falling") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-trend-1280"), 50);

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Where the market is leaning") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-trend-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
