// Rule strategies and breakout signals as a person uses them in the real program: a strategy
// built from the empty list (a name typed, a P/E rule picked in the sheet), saved and listed with
// its matches at 900 and 1280 px, then the breakout scanner opened and one signal's sheet.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(StrategyJourney, BuildSaveAndListAStrategyThenOpenBreakouts) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Gurung", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  std::string problem;

  app.resize(900, 800);
  app.request("push /strategy-watchlist");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/strategy-watchlist" && v.withText("No strategies yet") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Build your first strategy",
      [](const WindowView& v) {
        return v.location == "/strategy-build" && v.field("strategy-name");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "strategy-name", "Cheap banks", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "Add a rule", [](const WindowView& v) { return v.withText("PICK A SCANNER") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Fundamentals",
      [](const WindowView& v) { return v.withText("Between 1 and 500") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Add rule", [](const WindowView& v) { return v.withText("P/E below 20") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withTextEndingWith("stocks match") != nullptr ||
               v.withTextEndingWith("stock matches") != nullptr ||
               v.withTextEndingWith("widen the search.") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-builder-900"), 50);
  // The button says "Saving..." while the store writes; the list comes back once it has.
  ASSERT_TRUE(app.clickUntil(
      "Save strategy", [](const WindowView& v) { return v.withText("Save strategy") == nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Cheap banks") != nullptr && v.withText("matched") != nullptr;
      },
      kStepMs, &v))
      << v.location << "\n"
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-list-900"), 50);

  app.resize(1280, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Strategy Builder") != nullptr && v.withText("Cheap banks") != nullptr &&
               v.withText("Rules") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-list-1280"), 50);

  app.request("push /dow-signals");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/dow-signals" && v.withText("Breakout Signals") != nullptr &&
               v.withText("Structure") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakouts-1280"), 50);
  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Breakouts & key levels") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakouts-900"), 50);

  // A stock near its ceiling: its card opens the sheet that explains the signal.
  ASSERT_TRUE(app.clickUntil(
      "Near ceiling", [](const WindowView& v) { return v.withText("Bounces") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Bounces",
      [](const WindowView& v) {
        return v.withText("WHAT HAPPENED") != nullptr && v.withText("CEILING") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("PRICE \u2014 3 MONTHS") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakout-sheet-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
