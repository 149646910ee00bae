// The trendline breakout tool as a person uses it in the real program: found in the tools hub,
// the downward breaks picked in the filter pane at 1280 px, then at 900 px a near-floor tab and a
// stock's sheet with its line drawn on the chart.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(TrendlineJourney, FindTheToolPickASignalThenOpenAStocksLine) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Bina Rai", "bina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  ASSERT_TRUE(app.openTool(
      "Trendline", "Trendline Breakout",
      [](const WindowView& v) {
        return v.location == "/trendline-breakout" && v.withText("Broke within") != nullptr &&
               v.withTextEndingWith(" broke up through a trendline") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Broke down",
      [](const WindowView& v) {
        return v.withTextEndingWith(" broke down through a trendline") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-trendline-1280"), 50);

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("SECTOR / SUB-INDEX") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "trendline-tab-nearSupport",
      [](const WindowView& v) { return v.withText("NEAR SUPPORT") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Line direction",
      [](const WindowView& v) {
        return v.withText("THE TRENDLINE") != nullptr && v.withText("Second point") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-trendline-sheet-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
