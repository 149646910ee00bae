// The MACD filter as a person uses it, in the real program at the desktop width: open it from
// the tools catalogue, see the first scan land, switch to a quick scan and a timeframe, then narrow
// the window to the phone layout.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// The first shown text ending with `end`; empty when none.
std::string shownTextEndingWith(const WindowView& v, const std::string& end) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.size() >= end.size() &&
        w.text.compare(w.text.size() - end.size(), end.size(), end) == 0) {
      return w.text;
    }
  }
  return {};
}

bool showsTextEndingWith(const WindowView& v, const std::string& end) {
  return !shownTextEndingWith(v, end).empty();
}

TEST(MacdJourney, OpenTheFilterAndSwitchItsScan) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Gurung", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  // The first scan follows the choices by itself: bullish crossovers.
  ASSERT_TRUE(app.openTool(
      "MACD", "MACD Signal",
      [](const WindowView& v) {
        return v.withText("Quick scans") && showsTextEndingWith(v, "bullish crossovers");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Above zero", [](const WindowView& v) { return showsTextEndingWith(v, "stocks above zero"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // Weekly candles give another count for the same signal.
  const std::string daily = shownTextEndingWith(app.view(), "stocks above zero");
  ASSERT_TRUE(app.clickUntil(
      "Weekly",
      [&daily](const WindowView& v) {
        const std::string weekly = shownTextEndingWith(v, "stocks above zero");
        return !weekly.empty() && weekly != daily;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("macd-journey-1280"), 50);
  // Narrower than the desktop layout the same filter shows its phone layout and results.
  app.resize(900, 900);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Catch momentum shifts early") &&
               showsTextEndingWith(v, "Matching Stocks");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("macd-journey-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
