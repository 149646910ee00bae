// The premium research as a person reads it, in the real program over the sample research:
// the weekly summaries to one summary in full, then a pick list on the phone layout measured
// from the alert price.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// Seeds the research of the sample market into the program's cloud (the "cloud" folder of its
// data folder) with the admin command.
void seedResearch(const std::string& dataDir) {
  const std::string command =
      "VELTARO_SAMPLE_MARKET='" + sourceDir() + "/data/sample-backend' '" + binDir() +
      "/veltaro-cloud-admin' seed-premium-picks --market closed --data-dir '" + dataDir +
      "/cloud' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(PremiumJourney, ReadASummaryThenMeasureAPickFromItsAlertPrice) {
  RealApp app({.backendArgs = {"--market", "closed"}, .prepare = seedResearch});
  WindowView v;
  const std::string failure =
      app.signUp("Asha Gurung", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  // The inbox opens the insights for a "weekly_summary" notification.
  app.request("push /premium-insights");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("Weekly NEPSE Summary"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Tap to view full analysis",
      [](const WindowView& v) {
        return v.withText("NEPSE Weekly Summary") && v.withText("Major News & Events");
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // A pick list on the phone layout: the first card measured from its alert price.
  app.resize(900, 900);
  app.request("push /stocks-near-support");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText("Current Price vs Support Level"); },
                  kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Alert Time LTP",
      [](const WindowView& v) { return v.withText("Alert Price vs Support Level"); }, kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("premium-journey-support-setups");
}

}  // namespace
}  // namespace veltaro::test
