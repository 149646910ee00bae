// Seasonality and the AI watchlist as a person uses them, in the real program: open the
// seasonality from the tools catalogue and read a month, then the AI watchlist: its scored
// picks and the first one's score explained beside them.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(SeasonalityJourney, ReadAMonthThenSeeTheScoredStocks) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Maya Gurung", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.openTool(
      "Seasonality", "Seasonality", [](const WindowView& v) { return v.withText("All months"); },
      kStepMs, &v))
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
  // At desktop width the AI watchlist is the discovery frame's: the picks in a table, the first
  // one's score explained beside it.
  ASSERT_TRUE(app.clickUntil(
      "AI Watchlist",
      [](const WindowView& v) {
        return v.named("disco-table-panel") != nullptr && v.withText("Factors") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("ai-watchlist-journey-picks"), 1);
}

}  // namespace
}  // namespace veltaro::test
