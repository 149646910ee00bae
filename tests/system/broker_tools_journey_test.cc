// The desktop broker tools as a person uses them in the real program at 1280 px: the day's
// accumulating brokers, a week instead, the inspected broker's own stocks, then the top brokers
// with a row opening that broker's focus.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool hasPart(const WindowView& v, const std::string& part) {
  for (const ShownWidget& w : v.widgets) {
    if (w.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// Whether the option showing `label` is the chosen one (its button is marked selected).
bool optionChosen(const WindowView& v, const std::string& label) {
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    if (v.widgets[i].text != label) continue;
    int depth = v.widgets[i].depth;
    for (std::size_t j = i; j-- > 0 && depth > 0;) {
      if (v.widgets[j].depth >= depth) continue;
      depth = v.widgets[j].depth;
      if (v.widgets[j].hasState("selected")) return true;
    }
  }
  return false;
}

TEST(BrokerToolsJourney, AccumulatorsThenTheBrokersStocks) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Thapa", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /accumulation-distribution");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return hasPart(v, "brokers accumulating"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      // The week's load may be over before a look sees "Loading".
      "1 week",
      [](const WindowView& v) {
        return v.withText("Loading") != nullptr || optionChosen(v, "1 week");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return hasPart(v, "brokers accumulating"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  // Beside the shell's sidebar the tool is narrower than its inspector pane needs: a row opens
  // in a sheet.
  ASSERT_TRUE(app.clickUntil(
      "accdist-stock-cell", [](const WindowView& v) { return v.withText("Its stocks") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-broker-acc-dist"), 50);
  ASSERT_TRUE(app.clickUntil(
      "Its stocks", [](const WindowView& v) { return hasPart(v, " stocks · "); }, kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText("Broker Focus"), nullptr);
  EXPECT_GT(app.screenshot("journey-broker-focus"), 50);

  app.request("push /top-brokers");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return hasPart(v, " each side"); }, kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText("Top sellers"), nullptr);
  EXPECT_GT(app.screenshot("journey-top-brokers"), 50);
}

}  // namespace
}  // namespace veltaro::test
