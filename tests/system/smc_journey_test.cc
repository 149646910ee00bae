// The smart-money hub as a person uses it, in the real program at the desktop width: open it
// from the tools catalogue, pick a concept and narrow its scan to one signal.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

int shownWithText(const WindowView& v, const std::string& text) {
  int n = 0;
  for (const auto& w : v.widgets) n += w.width > 0 && w.height > 0 && w.text == text;
  return n;
}

TEST(SmcJourney, OpenTheHubPickAConceptAndNarrowIt) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Suman Rai", "suman@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.openTool(
      "Smart", "Smart Money",
      [](const WindowView& v) { return v.withTextEndingWith("broke their structure") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);

  ASSERT_TRUE(app.clickUntil(
      "Liquidity pools",
      [](const WindowView& v) {
        return v.withTextEndingWith("near a liquidity pool") && v.withText("Nearest pool");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  // Buy-side rows stand in the table beside the pane's option until the signal narrows them.
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  ASSERT_GT(shownWithText(v, "Buy-side"), 1) << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Sell-side",
      [](const WindowView& v) {
        return shownWithText(v, "Buy-side") == 1 && shownWithText(v, "Sell-side") > 2;
      },
      kStepMs, &v))
      << RealApp::describe(v);
}

}  // namespace
}  // namespace veltaro::test
