// The consolidation and parallel-channel scanners as a person uses them in the real program:
// the consolidation desktop page with a band picked and a stock's box chart opened, its phone
// page at 900 px, then the channel page with a band picked, framed at 1280 px.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

const ShownWidget* startingWith(const WindowView& v, const std::string& start) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.rfind(start, 0) == 0) return &w;
  }
  return nullptr;
}

TEST(RangeScannersJourney, ACoilBandItsBoxThenAChannelBand) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Gurung", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /consolidation");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/consolidation" && v.withText("Position in the box") != nullptr &&
               v.withTextEndingWith(" coiling near floor") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Near ceiling",
      [](const WindowView& v) { return v.withTextEndingWith(" coiling near ceiling") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  // Beside the side rail the frame previews a clicked row in a dialog, with the box chart link.
  ASSERT_TRUE(app.clickRow(
      0, [](const WindowView& v) { return v.withText("Box chart") != nullptr; }, kStepMs, &v,
      "scan-results"))
      << RealApp::describe(v);
  // The preview is taller than the window: the link is scrolled into view.
  ASSERT_TRUE(app.scrollToAndClickUntil(
      "Box chart",
      [](const WindowView& v) { return v.withTextEndingWith("  Near ceiling") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-coil-1280"), 50);
  app.key("Escape");
  app.key("Escape");

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Quiet stocks coiled before a move") != nullptr &&
               v.withTextEndingWith(" coiling right now") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  // The phone page stands still (nothing on it paints by itself): the pointer's move draws it.
  app.pointTo(450, 400);
  app.waitForPaint(v, 3000);
  EXPECT_GT(app.screenshot("journey-coil-900"), 50);

  app.request("push /parallel-channel");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/parallel-channel" && startingWith(v, "Top · ") != nullptr &&
               v.withTextEndingWith(" stocks") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  const std::string top = startingWith(v, "Top · ")->text;
  ASSERT_TRUE(app.clickUntil(
      top, [](const WindowView& v) { return v.withText("Near resistance") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  app.resize(1280, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.width >= 1280 && v.withText("Near resistance") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-channel-1280"), 50);
}

}  // namespace
}  // namespace veltaro::test
