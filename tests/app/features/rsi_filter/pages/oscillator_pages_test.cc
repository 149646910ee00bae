// The RSI filter and the Bollinger scanner against the sample backend: the phone page (900 px)
// with its cards and preview sheet, the desktop page (1280 px) with its table and inspector, in
// both themes.
#include <gtest/gtest.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/rsi_filter/pages/rsi_filter_page.h"
#include "app/features/rsi_filter/repositories/rsi_filter_repository.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class OscillatorPagesTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t, std::unique_ptr<ui::Page> page) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const rsi_filter::RsiFilterState& rsi(test::UiTester& t) {
    return t.container().read(rsiFilterProvider);
  }
  const bollinger::BollingerScannerState& boll(test::UiTester& t) {
    return t.container().read(bollingerScannerProvider);
  }
  bool rsiScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return rsi(t).response && !rsi(t).isScanning; }, 30000);
  }
  bool bollScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return boll(t).response && !boll(t).isScanning; }, 30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(OscillatorPagesTest, RsiPhoneCardsAndPreview) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, std::make_unique<RsiFilterPage>());
  ASSERT_TRUE(rsiScanned(t));
  ASSERT_FALSE(rsi(t).response->results.empty());
  const auto row = rsi(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rsi-card-" + row.symbol) != nullptr; }));
  EXPECT_TRUE(t.hasText("RSI < 30"));
  EXPECT_TRUE(t.hasText("Live intraday RSI"));
  EXPECT_TRUE(t.hasText("SORT BY"));
  EXPECT_TRUE(t.hasText("RSI 14 \u00b7 daily"));
  t.settle();
  t.screenshot("rsi-900-light");
  // The preview opens in the theme in force.
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.tap("rsi-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("View chart") && t.hasText("Details"); }));
  EXPECT_TRUE(t.hasText("Last 120 days"));
  EXPECT_TRUE(t.hasText("Guides at 30 \u00b7 50 \u00b7 70"));
  EXPECT_TRUE(t.hasText("14 RSI \u00b7 Daily"));
  t.settle();
  t.screenshot("rsi-900-dark-preview");
  // The about sheet tells what the filter reads.
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("View chart"); }));
  ASSERT_TRUE(t.tap("rsi-about"));
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const auto& text : t.texts()) {
      if (text.find("RSI measures how fast and far price has moved") != std::string::npos) {
        return t.hasText("About This Feature");
      }
    }
    return false;
  }));
}

// The sample backend's RSI repository, whose scans fail while `failScans` is set.
class FlakyRsiRepository : public rsi_filter::RsiFilterRepository {
 public:
  using RsiFilterRepository::RsiFilterRepository;
  void scan(const rsi_filter::RsiScanQuery& query, LifetimeToken owner,
            std::function<void(Outcome<rsi_filter::RsiScanResponse>)> done) override {
    if (failScans) {
      done(Outcome<rsi_filter::RsiScanResponse>::failure(
          std::make_exception_ptr(rsi_filter::RsiFilterException("The RSI scan timed out."))));
      return;
    }
    RsiFilterRepository::scan(query, std::move(owner), std::move(done));
  }
  bool failScans = true;
};

TEST_F(OscillatorPagesTest, RsiPhoneScanFailureIsToldAndTriedAgain) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  ApiClientSettings settings;
  settings.baseUrl = backend_.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto repo = std::make_shared<FlakyRsiRepository>(client);
  t.mountPage(std::make_unique<RsiFilterPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               rsiFilterRepositoryProvider.overrideWithValue(
                   std::shared_ptr<rsi_filter::RsiFilterRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Scan did not finish"); }, 30000));
  EXPECT_TRUE(t.hasText("The RSI scan timed out."));
  // Trying again while it still fails tells it in a snack bar as well.
  ASSERT_TRUE(t.tap("Try again"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == std::string("The RSI scan timed out."); }));
  t.screenshot("rsi-900-dark-failed");
  repo->failScans = false;
  ASSERT_TRUE(t.tap("Try again"));
  ASSERT_TRUE(rsiScanned(t));
  EXPECT_FALSE(t.hasText("Scan did not finish"));
  // A settled timeframe shows the zone gauge at the zone's middle.
  ASSERT_TRUE(t.tap("Daily"));
  ASSERT_TRUE(t.pumpUntil([&] { return !rsi(t).query.isLive && rsiScanned(t); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Scan by RSI zone") && t.hasText("15"); }));
  t.settle();
  t.screenshot("rsi-900-dark-settled");
}

TEST_F(OscillatorPagesTest, RsiDesktopTableAndInspector) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t, std::make_unique<RsiFilterPage>());
  ASSERT_TRUE(rsiScanned(t));
  ASSERT_FALSE(rsi(t).response->results.empty());
  const auto row = rsi(t).response->results.front();
  // The frame selects the first row and the page asks for its RSI path.
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("RSI path") && t.hasText("RSI chart"); }));
  EXPECT_TRUE(t.hasText("Fine-tune"));
  t.settle();
  t.screenshot("rsi-1280-dark");
  t.setDark(false);
  t.settle();
  t.screenshot("rsi-1280-light");
}

TEST_F(OscillatorPagesTest, BollingerPhoneCardsAndPreview) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, std::make_unique<BollingerScannerPage>());
  ASSERT_TRUE(bollScanned(t));
  ASSERT_FALSE(boll(t).response->results.empty());
  const auto row = boll(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boll-card-" + row.symbol) != nullptr; }));
  EXPECT_TRUE(t.hasText("QUICK SCANS"));
  t.settle();
  t.screenshot("boll-900-light");
  // The preview opens in the theme in force.
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.tap("boll-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return boll(t).snapshotFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ACTIVE SIGNALS"); }));
  EXPECT_TRUE(t.hasText("Open " + row.symbol + " details"));
  EXPECT_TRUE(t.hasText("CLOSE") && t.hasText("WIDTH") && t.hasText("20 \u00b7 2\u03c3"));
  t.settle();
  t.screenshot("boll-900-dark-preview");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("ACTIVE SIGNALS"); }));

  // A custom band out of bounds is refused; one within them lands in the query.
  ASSERT_TRUE(t.tap("boll-fine-tune"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BAND SETTINGS") && t.hasText("Tap to set"); }));
  ASSERT_TRUE(t.tap("Tap to set"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Custom band settings"); }));
  EXPECT_TRUE(t.hasText("Allowed: 5\u2013200"));
  ASSERT_TRUE(t.enter("boll-custom-period", "4"));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Period must be between 5 and 200"); }));
  EXPECT_TRUE(t.hasText("Custom band settings"));
  ASSERT_TRUE(t.enter("boll-custom-period", "30"));
  ASSERT_TRUE(t.enter("boll-custom-multiplier", "2.5"));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Custom band settings"); }));
  EXPECT_EQ(boll(t).query.period, 30);
  EXPECT_EQ(boll(t).query.multiplier, 2.5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("30 \u00b7 2.5\u03c3"); }));
  t.settle();
  t.screenshot("boll-900-dark-custom-band");
}

TEST_F(OscillatorPagesTest, BollingerDesktopTableAndReading) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t, std::make_unique<BollingerScannerPage>());
  ASSERT_TRUE(bollScanned(t));
  ASSERT_FALSE(boll(t).response->results.empty());
  const auto row = boll(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return boll(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Band path") && t.hasText("Active signals"); }));
  t.settle();
  t.screenshot("boll-1280-dark");

  // A new scan empties the caches while the row stays selected: the panel asks again.
  auto& n = t.container().notifier(bollingerScannerProvider);
  n.scan();
  ASSERT_TRUE(bollScanned(t));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return boll(t).snapshotFor(row.symbol) && boll(t).seriesFor(row.symbol); }, 30000));
  t.setDark(false);
  t.settle();
  t.screenshot("boll-1280-light");
}

}  // namespace
}  // namespace veltaro
