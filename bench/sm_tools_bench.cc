// The desktop smart-money tools' per-build work.
//
// Heatmap (target: under 4 ms beside copying the entries): a 1Y period of 20,000 broker-stock
// entries in 13 sectors; each build orders the sectors, sums the overview, lays out the sector
// map at 1490 by 860, and, for the open sector (the largest), groups its stocks and ranks its
// buying and selling brokers. Copying the sector records is measured on its own.
//
// Live push (target: under 1 ms): the live stock list mapped by symbol, then a 2,000-row
// smart-money table searched and sorted by its amount column.
#include <benchmark/benchmark.h>

#include <random>

#include "app/desk_kit/kit/desk_table_sort.h"
#include "app/features/desk_smart_money/kit/sm_heatmap_rules.h"
#include "app/features/desk_smart_money/kit/sm_stocks.h"
#include "app/features/desk_smart_money/kit/sm_view_rules.h"

namespace veltaro {
namespace {

std::vector<AccDistEntry> entries(std::size_t n, std::size_t symbols) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> qty(0, 40000);
  std::uniform_real_distribution<double> price(150, 1500);
  std::vector<AccDistEntry> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AccDistEntry e;
    e.symbol = "SYM" + std::to_string(i % symbols);
    e.brokerId = std::to_string(1 + (i / symbols) % 90);
    e.brokerName = "Broker House " + e.brokerId + " Securities Ltd.";
    e.buyQty = qty(rng);
    e.sellQty = qty(rng);
    const double p = price(rng);
    e.buyAmt = double(e.buyQty) * p;
    e.sellAmt = double(e.sellQty) * p * 1.01;
    out.push_back(std::move(e));
  }
  return out;
}

// 20,000 entries of 330 stocks in 13 sectors of unequal size (the largest about a fifth).
std::vector<SectorBrokerAggregation> yearOfSectors() {
  const auto all = entries(20000, 330);
  std::vector<SectorBrokerAggregation> sectors(13);
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    sectors[s].sectorName = "Sector " + std::to_string(s) + " Sub Index";
    sectors[s].subIndexId = static_cast<std::int64_t>(51 + s);
  }
  for (const auto& e : all) {
    const std::size_t stock = std::stoul(e.symbol.substr(3));
    const std::size_t s = stock < 66 ? 0 : 1 + (stock - 66) % 12;
    auto& sec = sectors[s];
    sec.totalBuyQty += e.buyQty;
    sec.totalBuyAmt += e.buyAmt;
    sec.totalSellQty += e.sellQty;
    sec.totalSellAmt += e.sellAmt;
    sec.entries.push_back(e);
  }
  return sectors;
}

void BM_HeatmapCopyEntries(benchmark::State& state) {
  const auto sectors = yearOfSectors();
  for (auto _ : state) {
    auto copy = sectors;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_HeatmapCopyEntries)->Unit(benchmark::kMillisecond);

void BM_HeatmapBuild(benchmark::State& state) {
  const auto sectors = yearOfSectors();
  std::size_t tiles = 0, stocks = 0, open = 0;
  for (auto _ : state) {
    const auto byTurnover = smHeatSectorOrder(sectors);
    const auto byNet = smHeatNetOrder(byTurnover);
    const SmHeatTotals totals = smHeatTotals(byTurnover);
    const auto map = smHeatTiles(byTurnover, 1490, 860);
    const SectorBrokerAggregation& largest = *byTurnover.front();
    const auto ofStocks = smHeatStocksOf(largest);
    const auto buyers = smHeatTopBrokers(largest, true);
    const auto sellers = smHeatTopBrokers(largest, false);
    tiles = map.size();
    stocks = ofStocks.size();
    open = largest.entries.size();
    benchmark::DoNotOptimize(byNet);
    benchmark::DoNotOptimize(totals);
    benchmark::DoNotOptimize(buyers);
    benchmark::DoNotOptimize(sellers);
  }
  state.counters["tiles"] = double(tiles);
  state.counters["open_sector_entries"] = double(open);
  state.counters["open_sector_stocks"] = double(stocks);
}
BENCHMARK(BM_HeatmapBuild)->Unit(benchmark::kMillisecond);

std::vector<StockModel> liveStocks() {
  std::vector<StockModel> out;
  for (int i = 0; i < 330; ++i) {
    StockModel s;
    s.symbol = "sym" + std::to_string(i);
    s.companyName = "Company " + std::to_string(i) + " Limited";
    s.ltp = 100 + i;
    s.changePercent = (i % 7) - 3;
    out.push_back(s);
  }
  return out;
}

void BM_LivePushStocksBySymbol(benchmark::State& state) {
  const auto stocks = liveStocks();
  for (auto _ : state) {
    auto map = smStocksBySymbol(stocks);
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_LivePushStocksBySymbol)->Unit(benchmark::kMicrosecond);

void BM_LivePushTableFilterSort(benchmark::State& state) {
  const auto rows = smFlowOrder(entries(2000, 330), true);
  const auto stocks = smStocksBySymbol(liveStocks());
  std::size_t shown = 0;
  for (auto _ : state) {
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const auto& e : rows) texts.push_back(e.symbol + " " + e.brokerId + " " + e.brokerName);
    const auto visible = smVisibleRows(texts, smSearchQuery("securities"));
    // The table's sort by "vs avg", a column that reads the live price.
    const auto order = deskRowOrder(
        visible.size(), DeskTableSortState{.column = 0, .ascending = false}, 1,
        [](int) { return true; },
        [&](int, std::size_t r) -> std::optional<DeskSortKey> {
          const auto& e = rows[visible[r]];
          const StockModel* s = smStockOf(stocks, e.symbol);
          const auto f =
              smFlowFigures(e, SmSide::buy, s ? std::optional<double>(s->ltp) : std::nullopt);
          if (f.vsAvg) return *f.vsAvg;
          return std::nullopt;
        },
        std::nullopt);
    shown = order.size();
    benchmark::DoNotOptimize(order);
  }
  state.counters["rows"] = double(shown);
}
BENCHMARK(BM_LivePushTableFilterSort)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
