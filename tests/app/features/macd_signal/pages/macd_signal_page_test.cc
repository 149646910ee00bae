// The MACD filter against the sample backend: the phone page (900 px) scans from a quick scan,
// shows the matches, opens a stock's preview with its MACD path and hands over to the indicator
// chart, and its options sheet scans when it closes; the desktop page (1280 px) fills its
// table, shows the selected stock's reading and MACD path, narrows by a quick scan's divergence
// and hands over from the inspector; both themes.
#include "app/features/macd_signal/pages/macd_signal_page.h"

#include <gtest/gtest.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/features/macd_signal/models/macd_views.h"
#include "app/features/macd_signal/notifiers/macd_signal_notifier.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace macd_signal;

class MacdSignalPageTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<MacdSignalPage>(),
                {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const MacdSignalState& state(test::UiTester& t) { return t.container().read(macdSignalProvider); }
  bool scanned(test::UiTester& t) {
    return t.pumpUntil(
        [&] { return state(t).response && !state(t).isScanning && !state(t).isLoadingDiscovery; },
        30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(MacdSignalPageTest, PhoneQuickScanPreviewAndChartHandOver) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  // The first scan follows the first load of the choices.
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(state(t).query, MacdScanQuery{});
  EXPECT_TRUE(t.hasText("Catch momentum shifts early"));
  EXPECT_TRUE(t.hasText("All sectors"));
  EXPECT_TRUE(t.hasText("Bullish Crossover"));  // the options trigger's line

  ASSERT_TRUE(t.tap("Above zero"));
  EXPECT_EQ(state(t).query.signalKey, "above_zero");
  ASSERT_TRUE(scanned(t));
  const std::size_t count = state(t).response->results.size();
  ASSERT_GT(count, 0u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(count) + " Matching Stocks"); }));
  const MacdStockResult row = state(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("macd-card-" + row.symbol) != nullptr; }));
  t.settle();
  t.screenshot("macd-900-light-results");

  ASSERT_TRUE(t.tap("macd-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + row.symbol + " details"); }));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return state(t).seriesFor(row.symbol) && state(t).snapshotFor(row.symbol); }, 30000));
  EXPECT_TRUE(t.hasText("ACTIVE SIGNALS"));
  EXPECT_TRUE(t.hasText("MACD Above Zero"));
  EXPECT_TRUE(t.hasText("MACD path"));
  EXPECT_NE(t.find("macd-sparkline"), nullptr);
  EXPECT_FALSE(t.hasText("Not enough history yet."));
  t.settle();
  t.screenshot("macd-900-light-preview");
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("macd-900-dark-preview");
  ASSERT_TRUE(t.tap("View full chart"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location().rfind(std::string(IndicatorChartRoute::kPath), 0) == 0; }));
  EXPECT_NE(router().location().find(row.symbol), std::string::npos);
}

TEST_F(MacdSignalPageTest, PhoneOptionsSheetAppliesWhenItCloses) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.tap("macd-options"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SIGNAL TYPE"); }));
  EXPECT_TRUE(t.hasText("12 / 26 / 9"));
  // Choices change the query only; the scan follows the sheet's closing.
  ASSERT_TRUE(t.tap("Bearish"));
  ASSERT_TRUE(t.tap("MACD Below Zero"));
  EXPECT_EQ(state(t).query.divergenceKey, "bearish_divergence");
  EXPECT_FALSE(state(t).isScanning);
  // One signal tile shows its dot filled: a 22 px ring, on the choice just made.
  auto dots = [&](const std::string& name) {
    return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name && w->get_is_drawable(); });
  };
  t.settle();
  ASSERT_EQ(dots("macd-radio-on").size(), 1u);
  EXPECT_EQ(dots("macd-radio-on").front()->get_allocated_width(), 22);
  EXPECT_FALSE(dots("macd-radio-off").empty());
  t.settle();
  t.screenshot("macd-900-light-options");
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("SIGNAL TYPE"); }));
  ASSERT_TRUE(scanned(t));
  for (const auto& r : state(t).response->results) EXPECT_EQ(r.divergence, "bearish_divergence");
  EXPECT_TRUE(t.hasText("MACD Below Zero · bearish divergence"));

  // "Reset" drops the results and the default query is scanned at once.
  ASSERT_TRUE(t.tap("macd-options"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SIGNAL TYPE"); }));
  ASSERT_TRUE(t.tap("Reset"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("SIGNAL TYPE"); }));
  EXPECT_EQ(state(t).query, MacdScanQuery{});
  ASSERT_TRUE(scanned(t));
  EXPECT_TRUE(state(t).hasApplied);
}

TEST_F(MacdSignalPageTest, DesktopTableReadingAndQuickScan) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  const std::size_t rows = state(t).response->results.size();
  ASSERT_GT(rows, 0u);
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(macdResultTitle(static_cast<std::int64_t>(rows), "bullish_crossover"));
  }));
  EXPECT_TRUE(t.hasText("MACD Filter"));
  EXPECT_TRUE(t.hasText("Quick scans"));
  EXPECT_TRUE(t.hasText("MACD 12 / 26 / 9"));
  EXPECT_TRUE(t.hasText("Histogram"));
  // The first row is selected by itself; its reading and history load.
  const std::string first = state(t).response->results.front().symbol;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + first) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).seriesFor(first) != nullptr; }, 30000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("macd-path") != nullptr; }));
  EXPECT_TRUE(t.hasText("Signal line"));
  t.settle();
  t.screenshot("macd-1280-dark-table");

  // The "Reversal watch" quick scan narrows to bullish divergences.
  ASSERT_TRUE(t.tap("Reversal watch"));
  EXPECT_EQ(state(t).query.divergenceKey, "bullish_divergence");
  ASSERT_TRUE(scanned(t));
  ASSERT_FALSE(state(t).response->results.empty());
  for (const auto& r : state(t).response->results) EXPECT_EQ(r.divergence, "bullish_divergence");
  t.setDark(false);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("macd-1280-light-divergence");

  ASSERT_TRUE(t.tap("MACD chart"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location().rfind(std::string(IndicatorChartRoute::kPath), 0) == 0; }));
}

}  // namespace
}  // namespace veltaro
