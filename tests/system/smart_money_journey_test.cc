// The desktop broker heatmap and slow-accumulation tool as a person uses them in the real
// program: the heatmap opened by its route, a sector picked in the side pane and back to all
// sectors; then slow accumulation searched for a broker that is not there and cleared.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(SmartMoneyJourney, HeatmapSectorInspectorAndASearch) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Karki", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /broker-heatmap");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/broker-heatmap" && v.withText("Sector ranking") != nullptr &&
               v.named("hm-sector-1") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-heatmap-1280"), 50);
  ASSERT_TRUE(app.clickUntil(
      "hm-sector-1",
      [](const WindowView& v) {
        return v.withText("Top buying brokers") != nullptr &&
               v.withText("Buy and sell pressure") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-heatmap-sector-1280"), 50);
  ASSERT_TRUE(app.clickUntil(
      "hm-all-sectors", [](const WindowView& v) { return v.withText("Sector ranking") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);

  app.request("push /slow-accumulation");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/slow-accumulation" && v.withText("Slow Accumulation") != nullptr &&
               v.withTextEndingWith(" brokers buying") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  std::string problem;
  ASSERT_TRUE(app.fill(v, "sm-search", "zzqq", &problem)) << problem;
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("No match for \"zzqq\"") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "sm-search-clear",
      [](const WindowView& v) { return v.withTextEndingWith(" brokers buying") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-slow-accumulation-1280"), 50);
}

}  // namespace
}  // namespace veltaro::test
