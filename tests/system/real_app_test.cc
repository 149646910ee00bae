// The real program as a user meets it: started from its launcher, looked at in its real window
// and driven with real key and pointer events.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Generous: a sanitizer build on a loaded machine starts slowly. Only a failing wait lasts this
// long.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

std::string describe(const WindowView& v) {
  return RealApp::describe(v);
}

::testing::AssertionResult signUpThroughTheWindow(RealApp& app, WindowView& v) {
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  if (!failure.empty()) return ::testing::AssertionFailure() << failure;
  v = app.view();
  return ::testing::AssertionSuccess();
}

TEST(RealProgram, OpensOnTheDrawnSignInPageAndASignUpReachesTheLiveHome) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  WindowView v;
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.mapped && v.named("auth-submit") != nullptr; },
                  kStartMs, &v))
      << describe(v);
  EXPECT_EQ(v.width, 1280);
  ASSERT_TRUE(app.waitForPaint(v));
  // The window is drawn: a sign-in page has text, fields and the logo, not one flat colour.
  EXPECT_GT(app.screenshot("sign-in"), 40);

  ASSERT_TRUE(signUpThroughTheWindow(app, v));
  // The home, with the live index ticking.
  const long long before = v.count("market:market-summary");
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) { return v.count("market:market-summary") >= before + 2; }, kStepMs,
      &v));
  EXPECT_NE(v.withText("NEPSE"), nullptr) << describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("live-home"), 40);
}

}  // namespace
}  // namespace veltaro::test
