// The swing list and one stock's swing detail as a person uses them in the real program with
// the market open and prices ticking: a section picked in the filter pane, the detail's side
// column scrolled under its tab strip, and the phone list scrolled under its section bar, at
// 1280 and 900 px.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool endsWithAny(const WindowView& v, std::initializer_list<const char*> ends) {
  for (const char* end : ends) {
    if (v.withTextEndingWith(end) != nullptr) return true;
  }
  return false;
}

TEST(SwingJourney, ASectionTheDetailAndThePinnedBars) {
  RealApp app({.backendArgs = {"--market", "open"}});
  const std::string failure =
      app.signUp("Maya Thapa", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /swing-trades");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/swing-trades" && v.withText("Look for") != nullptr &&
               v.withText("Fine-tune") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Trend",
      [](const WindowView& v) {
        return endsWithAny(
            v, {" rising", " falling", " moving sideways", " with no settled direction"});
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-swing-list-1280"), 50);

  // The detail's side column scrolls its verdict away under the tab strip (in a low window).
  app.resize(1280, 560);
  app.request("push /swing-trades/detail?symbol=PAMC");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location.rfind("/swing-trades/detail", 0) == 0 && v.withText("Daily") != nullptr &&
               v.named("swing-desk-tabs") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_EQ(v.named("swing-desk-pinned-tabs"), nullptr);
  const ShownWidget* strip = v.named("swing-desk-tabs");
  app.scroll(strip->centreX(), strip->centreY(), 12);
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.named("swing-desk-pinned-tabs") != nullptr; },
                  kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-swing-detail-1280"), 50);

  // At 900 px the list is the phone's: scrolled down, its section bar stays at the top.
  app.request("back");
  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/swing-trades" && v.named("swing-section-Trend") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_EQ(v.named("swing-pinned-sections"), nullptr);
  app.scroll(450, 600, 15);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.named("swing-pinned-sections") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-swing-list-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
