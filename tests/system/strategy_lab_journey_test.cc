// The strategy lab as a person uses it in the real program: the hub opens on the flagship plan,
// the tabs show the dividend hunter, the steady stocks and the dip buyer with the banner naming
// each, the help sheet of the shown plan, a dividend pick's stock sheet, then the flagship plan's
// own page at desktop width.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool labPicksOrCard(const WindowView& v) {
  return v.withText("Dividend picks") != nullptr || v.withText("Nothing to pick today") != nullptr;
}

TEST(StrategyLabJourney, BrowseThePlansInTheHubThenTheFlagshipPage) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Bina Rai", "bina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.resize(900, 800);
  app.request("push /strategy-lab");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/strategy-lab" && v.withText("The all-in-one plan") != nullptr &&
               v.withText("What to do today") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-lab-alpha-900"), 50);

  ASSERT_TRUE(app.clickUntil(
      "lab-tab-book-closure",
      [](const WindowView& v) {
        return v.withText("Catch the dividend") != nullptr && labPicksOrCard(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-lab-dividends-900"), 50);
  // The first dividend pick's sheet, when the sample market has one today.
  const ShownWidget* pick = nullptr;
  for (const ShownWidget& w : v.widgets) {
    if (w.name.rfind("lab-pick-", 0) == 0) {
      pick = &w;
      break;
    }
  }
  if (pick != nullptr) {
    ASSERT_TRUE(app.clickUntil(
        pick->name, [](const WindowView& v) { return v.withText("All the numbers") != nullptr; },
        kStepMs, &v))
        << RealApp::describe(v);
    ASSERT_TRUE(app.waitForPaint(v));
    EXPECT_GT(app.screenshot("journey-strategy-lab-stock-sheet-900"), 50);
    app.key("Escape");
    ASSERT_TRUE(app.waitFor(
        [](const WindowView& v) { return v.withText("All the numbers") == nullptr; }, kStepMs, &v))
        << RealApp::describe(v);
  }
  // The help of the shown plan (the flagship's explainer says "invest money you can").
  static const std::string kGuide =
      "This is a guide, not a promise. Prices can go down as well as up. Only invest what you can "
      "afford to keep invested.";
  ASSERT_TRUE(app.clickUntil(
      "lab-help", [](const WindowView& v) { return v.withText(kGuide) != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  app.key("Escape");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText(kGuide) == nullptr; }, kStepMs, &v))
      << RealApp::describe(v);

  ASSERT_TRUE(app.clickUntil(
      "lab-tab-low-vol",
      [](const WindowView& v) {
        return v.withText("Calmest stocks") != nullptr &&
               (v.withText("Stocks to hold") != nullptr || v.withText("In cash this month") ||
                v.withText("Nothing to pick today"));
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "lab-tab-trend-pullback",
      [](const WindowView& v) {
        return v.withText("Buy the dip in an uptrend") != nullptr &&
               (v.withText("Setups to watch") != nullptr || v.withText("Resting for now") ||
                v.withText("Nothing to pick today"));
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-lab-pullback-900"), 50);

  app.resize(1280, 800);
  app.request("push /strategies");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/strategies" && v.withText("Where the money sits") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-alpha-1280"), 50);
}

}  // namespace
}  // namespace veltaro::test
