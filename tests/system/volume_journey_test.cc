// The volume scanner as a person uses it, in the real program at the desktop width: open it
// from the tools catalogue, read today's spikes, then the multi-day trend; turn a spike alert
// on, find it saved when the alerts open again, and turn it off.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// The alert sheet scrolls inside its dialog: on a 720 px window its footer is below the fold.
void toTheSheetsFooter(RealApp& app) {
  const WindowView v = app.view();
  const ShownWidget* sheet = v.named("volume-alert-sheet");
  if (sheet == nullptr) return;
  app.scroll(sheet->centreX(), sheet->y + 120, 10);
  app.waitForPaint(app.view());
}

TEST(VolumeJourney, OpenTheScannerReadTodaysSpikesThenTheTrend) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Maya Gurung", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.openTool(
      "Volume", "Volume Scanner",
      [](const WindowView& v) {
        return v.withTextEndingWith(" spiking") && v.withText("Vs normal");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("volume-journey-spiking"), 1);
  ASSERT_TRUE(app.clickUntil(
      "Trend",
      [](const WindowView& v) {
        return (v.withTextEndingWith(" sessions") || v.withTextEndingWith(" lately")) &&
               v.withText("Days");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("volume-journey-trend"), 1);

  ASSERT_TRUE(app.clickUntil(
      "Spike alerts", [](const WindowView& v) { return v.withText("Turn on alerts") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  toTheSheetsFooter(app);
  ASSERT_TRUE(app.clickUntil(
      "Turn on alerts",
      [](const WindowView& v) {
        return v.withText("Alert saved. We will ping you on big volume jumps.") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Spike alerts", [](const WindowView& v) { return v.withText("Save changes") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("volume-journey-alert-saved"), 1);
  toTheSheetsFooter(app);
  ASSERT_TRUE(app.clickUntil(
      "alert-delete",
      [](const WindowView& v) { return v.withText("Alert turned off.") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
}

}  // namespace
}  // namespace veltaro::test
