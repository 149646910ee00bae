// Per live update of a 300-stock list, the phone market lists a user may have open: the four top
// lists (gainers, losers, volume and turnover) of a chosen sector, the stocks of one sector and
// the highest dividends. Each is derived as its page derives it (the providers the page watches,
// then the page's row texts and the table's order under its first sort), beside copying the list,
// the floor any rebuild pays (`market_views_bench`'s BM_CopyList/300). The list arrives as the
// stock worker makes it (with its figures), and, to show what those save, also without them.
// Target: under 1 ms for all six.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/widgets_logic/table_sort.h"
#include "app/features/market_lists/models/market_list_rows.h"
#include "app/features/market_lists/models/sector_stocks_rows.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "bench/market_payloads.h"

namespace veltaro {
namespace {

constexpr std::int64_t kHydroSubIndex = 52;
using bench::sampleMarket;

// The stock list the providers read; the benchmark publishes each update.
class PushedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::success(first()); }
  void push(StockListPtr list) { setState(AppState<StockListPtr>::success(std::move(list))); }
  static StockListPtr& first() {
    static StockListPtr list;
    return list;
  }
};

std::size_t ordered(const std::vector<TableRow>& rows, const std::vector<SortableColumn>& columns,
                    int column, TableSortOrder order) {
  return displayedRowOrder(rows, columns, TableSortState::initial(column, order)).size();
}

// The four top lists of the chosen sector: their providers (listened to, as the open pages do)
// and rows, each in its table's first order.
std::size_t topLists(ProviderContainer& c) {
  const struct {
    TopListKind kind;
    const Provider<std::vector<StockModel>>* provider;
  } tops[] = {{TopListKind::gainers, &filteredTopGainersProvider},
              {TopListKind::losers, &filteredTopLosersProvider},
              {TopListKind::volume, &filteredTopVolumeProvider},
              {TopListKind::turnover, &filteredTopTurnoverProvider}};
  std::size_t shown = 0;
  for (const auto& top : tops) {
    const TopListSpec& spec = topListSpec(top.kind);
    if (top.kind == TopListKind::volume)
      benchmark::DoNotOptimize(c.read(topTurnoverVolumeProvider));
    const auto rows = topListRows(top.kind, c.read(*top.provider));
    shown += ordered(rows, spec.sortable, spec.initialSortColumn, spec.initialSortOrder);
  }
  return shown;
}

// Which pages to derive: a mask of these.
constexpr int kTopLists = 1, kSectorPage = 2, kDividendPage = 4, kAllPages = 7;

// What the open pages do with one list: the top lists, the sector's rows and the dividend rows,
// each in its table's first order.
std::size_t openPages(ProviderContainer& c, const StockListPtr& list, int pages) {
  std::size_t shown = 0;
  if (pages & kTopLists) shown += topLists(c);
  if (pages & kSectorPage) {
    const auto sector = sectorStocksRows(sectorStocksOf(*list, kHydroSubIndex));
    shown += ordered(sector, sectorStocksSortable(), 1, TableSortOrder::ascending);
  }
  if (pages & kDividendPage) {
    const auto dividends = highestDividendRows(*list);
    shown += ordered(dividends,
                     {{1, SortType::string}, {2, SortType::percentage}, {3, SortType::numeric}}, 2,
                     TableSortOrder::descending);
  }
  return shown;
}

// Arg 1: the list comes with the worker's figures (as in the app) or without them. Arg 2: the
// pages derived (all six, or one group of them, to show where the time goes).
void BM_MarketListsLiveUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool withFigures = state.range(1) != 0;
  const int pages = static_cast<int>(state.range(2));
  StockListPtr lists[2];
  for (int tick = 0; tick < 2; ++tick) {
    auto stocks = sampleMarket(count, tick + 1);
    lists[tick] = withFigures ? makeStockList(stocks, std::make_shared<const StockListFigures>(
                                                          stockListFigures(stocks)))
                              : std::make_shared<const std::vector<StockModel>>(std::move(stocks));
  }
  PushedStocks::first() = lists[0];
  ProviderContainer c(
      {stockProvider.overrideWith([] { return std::make_unique<PushedStocks>(); })});
  c.notifier(topTradersSectorFilterProvider).set("Hydro Power");
  std::vector<ProviderSubscription> open;
  for (const auto* p : {&filteredTopGainersProvider, &filteredTopLosersProvider,
                        &filteredTopVolumeProvider, &filteredTopTurnoverProvider}) {
    open.push_back(c.listenStale(*p, [] {}));
  }
  // The volume and turnover pages also watch the state for its loading flag and error.
  open.push_back(c.listenStale(topTurnoverVolumeProvider, [] {}));
  std::size_t shown = 0;
  int tick = 0;
  for (auto _ : state) {
    const StockListPtr& list = lists[++tick % 2];
    static_cast<PushedStocks&>(c.notifier(stockProvider)).push(list);
    shown += openPages(c, list, pages);
  }
  benchmark::DoNotOptimize(shown);
  open.clear();
  PushedStocks::first() = nullptr;
}
BENCHMARK(BM_MarketListsLiveUpdate)
    ->Args({300, 1, kAllPages})
    ->Args({300, 0, kAllPages})
    ->Args({300, 1, kTopLists})
    ->Args({300, 1, kSectorPage})
    ->Args({300, 1, kDividendPage})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
