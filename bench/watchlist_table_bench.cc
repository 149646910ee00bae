// Per live update of a 300-stock list: the watchlist page's table rows (the 100 stocks on the
// list, sorted by each column in turn) beside the time of copying the list, the floor any
// rebuild pays. Target: under 1 ms.
// Taken on 18 Dec 2026 (bench preset, 8-core machine at a load of about 25): rows 13-16 us per
// sort column and 9 us unsorted, beside 16 us for the copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {
namespace {

std::vector<StockModel> market(int count) {
  std::vector<StockModel> stocks;
  for (int i = 0; i < count; ++i) {
    StockModel s;
    s.symbol = "SYM" + std::to_string((i * 7919) % 1000);
    s.companyName = "Company " + std::to_string(i) + " Limited";
    s.previousClose = 100 + (i * 37) % 900;
    s.ltp = s.previousClose * (1 + ((i * 13) % 200 - 100) / 1000.0);
    s.change = s.ltp - s.previousClose;
    s.changePercent = s.change / s.previousClose * 100;
    s.highPrice = s.ltp * 1.01;
    s.lowPrice = s.ltp * 0.99;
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

void BM_WatchlistRows(benchmark::State& state) {
  const auto stocks = market(300);
  std::vector<WatchlistItem> items;
  for (int i = 0; i < 300; i += 3)
    items.push_back({.watchlistId = "w", .symbol = stocks[i].symbol});
  const auto column = static_cast<WatchlistSortColumn>(state.range(0));
  for (auto _ : state) {
    auto rows = watchlistRows(stocks, items, {column, WatchlistSortOrder::descending});
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_WatchlistRows)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
