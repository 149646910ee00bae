// One live price tick of a new-style portfolio of 50 symbols with 5 years of daily closes: the
// stock list changes and the holdings, totals and value history are worked out again through
// the providers, as the portfolio page reads them. The closes are loaded once and shared, so
// nothing here copies them. Target: under 5 ms per tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {
namespace {

constexpr int kSymbols = 50;
constexpr int kListed = 300;
constexpr int kYears = 5;
constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

std::string symbolOf(int i) {
  return "SYM" + std::to_string(i);
}

class TickStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void push(StockListPtr list) { setState(AppState<StockListPtr>::success(std::move(list))); }
};

class FixedTransactions : public ActiveTransactionsNotifier {
 public:
  LiveList<StockTransaction> build() override {
    std::vector<StockTransaction> list;
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    // Per symbol: a buy five years ago, a bonus, a second buy and a partial sale.
    for (int step = 0; step < 4; ++step) {
      for (int s = 0; s < kSymbols; ++s) {
        StockTransaction t;
        t.symbol = symbolOf(s);
        t.type = step == 1 ? TransactionType::bonus
                           : (step == 3 ? TransactionType::sell : TransactionType::buy);
        t.units = step == 3 ? 20 : 50;
        t.price = step == 1 ? 0 : 400 + s;
        t.commission = step == 1 ? 0 : 60;
        t.date = DateTime{now - (kYears * 365 - step * 400 - s) * kDay};
        list.push_back(t);
      }
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return a.date.microsecondsSinceEpoch < b.date.microsecondsSinceEpoch;
    });
    return {std::move(list), false, std::nullopt, {}};
  }
};

class FixedCloses : public PortfolioClosesNotifier {
 public:
  PortfolioCloses build() override {
    auto closes = std::make_shared<ClosesMap>();
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    for (int s = 0; s < kSymbols; ++s) {
      std::vector<std::pair<DayKey, double>> rows;
      for (int d = kYears * 365; d >= 1; --d) {
        // Trading days only (five of seven).
        if (d % 7 == 0 || d % 7 == 1) continue;
        rows.emplace_back(dayKeyOf(DateTime{now - d * kDay}),
                          400 + s + 40 * std::sin(d / 30.0 + s));
      }
      (*closes)[symbolOf(s)] = DailyCloses::fromRows(std::move(rows));
    }
    return {closes, false};
  }
};

StockListPtr listAt(double shift) {
  auto list = std::make_shared<std::vector<StockModel>>();
  for (int i = 0; i < kListed; ++i) {
    StockModel s;
    s.symbol = symbolOf(i);
    s.ltp = 420 + i + shift;
    s.change = shift;
    s.changePercent = shift / 4.2;
    s.sectorName = i % 2 == 0 ? "Commercial Banks" : "Hydro Power";
    list->push_back(s);
  }
  return list;
}

void BM_PortfolioV3LiveTick(benchmark::State& state) {
  ProviderContainer container({
      stockProvider.overrideWith([] { return std::make_unique<TickStocks>(); }),
      activeTransactionsProvider.overrideWith([] { return std::make_unique<FixedTransactions>(); }),
      portfolioClosesProvider.overrideWith([] { return std::make_unique<FixedCloses>(); }),
  });
  auto holdings = container.listen(holdingsProvider, [](const auto&) {});
  auto totals = container.listen(portfolioTotalsProvider, [](const auto&) {});
  auto history = container.listen(portfolioHistoryProvider, [](const auto&) {});
  // The range the chart shows: three months (the default) or all five years.
  container.notifier(historyRangeProvider).set(static_cast<HistoryRange>(state.range(0)));
  auto& stocks = static_cast<TickStocks&>(container.notifier(stockProvider));
  const StockListPtr lists[2] = {listAt(1.5), listAt(-2.25)};
  std::size_t tick = 0;
  for (auto _ : state) {
    stocks.push(lists[tick++ % 2]);
    benchmark::DoNotOptimize(container.read(holdingsProvider).size());
    benchmark::DoNotOptimize(container.read(portfolioTotalsProvider).marketValue);
    benchmark::DoNotOptimize(container.read(portfolioHistoryProvider).size());
  }
  state.counters["history_points"] =
      static_cast<double>(container.read(portfolioHistoryProvider).size());
}
BENCHMARK(BM_PortfolioV3LiveTick)
    ->Arg(static_cast<int>(HistoryRange::threeMonths))
    ->Arg(static_cast<int>(HistoryRange::all))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
