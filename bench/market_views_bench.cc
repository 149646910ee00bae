// Per live update of a 300-stock list: the market heatmap (groups, squarified layout of the
// sectors and of every tile) and the Live NEPSE table (sector filter and sort), each beside the
// time of copying the list, the floor any rebuild pays. Target: under 1 ms each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/features/market/utils/market_heatmap.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {
namespace {

std::vector<StockModel> market(int count, int tick) {
  static const char* kSectors[] = {
      "Commercial Banks",   "Hydro Power", "Microfinance",       "Life Insurance",
      "Development Banks",  "Finance",     "Non Life Insurance", "Manufacturing And Processing",
      "Hotels And Tourism", "Investment",  "Tradings",           "Others"};
  std::vector<StockModel> stocks;
  stocks.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    StockModel s;
    s.symbol = "SYM" + std::to_string(i);
    s.companyName = "Company " + std::to_string(i) + " Limited";
    s.sectorName = kSectors[i % 12];
    s.previousClose = 100 + (i * 37) % 900;
    s.ltp = s.previousClose * (1 + (((i + tick) * 13) % 200 - 100) / 1000.0);
    s.change = s.ltp - s.previousClose;
    s.changePercent = s.change / s.previousClose * 100;
    s.highPrice = s.ltp * 1.01;
    s.lowPrice = s.ltp * 0.99;
    s.totalTradeQuantity = 100 + (i * 7919 + tick) % 50000;
    s.totalTradeValue = static_cast<double>(s.totalTradeQuantity) * s.ltp;
    stocks.push_back(std::move(s));
  }
  return stocks;
}

void BM_CopyList(benchmark::State& state) {
  const auto stocks = market(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    std::vector<StockModel> copy = stocks;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyList)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_HeatmapLayout(benchmark::State& state) {
  const auto stocks = market(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    const auto groups = MarketHeatmap::build(stocks);
    const auto breadth = HeatmapBreadth::of(groups);
    const auto layout = HeatmapLayout::of(groups, {0, 0, 1280, 720});
    benchmark::DoNotOptimize(breadth.turnover);
    benchmark::DoNotOptimize(layout.tiles.data());
  }
}
BENCHMARK(BM_HeatmapLayout)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_LiveNepseFilterAndSort(benchmark::State& state) {
  const auto stocks = market(static_cast<int>(state.range(0)), 1);
  const LiveNepseSortState sort{SortColumn::chPercent, SortOrder::descending};
  const std::string sector = state.range(1) ? "Hydro Power" : kAllSectors;
  for (auto _ : state) {
    auto rows = sortForLiveNepse(filterBySector(stocks, sector), sort);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_LiveNepseFilterAndSort)->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
