// Per live update of a 300-stock list: the market heatmap (groups, squarified layout of the
// sectors and of every tile) and the Live NEPSE table (sector filter and sort), each beside the
// time of copying the list, the floor any rebuild pays; the desktop Live NEPSE table (shared sort
// and sector, a local sort, the search, column fitting and the table's row order) and the desktop
// home heatmap's two-level layout at 1490 by 860. Target: under 1 ms each. The desktop stock
// picker at 250, 1,000 and 3,000 stocks: its index, made once per list, and one keystroke's
// search with the first step of rows it lists (target: well under 16 ms a keystroke).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/features/desk_market/kit/desk_treemap_rules.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/stock/utils/market_heatmap.h"
#include "app/features/stock/utils/stock_list_ordering.h"
#include "bench/market_payloads.h"

namespace veltaro {
namespace {

using bench::sampleMarket;

void BM_CopyList(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    std::vector<StockModel> copy = stocks;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyList)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_HeatmapLayout(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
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
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  const LiveNepseSortState sort{SortColumn::chPercent, SortOrder::descending};
  const std::string sector = state.range(1) ? "Hydro Power" : kAllSectors;
  for (auto _ : state) {
    auto rows = sortForLiveNepse(filterBySector(stocks, sector), sort);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_LiveNepseFilterAndSort)->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

// One live update of the desktop Live NEPSE table: the shared sort and sector, the page's local
// sort (arg 1: by turnover) and search (arg 2: "bank"), the columns fitted to 1280 px and the
// table's order of the shown rows (the page hands them over sorted).
void BM_DeskLiveNepseTable(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  const LiveNepseSortState shared{SortColumn::chPercent, SortOrder::descending};
  DeskLiveNepseSort local;
  if (state.range(1)) local.extra = DeskStockField::turnover;
  const std::string query = state.range(2) ? "bank" : "";
  const std::vector<std::pair<DeskStockField, int>> fields{
      {DeskStockField::symbol, 0},   {DeskStockField::ltp, 0},    {DeskStockField::ch, 1},
      {DeskStockField::chPct, 0},    {DeskStockField::open, 5},   {DeskStockField::high, 3},
      {DeskStockField::low, 3},      {DeskStockField::pClose, 7}, {DeskStockField::volume, 2},
      {DeskStockField::turnover, 4}, {DeskStockField::trades, 6}, {DeskStockField::range, 8}};
  for (auto _ : state) {
    const auto sorted = sortForLiveNepse(filterBySector(stocks, kAllSectors), shared);
    const auto rows = deskLiveNepseRows(sorted, local, query);
    const auto fitted = deskFitStockFields(fields, 1280 - 264 - 360 - 28);
    const auto widths = deskStockColumnWidths(fitted, 1280 - 264 - 360);
    const auto order = deskMarketOrder(
        rows.size(), DeskSort{.column = 0, .ascending = true}, true, fitted.size(),
        [](int) { return true; },
        [&](int, std::size_t r) -> std::optional<DeskSortKey> {
          return DeskSortKey{rows[r].symbol};
        },
        [&](std::size_t r) { return rows[r].symbol; });
    benchmark::DoNotOptimize(order.data());
    benchmark::DoNotOptimize(widths.scale);
  }
}
BENCHMARK(BM_DeskLiveNepseTable)
    ->Args({300, 0, 0})
    ->Args({300, 1, 0})
    ->Args({300, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The desktop market heatmap per live update: the groups, what the page shows of them (sector
// filter, shown stock) and the treemap's two layout levels (sector blocks, then the tiles inside
// each) at 1490 by 860, scope All.
void BM_DeskHeatmapLayout(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    const auto groups = MarketHeatmap::build(stocks);
    const DeskHeatmapView view = deskHeatmapView(groups, std::nullopt, std::nullopt, true);
    const auto layout = deskTreemapLayout(view.groups, HeatRect{0, 0, 1490, 860});
    benchmark::DoNotOptimize(&layout);
  }
}
BENCHMARK(BM_DeskHeatmapLayout)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_StockPickerIndex(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    DeskStockSearchIndex index(stocks);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_StockPickerIndex)->Arg(250)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A person typing "nabil" and taking it back: each keystroke's places found and the names of the
// rows built for them.
void BM_StockPickerKeystroke(benchmark::State& state) {
  const auto stocks = sampleMarket(static_cast<int>(state.range(0)), 1);
  const DeskStockSearchIndex index(stocks);
  const std::vector<std::string> typed = {"", "n", "na", "nab", "nabi", "nabil", "nabi", "nab"};
  std::size_t k = 0;
  for (auto _ : state) {
    const std::vector<std::size_t> found = index.find(typed[k++ % typed.size()]);
    const std::size_t rows = std::min<std::size_t>(found.size(), kDeskPickerRowStep);
    std::vector<std::string> names;
    names.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) names.push_back(deskStockDisplayName(stocks[found[i]]));
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_StockPickerKeystroke)->Arg(250)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
