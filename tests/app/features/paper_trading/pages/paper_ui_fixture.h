// What the paper-trading screen tests share: an open market, one listed stock, an empty depth,
// the embedded cloud with a signed-in user, and the paper clock on the tester's fake clock.
#pragma once

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"
#include "app/core/utils/market_time.h"

namespace veltaro::test {

class OpenMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "open";
    s.marketStatusMessage = "Market Open";
    return s;
  }
};

// A market the test opens and closes.
class SwitchableMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return summary(false); }
  void setOpen(bool open) { setState(summary(open)); }

 private:
  static MarketSummary summary(bool open) {
    MarketSummary s;
    s.marketStatus = open ? "open" : "closed";
    s.marketStatusMessage = open ? "Market Open" : "Market Closed";
    return s;
  }
};

class PaperStocks : public StockNotifier {
 public:
  // The live list moves on: NABIL at `ltp` within a new day range.
  void move(double ltp, double low, double high) {
    StockModel nabil = (*state().data())->front();
    nabil.ltp = ltp;
    nabil.lowPrice = low;
    nabil.highPrice = high;
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{nabil})));
  }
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

class EmptyDepth : public MarketDepthNotifier {
 public:
  using MarketDepthNotifier::MarketDepthNotifier;

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<MarketDepthState>)> done) override {
    done(Outcome<MarketDepthState>::success(MarketDepthState{}));
  }
};

// Thursday 2026-12-17, 11:30 local.
inline DateTime thursdayMorning() {
  std::tm parts{};
  parts.tm_year = 2026 - 1900;
  parts.tm_mon = 11;
  parts.tm_mday = 17;
  parts.tm_hour = 11;
  parts.tm_min = 30;
  return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000, false};
}

// The paper clock starts on Thursday morning and moves with `tester`'s fake clock while this
// lives.
class PaperClockOnTester {
 public:
  explicit PaperClockOnTester(UiTester& tester) {
    const DateTime start = thursdayMorning();
    const auto origin = tester.clock().now();
    FakeClock* clock = &tester.clock();
    PaperClock::setForTesting([start, origin, clock] {
      const auto moved =
          std::chrono::duration_cast<std::chrono::microseconds>(clock->now() - origin).count();
      return DateTime{start.microsecondsSinceEpoch + moved, false};
    });
  }
  ~PaperClockOnTester() { PaperClock::setForTesting(nullptr); }
  PaperClockOnTester(const PaperClockOnTester&) = delete;
  PaperClockOnTester& operator=(const PaperClockOnTester&) = delete;
};

// A book whose every read is a new one: read n has one buy level at 400 + n and one sell level
// at 450 + n, each of n units.
class CountedDepth : public MarketDepthNotifier {
 public:
  CountedDepth(std::string symbol, std::shared_ptr<int> reads)
      : MarketDepthNotifier(std::move(symbol)), reads_(std::move(reads)) {}

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<MarketDepthState>)> done) override {
    const int n = ++*reads_;
    DepthOrder buy, sell;
    buy.orderBookOrderPrice = 400 + n;
    sell.orderBookOrderPrice = 450 + n;
    buy.quantity = sell.quantity = n;
    buy.orderCount = sell.orderCount = 1;
    done(Outcome<MarketDepthState>::success(
        MarketDepthState{.marketDepth = MarketDepth({buy}, {sell}),
                         .totalBuyQty = n,
                         .totalSellQty = n,
                         .symbol = symbol()}));
  }

 private:
  std::shared_ptr<int> reads_;
};

// The overrides of a paper screen over `cloud` with an open market.
// `closedMarket`: a market the test opens (`SwitchableMarket`), closed at first.
// `depthReads`: the book is a `CountedDepth` counting its reads there, else empty.
inline std::vector<Override> paperOverrides(CloudEnv& cloud,
                                            std::shared_ptr<PaperTradingRepository> repo,
                                            bool closedMarket = false,
                                            std::shared_ptr<int> depthReads = nullptr) {
  return {cloudServicesProvider.overrideWithValue(cloud.services),
          paperTradingRepositoryProvider.overrideWithValue(std::move(repo)),
          stockProvider.overrideWith([] { return std::make_unique<PaperStocks>(); }),
          marketSummaryStreamProvider.overrideWith(
              [closedMarket]() -> std::unique_ptr<MarketSummaryStreamNotifier> {
                if (closedMarket) return std::make_unique<SwitchableMarket>();
                return std::make_unique<OpenMarket>();
              }),
          marketDepthProvider.overrideWith(
              [depthReads](const std::string& s) -> std::unique_ptr<MarketDepthNotifier> {
                if (depthReads) return std::make_unique<CountedDepth>(s, depthReads);
                return std::make_unique<EmptyDepth>(s);
              })};
}

}  // namespace veltaro::test
