// The candlestick pattern scanner as a person uses it in the real program: opened from the tools
// catalogue at the desktop width, one pattern picked in the filter pane, a stock's history
// opened through the stock picker, and the page drawn again at 900 px.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

bool showsTextContaining(const WindowView& v, const std::string& part) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.find(part) != std::string::npos) return true;
  }
  return false;
}

const ShownWidget* namedStartingWith(const WindowView& v, const std::string& prefix) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.name.rfind(prefix, 0) == 0) return &w;
  }
  return nullptr;
}

TEST(CandlestickJourney, ScanAPatternAndOpenAStocksHistory) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Asha Tamang", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  app.request("push /services");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("services-search") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "Candlestick"));
  ASSERT_TRUE(app.clickUntil(
      "Candlestick Pattern",
      [](const WindowView& v) {
        return v.page == "direct" && showsTextContaining(v, " patterns") &&
               v.withText("All patterns") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-candlestick-1280"), 50);

  // One pattern from the pane: the table lists the stocks that printed it.
  ASSERT_TRUE(app.clickUntil(
      "Hammer", [](const WindowView& v) { return showsTextContaining(v, " with hammer"); }, kStepMs,
      &v))
      << RealApp::describe(v);

  ASSERT_TRUE(app.clickUntil(
      "Stock history",
      [](const WindowView& v) { return namedStartingWith(v, "picker-") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  const ShownWidget* pick = namedStartingWith(v, "picker-B");
  ASSERT_NE(pick, nullptr);
  // Copied: the description the pointer came from is replaced while clicking.
  const std::string pickName = pick->name;
  const std::string symbol = pickName.substr(7);
  std::string problem;
  ASSERT_TRUE(app.fill(v, "picker-search", symbol, &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      pickName,
      [](const WindowView& v) {
        return v.field("picker-search") == nullptr && v.withText("Another stock") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_NE(v.withText(symbol), nullptr) << RealApp::describe(v);
  EXPECT_GT(app.screenshot("journey-candlestick-history"), 50);
  app.key("Escape");

  // The dark theme draws the same table.
  ASSERT_TRUE(app.clickUntil(
      "topbar-theme", [](const WindowView& v) { return v.count("theme:dark") == 1; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-candlestick-1280-dark"), 50);

  app.resize(900, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return v.withText("Search a stock's pattern history") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-candlestick-900-dark"), 50);
  // A hit card opens its plain-language sheet.
  const ShownWidget* card = namedStartingWith(v, "candle-hit-");
  ASSERT_NE(card, nullptr) << RealApp::describe(v);
  const std::string cardName = card->name;
  ASSERT_TRUE(app.clickUntil(
      cardName, [](const WindowView& v) { return v.withText("What this means") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-candlestick-sheet-dark"), 50);
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test
