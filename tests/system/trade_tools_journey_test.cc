// The desktop trade tools as a person uses them in the real program at 1280 px: the buy
// calculator worked out as the figures are typed, then a trade planned on the risk/reward view.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Both limits are in milliseconds: three minutes for sign-up, one minute for a later wait.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(TradeToolsJourney, WorkOutABuyAndPlanATrade) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Bina Rai", "bina@example.com", "secret-12", kStartMs, kStepMs);
  // An empty string means sign-up worked; otherwise the text says what failed, and the test stops
  // here because later steps need the signed-in program.
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /calculator");
  // The wait leaves the calculator's view in `v`, which the fills below are given.
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("calc-buy-units") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  std::string problem;
  ASSERT_TRUE(app.fill(v, "calc-buy-units", "100", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "calc-buy-price", "500", &problem)) << problem;
  // 100 units at 500 come to 50,000; the expected total is 197.50 more, so the bare product would
  // not pass.
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("Rs 50,197.50") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_GT(app.screenshot("journey-trade-tools-calculator"), 50);

  app.request("push /risk-reward");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("rr-capital") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "rr-capital", "50000", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "rr-entry", "500", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "rr-stop", "480", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "rr-target", "560", &problem)) << problem;
  // The risk is 500 - 480 = 20 and the reward 560 - 500 = 60, so 60 / 20 gives 3.00.
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("1 : 3.00") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  // Read from the view that showed the ratio, with no further wait.
  EXPECT_NE(v.withText("Excellent"), nullptr);
  EXPECT_GT(app.screenshot("journey-trade-tools-risk-reward"), 50);
}

}  // namespace
}  // namespace veltaro::test
