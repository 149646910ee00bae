// The strong-trend and trend-continuation scanners as a person uses them in the real program:
// opened by their routes, the other direction and the falling class picked with the pointer, a
// stock's run chart opened from the inspector, the window drawn at 1280 and 900 px and a stock's
// sheet opened from its card.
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
  // Beside the side rail the frame previews a clicked row in a dialog; its link draws the run.
  ASSERT_TRUE(app.clickRow(
      0, [](const WindowView& v) { return v.withText("Run chart") != nullptr; }, kStepMs, &v,
      "scan-results"))
      << RealApp::describe(v);
  // The preview may be taller than the window: the link is scrolled into view.
  ASSERT_TRUE(app.scrollToAndClickUntil(
      "Run chart", [](const WindowView& v) { return v.named("strong-run-dialog") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  app.key("Escape");
  app.key("Escape");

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
  // A card opens the stock's sheet with its swings.
  const ShownWidget* card = nullptr;
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.name.rfind("trend-card-", 0) == 0) {
      card = &w;
      break;
    }
  }
  ASSERT_NE(card, nullptr) << RealApp::describe(v);
  const std::string cardName = card->name;
  ASSERT_TRUE(app.clickUntil(
      cardName, [](const WindowView& v) { return v.withText("What this means") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test
