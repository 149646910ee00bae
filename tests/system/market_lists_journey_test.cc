// The hot and trending lists and the phone EMA list as a person uses them in the real program:
// the day's most-traded stocks narrowed to a sector and cleared, the trending list moved to a
// month and to profitable companies, and the EMA cards scrolled at 900 px; an operator adding a
// tradable stock, then working out a buy on the phone calculator.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

const ShownWidget* namedStarting(const WindowView& v, const std::string& prefix) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.name.rfind(prefix, 0) == 0) return &w;
  }
  return nullptr;
}

TEST(MarketListsJourney, HotStocksOfASectorAndTheMonthsProfitableTrendingStocks) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Sita Gurung", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;

  // The phone pages of the two lists (at 1280 px the desktop discovery pages show instead).
  app.resize(900, 800);
  app.request("push /hot-trending-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/hot-trending-stocks" && v.withText("Filter by Index:") != nullptr &&
               namedStarting(v, "hot-row-") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-hot-900"), 50);
  // The picker's list, then a sector: the clear button comes, and takes the list back to all.
  ASSERT_TRUE(app.clickUntil(
      "All Sectors", [](const WindowView& v) { return v.withText("Development Bank") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Development Bank",
      [](const WindowView& v) {
        return v.named("hot-clear-sector") != nullptr && namedStarting(v, "hot-row-") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "hot-clear-sector",
      [](const WindowView& v) {
        return v.named("hot-clear-sector") == nullptr && v.withText("All Sectors") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  app.request("push /trending-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/trending-stocks" && v.withText("Profitable") != nullptr &&
               namedStarting(v, "trending-row-") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "1M", [](const WindowView& v) { return namedStarting(v, "trending-row-") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Profitable",
      [](const WindowView& v) { return namedStarting(v, "trending-row-") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-trending-900"), 50);

  // The EMA cards: the wheel moves the list, and the list stays there.
  app.request("push /ema-scanner");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // The list laid out in the window (it shows in place of the first load's placeholder).
        const ShownWidget* list = v.named("ema-list");
        return v.location == "/ema-scanner" && list != nullptr && list->x >= 0 && list->y >= 0 &&
               list->height > 1 && namedStarting(v, "ema-card-") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  const ShownWidget* list = v.named("ema-list");
  app.scroll(list->centreX(), list->centreY(), 6);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("ema-list") != nullptr && v.named("ema-list")->scrollOffset() > 0;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-ema-list-900"), 50);
}

TEST(MarketListsJourney, AnOperatorAddsATradableStockThenWorksOutABuy) {
  RealApp app({.backendArgs = {"--market", "closed"}});
  const std::string failure =
      app.signUp("Hari Thapa", "hari@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(app.grantOperator("hari@example.com"));
  WindowView v;
  app.resize(900, 800);
  app.request("push /tradeable-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/tradeable-stocks" && v.named("tradeable-add") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "tradeable-add", [](const WindowView& v) { return v.named("tradeable-note") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // The symbol as a person may type it: lower case, with blanks around.
  std::string problem;
  ASSERT_TRUE(app.fill(v, "tradeable-symbol", " ntc ", &problem)) << problem;
  // Clicked where the note is once the dialog stands still (clicked again until it takes the
  // keyboard), so the words go to the note, not the symbol.
  ASSERT_TRUE(app.clickUntil(
      "tradeable-note",
      [](const WindowView& v) {
        const ShownWidget* note = v.named("tradeable-note");
        return note != nullptr && note->focused;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.typeText("Telecom volume is back");
  ASSERT_TRUE(app.waitForPaint(app.view()));
  v = app.view();
  const ShownWidget* save = v.named("tradeable-save");
  ASSERT_NE(save, nullptr) << RealApp::describe(v);
  app.click(save->centreX(), save->centreY());
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.named("tradeable-note") == nullptr && v.withText("NTC") != nullptr &&
               v.withText("Telecom volume is back") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-tradeable-900"), 50);

  // The phone calculator: a buy of 100 at 500 with the fee schedule's regulator fee.
  app.request("push /calculator");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.named("Units") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "Units", "100", &problem)) << problem;
  ASSERT_TRUE(app.fill(v, "Buying Price (Per Unit)", "500", &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      "Calculate", [](const WindowView& v) { return v.withText("Rs 197.50") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  EXPECT_NE(v.withText("Rs 7.50"), nullptr);
  EXPECT_NE(v.withText("Rs 50.20 K"), nullptr);
  EXPECT_GT(app.screenshot("journey-calculator-900"), 50);
}

}  // namespace
}  // namespace veltaro::test
