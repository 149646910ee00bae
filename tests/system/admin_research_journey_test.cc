// The operator's research and recalculation path in the real program: an account granted the
// claim with veltaro-cloud-admin writes a weekly summary and recalculates a day of broker data
// through the sample backend's callable.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Upper limits in milliseconds: sign-up takes both, every later wait takes kStepMs alone.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// Each step starts from the screen the one before left, so the checks are ASSERTs: the first
// failure ends the test.
TEST(AdminResearchJourney, AnOperatorWritesASummaryAndRecalculatesADay) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Ops Person", "ops@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  // The grant finds the account by its e-mail, so it comes after the sign-up and before the first
  // admin page is requested.
  ASSERT_TRUE(app.grantOperator("ops@example.com"));

  app.resize(1280, 1000);
  app.request("push /admin/weekly-summary");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("No Weekly Summaries"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "admin-add", [](const WindowView& v) { return v.withText("Add Weekly Summary"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  std::string problem;
  // Only the first pair spells out its type. The braced ones after it take theirs from it; without
  // it the list would have no element type to deduce.
  for (const auto& [field, text] :
       {std::pair<std::string, std::string>{"admin-field-Closing Index", "2345.5"},
        {"admin-field-Change (pts)", "28.75"},
        {"admin-field-Change %", "1.25"},
        {"admin-field-Weekly Turnover", "12500000000"}}) {
    ASSERT_TRUE(app.fill(v, field, text, &problem)) << field << ": " << problem;
    // The next fill, and after the last one the search for the news field, work from the window as
    // it is after typing.
    v = app.view();
  }
  // The news is a text area: clicked, then typed into.
  const ShownWidget* news = v.named("admin-field-Major News");
  ASSERT_NE(news, nullptr) << RealApp::describe(v);
  app.click(news->centreX(), news->y + news->height / 2);
  app.typeText("Banks led the week");
  // The index was typed as 2345.5, so the text with 2345.50 is the summary's own rendering, not
  // the form field's content.
  ASSERT_TRUE(app.clickUntil(
      "admin-save", [](const WindowView& v) { return v.withText("NEPSE: 2345.50"); }, kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("admin-research-journey-summary");

  app.request("push /admin/accumulation-distribution");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.withText("Last 3 market days"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "acc-dist-run-1_day",
      [](const WindowView& v) {
        // rfind from position 0 can match only at the start: "Success: 12" counts, "No Success:
        // 12" does not. What follows the prefix is not checked.
        for (const auto& w : v.widgets)
          if (w.text.rfind("Success: ", 0) == 0) return true;
        return false;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("admin-research-journey-recalculated");
}

}  // namespace
}  // namespace veltaro::test
