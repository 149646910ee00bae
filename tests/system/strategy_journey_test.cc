// Rule strategies and breakout signals as a person uses them in the real program: a strategy
// built from the empty list (a name typed, a P/E rule picked in the sheet), saved and listed with
// its matches at 900 and 1280 px, its builder's matches clicked (a quick view, then the stock on a
// double click), then the breakout scanner opened and one signal's sheet; and a
// saved strategy that outlives a restart and is deleted from its page.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// From the empty list at 900 px: a strategy named "Cheap banks" with one P/E rule, saved and
// listed with its matches. "" when it went so, else what went wrong.
std::string buildCheapBanks(RealApp& app, WindowView& v) {
  std::string problem;
  auto fails = [&v](const char* step) { return std::string(step) + "\n" + RealApp::describe(v); };
  app.resize(900, 800);
  app.request("push /strategy-watchlist");
  if (!app.waitFor(
          [](const WindowView& v) {
            return v.location == "/strategy-watchlist" &&
                   v.withText("No strategies yet") != nullptr;
          },
          kStepMs, &v))
    return fails("the empty list");
  app.waitForPaint(v);
  if (!app.clickUntil(
          "Build your first strategy",
          [](const WindowView& v) {
            return v.location == "/strategy-build" && v.field("strategy-name");
          },
          kStepMs, &v))
    return fails("the builder");
  app.waitForPaint(v);
  if (!app.fill(v, "strategy-name", "Cheap banks", &problem)) return problem;
  if (!app.clickUntil(
          "Add a rule", [](const WindowView& v) { return v.withText("PICK A SCANNER") != nullptr; },
          kStepMs, &v))
    return fails("the rule picker");
  app.waitForPaint(v);
  if (!app.clickUntil(
          "Fundamentals",
          [](const WindowView& v) { return v.withText("Between 1 and 500") != nullptr; }, kStepMs,
          &v))
    return fails("the fundamentals rule");
  app.waitForPaint(v);
  if (!app.clickUntil(
          "Add rule", [](const WindowView& v) { return v.withText("P/E below 20") != nullptr; },
          kStepMs, &v))
    return fails("the added rule");
  if (!app.waitFor(
          [](const WindowView& v) {
            return v.withTextEndingWith("stocks match") != nullptr ||
                   v.withTextEndingWith("stock matches") != nullptr ||
                   v.withTextEndingWith("widen the search.") != nullptr;
          },
          kStepMs, &v))
    return fails("the preview's matches");
  app.waitForPaint(v);
  app.screenshot("journey-strategy-builder-900");
  // The button says "Saving..." while the store writes; the list comes back once it has.
  if (!app.clickUntil(
          "Save strategy",
          [](const WindowView& v) { return v.withText("Save strategy") == nullptr; }, kStepMs, &v))
    return fails("saving");
  if (!app.waitFor(
          [](const WindowView& v) {
            return v.withText("Cheap banks") != nullptr && v.withText("matched") != nullptr;
          },
          kStepMs, &v))
    return fails("the saved strategy in the list");
  app.waitForPaint(v);
  return "";
}

TEST(StrategyJourney, BuildSaveAndListAStrategyThenOpenBreakouts) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Gurung", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  const std::string built = buildCheapBanks(app, v);
  ASSERT_TRUE(built.empty()) << built;
  EXPECT_GT(app.screenshot("journey-strategy-list-900"), 50);

  app.resize(1280, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Strategy Builder") != nullptr && v.withText("Cheap banks") != nullptr &&
               v.withText("Rules") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-list-1280"), 50);

  // The builder's matches at 1280 px: a click on a row opens its quick view with the rules it
  // passes, and leaves the builder where it is; a double click opens the stock.
  ASSERT_TRUE(app.clickUntil(
      "Edit",
      [](const WindowView& v) {
        return v.location.rfind("/strategy-build", 0) == 0 &&
               v.withText("Edit Strategy") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return !v.tableRows().empty() && (v.withTextEndingWith("stocks match") != nullptr ||
                                          v.withTextEndingWith("stock matches") != nullptr);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickRow(
      0, [](const WindowView& v) { return v.withText("Passes the rule") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.location.rfind("/strategy-build", 0), 0u);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-strategy-builder-quick-view-1280"), 50);
  app.key("Escape");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Passes the rule") == nullptr && !v.tableRows().empty();
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  {
    const ShownWidget* row = v.tableRows().front().row;
    const int x = row->centreX(), y = row->centreY();
    app.click(x, y);
    app.click(x, y);
  }
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.location.rfind("/stock-detail", 0) == 0; }, kStepMs, &v))
      << RealApp::describe(v);

  app.request("push /dow-signals");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // The strategy page it covers has gone once the push has played ("Rules" is its own).
        return v.location == "/dow-signals" && v.withText("Dow Signals") != nullptr &&
               v.withText("Signal type") != nullptr && v.withText("Rules") == nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakouts-1280"), 50);
  // At 960 px the desktop layout still holds, the count line over the table beside the pane.
  app.resize(960, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Signal type") != nullptr && v.withText("Broke within") != nullptr &&
               v.withText("Rules") == nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakouts-960"), 50);
  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Breakouts & key levels") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakouts-900"), 50);

  // A stock near its ceiling: its card opens the sheet that explains the signal.
  ASSERT_TRUE(app.clickUntil(
      "Near ceiling", [](const WindowView& v) { return v.withText("BOUNCES") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "BOUNCES",
      [](const WindowView& v) {
        return v.withText("WHAT HAPPENED") != nullptr && v.withText("CEILING") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("PRICE \u2014 3 MONTHS") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-breakout-sheet-900"), 50);
}

// With the market open: the saved strategy is there again after the program restarts, and its
// page deletes it for good (the list is empty, and stays so after another restart).
TEST(StrategyJourney, ASavedStrategyOutlivesARestartAndIsDeleted) {
  RealApp app({.backendArgs = {"--market", "open"}});
  const std::string failure =
      app.signUp("Hari Thapa", "hari@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  const std::string built = buildCheapBanks(app, v);
  ASSERT_TRUE(built.empty()) << built;

  // The program ended and started again as a person does, signed in still, at 900 px.
  auto restarted = [&app, &v] {
    app.stop();
    app.start();
    const bool home = app.waitFor(
        [](const WindowView& v) {
          return v.location == "/home" && v.named("auth-submit") == nullptr;
        },
        kStartMs, &v);
    app.resize(900, 800);
    return home;
  };
  auto listed = [&app, &v](bool withStrategy) {
    app.request("push /strategy-watchlist");
    return app.waitFor(
        [withStrategy](const WindowView& v) {
          return v.location == "/strategy-watchlist" &&
                 (withStrategy ? v.withText("Cheap banks") != nullptr
                               : v.withText("No strategies yet") != nullptr);
        },
        kStepMs, &v);
  };
  ASSERT_TRUE(restarted()) << RealApp::describe(v);
  ASSERT_TRUE(listed(true)) << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Cheap banks", [](const WindowView& v) { return v.named("strategy-delete") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "strategy-delete",
      [](const WindowView& v) { return v.withText("Delete strategy?") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "Delete", [](const WindowView& v) { return v.withText("Delete strategy?") == nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/strategy-watchlist" && v.withText("No strategies yet") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  ASSERT_TRUE(restarted()) << RealApp::describe(v);
  EXPECT_TRUE(listed(false)) << RealApp::describe(v);
}

}  // namespace
}  // namespace veltaro::test
