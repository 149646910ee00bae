// The paper-trading terminal over the embedded cloud: set the capital, buy, see the order wait
// for settlement, let two working days pass on the test's clock, and see the holding.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/pages/kivo_paper_trading_page.h"
#include "app/features/paper_trading/pages/paper_trading_pages.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

class OpenMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "open";
    return s;
  }
};

class FakeStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    StockModel nabil;
    nabil.symbol = "NABIL";
    nabil.companyName = "Nabil Bank Limited";
    nabil.securityName = "Nabil Bank Limited";
    nabil.ltp = 500;
    nabil.change = 6;
    nabil.changePercent = 1.21;
    nabil.lowPrice = 480;
    nabil.highPrice = 520;
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{nabil}));
  }
};

class FakeDepth : public MarketDepthNotifier {
 public:
  using MarketDepthNotifier::MarketDepthNotifier;

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<MarketDepthState>)> done) override {
    done(Outcome<MarketDepthState>::success(MarketDepthState{}));
  }
};

// Thursday 2026-12-17, 11:30 local.
DateTime thursdayMorning() {
  std::tm parts{};
  parts.tm_year = 2026 - 1900;
  parts.tm_mon = 11;
  parts.tm_mday = 17;
  parts.tm_hour = 11;
  parts.tm_min = 30;
  parts.tm_isdst = -1;
  return DateTime{static_cast<std::int64_t>(std::mktime(&parts)) * 1000000, false};
}

TEST(PaperTradingTerminal, SetCapitalBuyAndSettleTwoWorkingDaysLater) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("hari@example.com").ok());
    test::UiTester t({.width = 420, .height = 900, .dark = dark});
    // The paper clock follows the tester's fake clock.
    const DateTime start = thursdayMorning();
    const auto origin = t.clock().now();
    test::FakeClock* clock = &t.clock();
    struct ClockBack {
      ~ClockBack() { PaperClock::setForTesting(nullptr); }
    } clockBack;
    PaperClock::setForTesting([start, origin, clock] {
      const auto moved =
          std::chrono::duration_cast<std::chrono::microseconds>(clock->now() - origin).count();
      return DateTime{start.microsecondsSinceEpoch + moved, false};
    });
    t.mountPage(
        std::make_unique<KivoPaperTradingPage>(),
        {cloudServicesProvider.overrideWithValue(cloud.services),
         paperTradingRepositoryProvider.overrideWithValue(
             std::make_shared<PaperTradingRepository>(cloud.services)),
         stockProvider.overrideWith([] { return std::make_unique<FakeStocks>(); }),
         marketSummaryStreamProvider.overrideWith([] { return std::make_unique<OpenMarket>(); }),
         marketDepthProvider.overrideWith(
             [](const std::string& s) { return std::make_unique<FakeDepth>(s); })});

    // First use: the set-up state, then the capital dialog.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Start Paper Trading"); }));
    t.advance(500ms);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Set Virtual Capital") && t.hasText("5L"); }));
    ASSERT_TRUE(t.enter("capital-amount", "9999"));
    EXPECT_TRUE(t.hasText("Minimum capital is Rs. 10,000"));
    EXPECT_FALSE(t.tap("capital-confirm"));
    ASSERT_TRUE(t.tap("preset-300000"));
    t.screenshot(std::string("paper-capital-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("capital-confirm"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Paper Trading activated with Rs. 300000"); }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE") && t.hasText("Rs. 300,000.00"); }));

    // Pick NABIL and buy 10.
    ASSERT_TRUE(t.tap("pick-stock"));
    ASSERT_TRUE(t.enter("Search stocks by symbol or name", "NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
    ASSERT_TRUE(t.tap("result:NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 480.0 - Rs. 520.0"); }));
    ASSERT_TRUE(t.enter("order-quantity", "10"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 5,000.00"); }));
    t.screenshot(std::string("paper-trade-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("place-order"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Buy order placed for 10 units of NABIL. Settlement in T+2."); }));
    // The balance has paid for the order and its fees.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 294,956.25"); }));

    // The order waits in the order book.
    ASSERT_TRUE(t.tap("ORDER BOOK"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pending Settlement (1)"); }));
    EXPECT_TRUE(t.hasText("T+2"));
    t.screenshot(std::string("paper-orders-") + (dark ? "dark" : "light"));

    // Friday and Sunday are the two working days; on Sunday it settles.
    t.advance(std::chrono::hours(61));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pending Settlement (0)"); }));
    ASSERT_TRUE(t.tap("PORTFOLIO"));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10 units @ Rs. 500.00"); }));
    t.screenshot(std::string("paper-portfolio-") + (dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace veltaro
