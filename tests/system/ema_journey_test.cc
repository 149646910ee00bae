// The EMA 9/30 scanner and the crossover scanner as a person uses them in the real program:
// opened by their routes, a signal and a bearish quick scan picked with the pointer, the window
// drawn at 1280 and 900 px.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// One signed-up session runs through both scanners in order, and each step starts from the window
// the one before left. The view `v` is refilled by the waits and clicks, so a failed step prints
// the last view it was given. The screenshots are taken only after a wait for the paint.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool showsTextEndingWith(const WindowView& v, const std::string& end) {
  for (const auto& w : v.widgets) {
    // The size test has to come first: the subtraction is unsigned, and a text shorter than `end`
    // would wrap to a huge position, on which compare throws. With "212 stocks" and " stocks" it
    // compares from 10 - 7 = 3. Widgets without a size are passed over, so a text that takes no
    // room does not count.
    if (w.width > 0 && w.height > 0 && w.text.size() >= end.size() &&
        w.text.compare(w.text.size() - end.size(), end.size(), end) == 0) {
      return true;
    }
  }
  return false;
}

TEST(EmaJourney, ASignalAndADirectionPickedFromTheFilterPane) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Anil Shrestha", "anil@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /ema-scanner");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/ema-scanner" && v.withText("Trading day") != nullptr &&
               showsTextEndingWith(v, " stocks");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Sell", [](const WindowView& v) { return showsTextEndingWith(v, " sell signals"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ema-1280"), 50);

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Find stocks trending up or down") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ema-900"), 50);

  app.resize(1280, 800);
  app.request("push /ema-sma-scanner");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // The bullish count is seen before the click, so the bearish count awaited below shows
        // that the list changed.
        return v.location == "/ema-sma-scanner" && v.withText("Quick scans") != nullptr &&
               showsTextEndingWith(v, " bullish crossovers");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Bearish 9 / 30",
      [](const WindowView& v) { return showsTextEndingWith(v, " bearish crossovers"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-cross-1280"), 50);
}

}  // namespace
}  // namespace veltaro::test
