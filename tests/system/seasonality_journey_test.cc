// Seasonality and the AI watchlist as a person uses them, in the real program: open the
// seasonality from the tools catalogue and read a month, then the AI watchlist: switch the
// preset, open a scored stock and save it to a watchlist.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(SeasonalityJourney, ReadAMonthThenSaveAScoredStock) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Maya Gurung", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.clickUntil(
      "rail-smart_money", [](const WindowView& v) { return v.named("services-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "Seasonality"));
  ASSERT_TRUE(app.clickUntil(
      "Seasonality", [](const WindowView& v) { return v.withText("All months"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Grid", [](const WindowView& v) { return v.withText("Average move by month"); }, kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("seasonality-journey-grid"), 1);

  ASSERT_TRUE(app.clickUntil(
      "rail-smart_money", [](const WindowView& v) { return v.named("services-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "AI Watchlist"));
  ASSERT_TRUE(app.clickUntil(
      "AI Watchlist", [](const WindowView& v) { return v.withText("TOP 5"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "#1", [](const WindowView& v) { return v.withText("Why this score"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Add to watchlist", [](const WindowView& v) { return v.withText("In watchlist"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("ai-watchlist-journey-saved"), 1);
}

}  // namespace
}  // namespace veltaro::test
