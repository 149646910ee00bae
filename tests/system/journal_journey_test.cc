// The trade journal as a person uses it in the real program at desktop width: open it from the
// command palette, write a plan for a stock (picked by typing), save it as a draft, find it in
// the desktop table and open its inspector.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool focusedField(const WindowView& v, const std::string& key) {
  const ShownWidget* f = v.field(key);
  return f != nullptr && f->focused;
}

TEST(JournalJourney, WriteAPlanThenFindItInTheTableAndInspector) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  WindowView v;
  const std::string failure =
      app.signUp("Sita Rai", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  app.key("ctrl+k");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return focusedField(v, "desk-palette-field"); },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  app.typeText("Smart Trade Journal");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* f = v.field("desk-palette-field");
        return f != nullptr && f->value == "Smart Trade Journal";
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.key("Return");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.withText("No trade plans"); }, kStepMs, &v))
      << RealApp::describe(v);

  // A new plan: the stock from the search, one entry of 100 shares at 500.
  ASSERT_TRUE(app.clickUntil(
      "New plan", [](const WindowView& v) { return v.named("select-stock") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  std::string problem;
  ASSERT_TRUE(app.fill(v, "journal-title", "Breakout plan", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "select-stock",
      [](const WindowView& v) { return v.field("Search stocks by symbol or name") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "Search stocks by symbol or name", "SHBB", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "result:SHBB",
      [](const WindowView& v) {
        return v.field("Search stocks by symbol or name") == nullptr &&
               v.withText("SHBB") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "entry-price-1", "500", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "entry-qty-1", "100", &problem)) << problem;
  EXPECT_GT(app.screenshot("journal-journey-editor"), 1);
  ASSERT_TRUE(app.clickUntil(
      "save-draft", [](const WindowView& v) { return v.named("journal-table") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);

  // Listed in the table; beside the rail the page is too narrow for the inspector pane, so a
  // click on the plan opens its inspector over the page.
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Breakout plan") != nullptr && v.withText("SHBB") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Breakout plan", [](const WindowView& v) { return v.named("journal-inspector") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText("Position"), nullptr) << RealApp::describe(v);
  EXPECT_GT(app.screenshot("journal-journey-inspector"), 1);
}

}  // namespace
}  // namespace veltaro::test
