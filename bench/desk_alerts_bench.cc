// Per live update of a 300-stock list: the desktop stock alerts table's rows for 200 alerts
// (rows, counts, filter, distance and sort keys, sorted by distance) and the journal table's 100
// plans (figures, visible rows, totals, sorted by profit), and the stock picker's filter per
// keystroke over the whole list, each beside copying the list. Target: under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"

namespace veltaro {
namespace {

// Previous closes run from 100 to 999, so the division for the change is never by zero. The price
// lies between 10% below and 9.9% above: stock 0 has 100 and 90, a change of -10%. Dividing by
// `1000.0` matters, as whole-number division would leave nearly every price at its close.
std::vector<StockModel> market(int count) {
  std::vector<StockModel> stocks;
  for (int i = 0; i < count; ++i) {
    StockModel s;
    s.symbol = "SYM" + std::to_string(i);
    s.companyName = "Company " + std::to_string(i) + " Limited";
    s.previousClose = 100 + (i * 37) % 900;
    s.ltp = s.previousClose * (1 + ((i * 13) % 200 - 100) / 1000.0);
    s.changePercent = (s.ltp - s.previousClose) / s.previousClose * 100;
    s.totalTradeQuantity = 1000 * (i % 50);
    stocks.push_back(std::move(s));
  }
  return stocks;
}

void BM_CopyList(benchmark::State& state) {
  const auto stocks = market(300);
  for (auto _ : state) {
    std::vector<StockModel> copy = stocks;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyList)->Unit(benchmark::kMicrosecond);

void BM_StockAlertRows(benchmark::State& state) {
  const auto stocks = market(300);
  std::vector<WatchlistItem> items;
  for (int i = 0; i < 200; ++i) {
    WatchlistItem it{.watchlistId = "w", .symbol = stocks[i].symbol};
    it.alertEnabled = true;
    // Cycles through the values 0 to 3, giving 50 alerts of each.
    it.alertType = static_cast<AlertType>(i % 4);
    it.alertValue = stocks[i].ltp * 1.05;
    items.push_back(std::move(it));
  }
  for (auto _ : state) {
    auto rows = stockAlertRows(items, {}, {}, &stocks);
    auto counts = deskAlertCounts(rows);
    std::vector<std::pair<double, std::size_t>> keyed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!stockAlertShown(rows[i], DeskAlertStatus::all, "")) continue;
      // Rows without a distance get 1e9 and so sort behind the nearer ones. The index settles ties
      // and leads back to the row, so the sort moves small pairs and not whole rows.
      keyed.push_back({rows[i].distanceSortKey().value_or(1e9), i});
      // Nothing else uses the closeness, so it is handed over here to keep its computation from
      // being optimised away.
      benchmark::DoNotOptimize(stockAlertCloseness(rows[i].toGo()));
    }
    std::sort(keyed.begin(), keyed.end());
    benchmark::DoNotOptimize(counts);
    benchmark::DoNotOptimize(keyed.data());
  }
}
BENCHMARK(BM_StockAlertRows)->Unit(benchmark::kMicrosecond);

void BM_JournalRows(benchmark::State& state) {
  const auto stocks = market(300);
  std::vector<TradingJournalModel> plans;
  for (int i = 0; i < 100; ++i) {
    TradingJournalModel j;
    j.id = std::to_string(i);
    // Takes every third stock, up to 297, so the list needs at least 298 stocks. Around a price of
    // 90 the plan buys at 87.3, aims for 99 and stops at 81.
    j.stockSymbol = stocks[i * 3].symbol;
    j.status = static_cast<JournalStatus>(i % 4);
    j.buyingEntries.push_back({.units = 10.0 + i, .price = stocks[i * 3].ltp * 0.97});
    j.sellingTargets.push_back({.units = 10.0 + i, .price = stocks[i * 3].ltp * 1.1});
    j.stopLoss = stocks[i * 3].ltp * 0.9;
    plans.push_back(std::move(j));
  }
  for (auto _ : state) {
    std::vector<JournalFigures> all;
    all.reserve(plans.size());
    // Built inside the loop, so its cost counts towards each update; the 100 lookups below then
    // share it.
    const DeskStockIndex index(&stocks);
    for (const auto& j : plans) all.emplace_back(j, index.find(j.stockSymbol));
    auto shown = journalVisible(all, std::nullopt, "");
    auto totals = journalTotals(all);
    std::vector<std::pair<double, std::size_t>> keyed;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // Plans that show no profit get -1e18, which the ascending sort puts first.
      keyed.push_back({shown[i].showsProfit() ? shown[i].pnl() : -1e18, i});
    }
    std::sort(keyed.begin(), keyed.end());
    benchmark::DoNotOptimize(totals);
    benchmark::DoNotOptimize(keyed.data());
  }
}
BENCHMARK(BM_JournalRows)->Unit(benchmark::kMicrosecond);

void BM_PickerFilter(benchmark::State& state) {
  const auto stocks = market(300);
  const std::string queries[] = {"s", "sy", "sym", "sym1", "company 2"};
  std::size_t k = 0;
  for (auto _ : state) {
    // Each pass takes the next query, so the reported time is an average over the five. In the
    // data 111 symbols start with SYM1, and 111 names with "Company 2".
    auto found = deskStockPickerFilter(stocks, queries[k++ % 5]);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_PickerFilter)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
