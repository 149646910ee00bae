// The operator's market-data path in the real program: an account granted the claim with
// veltaro-cloud-admin opens the broker directory, adds a broker with real typing and finds it
// listed; then opens the holding editor and saves a stock's holding.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

TEST(AdminDataJourney, AnOperatorAddsABrokerAndSavesAHolding) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Ops Person", "ops@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(app.grantOperator("ops@example.com"));

  app.resize(1280, 900);
  app.request("push /admin/brokers");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("No brokers added yet"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "admin-add", [](const WindowView& v) { return v.withText("Add Broker"); }, kStepMs, &v))
      << RealApp::describe(v);
  std::string problem;
  ASSERT_TRUE(app.fill(v, "admin-broker-field-Broker Name *", "Kathmandu Capital", &problem))
      << problem;
  ASSERT_TRUE(app.fill(v, "admin-broker-field-Email *", "desk@ktmcapital.np", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "admin-broker-field-Phone *", "01-4200000", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "admin-broker-field-Website URL", "www.ktmcapital.com.np", &problem))
      << problem;
  ASSERT_TRUE(app.clickUntil(
      "admin-broker-save", [](const WindowView& v) { return v.withText("1 Brokers"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(v.withText("Kathmandu Capital"));
  app.screenshot("admin-data-journey-brokers");

  // The holding editor lists the live market's stocks; PAMC's holding is saved.
  app.request("push /admin/holding-info");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText("Stock Holdings"); }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.fill(v, "search", "PAMC", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "admin-holding-PAMC", [](const WindowView& v) { return v.withText("Holding Information"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.fill(v, "admin-holding-field-Public Shares", "1,20,000", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "admin-holding-field-Public %", "35", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "admin-holding-field-Promoter Shares", "80,000", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "admin-holding-save", [](const WindowView& v) { return v.withText("P: 35.0%"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(v.withText("Pr: 65.0%"));
  app.screenshot("admin-data-journey-holdings");
}

}  // namespace
}  // namespace veltaro::test
