// The AI watchlist as a person uses it in the real program's 1280 px window with prices ticking:
// the day's swing picks with the first one inspected, that stock saved to the watchlist from the
// inspector and a target alert set on it, then the alert where the app lists target alerts.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

std::string inspected(const WindowView& v) {
  static const std::string kPrefix = "disco-inspector-";
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.name.rfind(kPrefix, 0) == 0) return w.name.substr(kPrefix.size());
  }
  return "";
}

TEST(AiWatchlistJourney, SaveAPickAndSetATargetAlertOnIt) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "500"}});
  const std::string failure =
      app.signUp("Maya Shrestha", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  app.resize(1280, 800);
  app.request("push /ai-watchlist");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Market pulse") == nullptr && v.withText("5 swing picks") != nullptr &&
               v.withText("Factors") != nullptr && !inspected(v).empty() &&
               v.named("quick-view-watchlist") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  const std::string symbol = inspected(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ai-watchlist-1280"), 50);

  // Saved from the inspector: the app says so.
  ASSERT_TRUE(app.clickUntil(
      "quick-view-watchlist",
      [&symbol](const WindowView& v) {
        return v.withText(symbol + " added to watchlist") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // A target alert on it, 5 % above its price as the sheet suggests.
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "quick-view-price-alert",
      [](const WindowView& v) { return v.withText("CREATE ALERT") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ai-watchlist-alert-sheet-1280"), 50);
  ASSERT_TRUE(app.clickUntil(
      "CREATE ALERT",
      [&symbol](const WindowView& v) {
        return v.withText("CREATE ALERT") == nullptr &&
               v.withText("Alert set for " + symbol) != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // The alert where the app lists target alerts; the stock on the watchlist.
  // (Each page once the one before has faded out.)
  app.request("push /target-alerts");
  ASSERT_TRUE(app.waitFor(
      [&symbol](const WindowView& v) {
        return v.location == "/target-alerts" && v.withText("5 swing picks") == nullptr &&
               v.withText(symbol) != nullptr && v.withText("Watching") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ai-watchlist-target-alerts-1280"), 50);
  app.request("push /watchlist");
  ASSERT_TRUE(app.waitFor(
      [&symbol](const WindowView& v) {
        return v.location == "/watchlist" && v.withText("Levels") == nullptr &&
               v.withText(symbol) != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // At 960 px the picks show without the inspector beside them.
  app.resize(960, 800);
  app.request("push /ai-watchlist");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/ai-watchlist" && v.withText("5 swing picks") != nullptr &&
               inspected(v).empty();
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ai-watchlist-960"), 50);
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test
