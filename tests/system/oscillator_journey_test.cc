// The RSI filter and the Bollinger scanner as a person uses them in the real program: opened
// from the command palette, a zone and a signal picked with the pointer, the window drawn at
// 1280 and 900 px.
#include <gtest/gtest.h>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
// Given afresh to each wait and click below, so a slow step does not use up the time of the next.
constexpr int kStepMs = 60000;

TEST(OscillatorJourney, AZoneAndASignalPickedFromTheFilterPane) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Mina Gurung", "mina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  // Passed as &v to the waits so a failure can describe the window; inside the lambdas the
  // parameter v hides it.
  WindowView v;

  app.request("push /rsi-filter");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // The location alone is not enough: the next step clicks "Overbought", so its text has to
        // be there too.
        return v.location == "/rsi-filter" && v.withText("Zone") != nullptr &&
               v.withText("Overbought") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Overbought",
      [](const WindowView& v) {
        for (const auto& w : v.widgets) {
          // The search is case-sensitive, so the "Overbought" choice itself cannot satisfy it;
          // "overbought stock" also matches the plural.
          if (w.text.find("overbought stock") != std::string::npos) return true;
        }
        return false;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // An EXPECT, so a failure here is recorded and the journey still goes on to the narrow window.
  EXPECT_GT(app.screenshot("journey-rsi-1280"), 50);

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("Advanced") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-rsi-900"), 50);

  // Widened again first, so that the scanner is opened and drawn at 1280 px, not 900.
  app.resize(1280, 800);
  app.request("push /bollinger-scanner");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/bollinger-scanner" && v.withText("Squeeze") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Squeeze",
      [](const WindowView& v) {
        for (const auto& w : v.widgets) {
          if (w.text.find("in a squeeze") != std::string::npos) return true;
        }
        return false;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // The rows of the new signal are laid out across the table.
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* header = v.withText("Width");
        if (header == nullptr) return false;
        for (const auto& w : v.widgets) {
          // The size test keeps back() off an empty text and skips a lone "%". With the header at
          // x 1000, a cell at 980 passes when 45 wide (1025 > 1020) but not when 40 wide.
          if (w.text.size() > 1 && w.text.back() == '%' && w.x + w.width > header->x + 20) {
            return true;
          }
        }
        return false;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-bollinger-1280"), 50);
  // Asked last, after both pages and both resizes have run.
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test
