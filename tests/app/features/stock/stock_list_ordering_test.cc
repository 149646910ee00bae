/*
 * Checks how the stock list is sorted, filtered and looked up, and what to do with it as the
 * market opens and closes. The first tests call the free functions on small hand-made lists; the
 * provider test then runs the same stocks with figures made beforehand and without, and asks for
 * equal results. Two pieces of state outlive a container: the list in GivenStocks, which has to be
 * set before stockProvider is read, and the record of asked-for heatmap cuts behind
 * stockListFigures, which the heatmap part first lets run out.
 */
#include "app/features/stock/utils/stock_list_ordering.h"

#include <limits>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_market_decision.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

StockModel stock(std::string symbol, double ltp, double changePercent = 0,
                 std::string sector = "") {
  StockModel s;
  s.symbol = std::move(symbol);
  s.ltp = ltp;
  s.changePercent = changePercent;
  s.sectorName = std::move(sector);
  return s;
}

template <typename Stocks>
std::vector<std::string> symbols(const Stocks& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.symbol);
  return out;
}

TEST(LiveNepseSortTest, TapColumnFlipsOrStartsFresh) {
  LiveNepseSortState state;  // (chPercent, descending)
  // A tap on another column starts with that column's own order: symbol ascending, ltp descending.
  // A second tap on the same column flips it.
  state = tapSortColumn(state, SortColumn::symbol);
  EXPECT_EQ(state, (LiveNepseSortState{SortColumn::symbol, SortOrder::ascending}));
  state = tapSortColumn(state, SortColumn::symbol);
  EXPECT_EQ(state, (LiveNepseSortState{SortColumn::symbol, SortOrder::descending}));
  state = tapSortColumn(state, SortColumn::ltp);
  EXPECT_EQ(state, (LiveNepseSortState{SortColumn::ltp, SortOrder::descending}));
  state = tapSortColumn(state, SortColumn::none);
  EXPECT_EQ(state, (LiveNepseSortState{SortColumn::none, SortOrder::descending}));
}

TEST(LiveNepseSortTest, ComparatorTiesNanAndSignedZero) {
  // D stands before A at the same 100, so A before D in the results can only come from the tie
  // rule, not from list order.
  const std::vector<StockModel> list = {stock("D", 100),  stock("B", kNaN), stock("A", 100),
                                        stock("C", -0.0), stock("E", 0.0),  stock("F", kNaN),
                                        stock("G", 5)};
  // Ascending: numbers in total order (-0.0 before 0.0), NaN after every number; ties by symbol.
  EXPECT_EQ(symbols(sortForLiveNepse(list, {SortColumn::ltp, SortOrder::ascending})),
            (std::vector<std::string>{"C", "E", "G", "A", "D", "B", "F"}));
  // Descending flips the values but equal values stay in ascending symbol order.
  EXPECT_EQ(symbols(sortForLiveNepse(list, {SortColumn::ltp, SortOrder::descending})),
            (std::vector<std::string>{"B", "F", "A", "D", "G", "E", "C"}));
  // `none` is symbol order whatever the order value.
  EXPECT_EQ(symbols(sortForLiveNepse(list, {SortColumn::none, SortOrder::descending})),
            (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));
  EXPECT_EQ(symbols(sortForLiveNepse(list, {SortColumn::symbol, SortOrder::descending})),
            (std::vector<std::string>{"G", "F", "E", "D", "C", "B", "A"}));
  // NaN has to equal itself and rank above infinity: with plain < it would be unordered against
  // every number, which breaks the strict weak ordering a standard sort requires.
  EXPECT_EQ(compareReal(kNaN, kNaN), 0);
  EXPECT_LT(compareReal(-0.0, 0.0), 0);
  EXPECT_GT(compareReal(kNaN, std::numeric_limits<double>::infinity()), 0);
}

TEST(DerivedStockListsTest, GainersLosersSectorsAndSymbols) {
  // aaa and AAA differ only in case, DDD has no sector, BBB is unchanged and EEE is NaN; BBB and
  // EEE are neither gainers nor losers.
  const std::vector<StockModel> list = {
      stock("aaa", 1, 2.0, "Finance"),  stock("BBB", 1, 0.0, "Hydro Power"),
      stock("CCC", 1, -1.0, "Finance"), stock("DDD", 1, 5.0, ""),
      stock("EEE", 1, kNaN, "Banks"),   stock("FFF", 1, -3.0, "Hydro Power"),
      stock("AAA", 1, 1.0, "Others")};
  EXPECT_EQ(symbols(topGainers(list)), (std::vector<std::string>{"DDD", "aaa", "AAA"}));
  EXPECT_EQ(symbols(topLosers(list)), (std::vector<std::string>{"FFF", "CCC"}));
  EXPECT_EQ(symbols(filterBySector(list, "Finance")), (std::vector<std::string>{"aaa", "CCC"}));
  EXPECT_TRUE(filterBySector(list, "Nowhere").empty());
  EXPECT_EQ(filterBySector(list, "All").size(), list.size());
  // "All" comes first and is there even for no stocks; the sector names follow sorted, and DDD's
  // empty one is left out.
  EXPECT_EQ(availableSectors(list),
            (std::vector<std::string>{"All", "Banks", "Finance", "Hydro Power", "Others"}));
  EXPECT_EQ(availableSectors({}), (std::vector<std::string>{"All"}));
  EXPECT_EQ(listedSymbols(list).count("AAA"), 1u);
  // Keys are upper-cased, so aaa (Finance) and AAA (Others) share one entry. A stock with an empty
  // sector gets none.
  const auto sectors = symbolSectors(list);
  EXPECT_EQ(sectors.at("AAA"), "Others");  // the later stock wins
  EXPECT_EQ(sectors.count("DDD"), 0u);
}

TEST(DerivedStockListsTest, LeaderOrderingsPutNanLastAndMissingTradesAsZero) {
  std::vector<StockModel> list(4);
  list[0].symbol = "A";
  list[0].totalTradeValue = 10;
  list[0].totalTrades = 3;
  list[1].symbol = "B";
  list[1].totalTradeValue = kNaN;
  list[2].symbol = "C";
  list[2].totalTradeValue = 30;
  list[2].totalTrades = -1;
  list[3].symbol = "D";
  list[3].totalTradeValue = 20;
  list[3].totalTrades = 7;
  // NaN goes last here although the order is descending, unlike in sortForLiveNepse, where
  // descending puts it first.
  EXPECT_EQ(symbols(sortByTurnoverDesc(list)), (std::vector<std::string>{"C", "D", "A", "B"}));
  // B has no trade count and ranks as 0, between A's 3 and C's -1.
  EXPECT_EQ(symbols(sortByTradesDesc(list)), (std::vector<std::string>{"D", "A", "B", "C"}));
}

TEST(DerivedStockListsTest, TopListsOrderEveryStockLargestFirstTiesInListOrder) {
  struct Row {
    const char* symbol;
    double turnover;
    std::int64_t volume;
    std::optional<std::int64_t> trades;
  };
  // Each ranking has ties. In trades B and D share 12 and keep list order, and A's 0 ties with C's
  // absent count. E's NaN turnover goes below the zeros of B and D.
  const Row rows[] = {
      {"A", 500, 0, 0}, {"B", 0, 900, 12},  {"C", 500, 900, std::nullopt},
      {"D", 0, 0, 12},  {"E", kNaN, 10, 3}, {"F", 750, 10, 40},
  };
  std::vector<StockModel> list;
  for (const Row& r : rows) {
    StockModel s;
    s.symbol = r.symbol;
    s.totalTradeValue = r.turnover;
    s.totalTradeQuantity = r.volume;
    s.totalTrades = r.trades;
    list.push_back(s);
  }
  const TopTurnoverVolumeState top = topTurnoverVolumeFrom(&list, false, std::nullopt);
  EXPECT_EQ(symbols(top.topTurnover), (std::vector<std::string>{"F", "A", "C", "B", "D", "E"}));
  EXPECT_EQ(symbols(top.topVolume), (std::vector<std::string>{"B", "C", "E", "F", "A", "D"}));
  EXPECT_EQ(symbols(top.topTraded), (std::vector<std::string>{"F", "B", "D", "E", "A", "C"}));
  // The stocks come whole, not just their order.
  EXPECT_EQ(top.topTurnover[0], list[5]);

  const auto empty = std::vector<StockModel>{};
  EXPECT_TRUE(topTurnoverVolumeFrom(&empty, false, std::nullopt).topVolume.empty());
  const auto none = topTurnoverVolumeFrom(nullptr, true, std::string("offline"));
  EXPECT_TRUE(none.isLoading);
  EXPECT_EQ(none.error, "offline");
}

// The stock list the providers read, set by the test.
class GivenStocks : public StockNotifier {
 public:
  // Reads the static slot at build time, so a container made after a change of the slot sees the
  // new list.
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::success(given()); }
  static StockListPtr& given() {
    static StockListPtr list;
    return list;
  }
};

TEST(DerivedStockListsTest, ProvidersGiveTheSameListsFromTheWorkersFigures) {
  // Ties in every order (they keep list order), NaN changes and turnover (they go last), and a
  // symbol listed twice.
  std::vector<StockModel> list = {
      stock("aaa", 10, 2.0, "Finance"),  stock("BBB", 12, 0.0, "Hydro Power"),
      stock("CCC", 11, -1.0, "Finance"), stock("DDD", 9, kNaN, ""),
      stock("EEE", 12, 2.0, "Banks"),    stock("FFF", 8, -3.0, "Hydro Power"),
      stock("AAA", 7, 1.0, "Others"),    stock("CCC", 13, -1.0, "Banks")};
  // Turnover cycles through 0, 1, 2 and volume falls in steps, 4, 3, 3, 2, 2, 1, 1, 0, so both
  // have ties. Only positions 1 and 5 get a trade count. 8 - i is unsigned: with ten or more
  // stocks it would wrap.
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].totalTradeValue = static_cast<double>(i % 3);
    list[i].totalTradeQuantity = static_cast<std::int64_t>((8 - i) / 2);
    if (i % 4 == 1) list[i].totalTrades = static_cast<std::int64_t>(i);
  }
  list[4].totalTradeValue = kNaN;
  // The same stocks twice: `plain` carries no figures, so readers must work from the list itself;
  // `ready` carries figures made from an equal list.
  const StockListPtr plain = std::make_shared<const std::vector<StockModel>>(list);
  const StockListPtr ready =
      makeStockList(list, std::make_shared<const StockListFigures>(stockListFigures(list)));
  ASSERT_NE(figuresOf(ready), nullptr);
  EXPECT_EQ(figuresOf(plain), nullptr);
  // Figures of another list are not kept: their positions are not this list's.
  EXPECT_EQ(figuresOf(makeStockList(
                {list[0]}, std::make_shared<const StockListFigures>(stockListFigures(list)))),
            nullptr);

  // Each order reads the list's own records, in the order the free function gives.
  const StockListFigures& made = *figuresOf(ready);
  // The orders are pointers into the figures that `ready` keeps, so `ready` has to outlive this
  // table.
  const std::pair<const StockOrder*, std::vector<StockModel>> orders[] = {
      {&made.gainers, topGainers(list)},
      {&made.losers, topLosers(list)},
      {&made.byTurnover, sortByTurnoverDesc(list)},
      {&made.byVolume, sortByVolumeDesc(list)},
      {&made.byTrades, sortByTradesDesc(list)},
      {&made.liveNepse, sortForLiveNepse(list, LiveNepseSortState{})}};
  for (const auto& [order, expected] : orders) {
    const StockListView view = figureOrder(ready, *order);
    ASSERT_EQ(view.size(), expected.size());
    std::size_t i = 0;
    for (const StockModel& s : view) {
      EXPECT_EQ(s, expected[i]) << i;
      EXPECT_EQ(&s, &view[i]);
      // The view hands out records inside the list's own storage, not copies, so a reference taken
      // from it depends on the list staying alive.
      EXPECT_TRUE(&s >= ready->data() && &s < ready->data() + ready->size()) << i;
      ++i;
    }
  }
  // Turnover 2 is at positions 2 and 5, 1 at 1 and 7, 0 at 0, 3 and 6, with the NaN of EEE last.
  EXPECT_EQ(symbols(figureOrder(ready, made.byTurnover)),
            (std::vector<std::string>{"CCC", "FFF", "BBB", "CCC", "aaa", "DDD", "AAA", "EEE"}));
  // The default sort is change percent descending, so NaN leads. EEE and aaa tie at 2 and go by
  // symbol, where capitals come before small letters.
  EXPECT_EQ(symbols(figureOrder(ready, made.liveNepse)),
            (std::vector<std::string>{"DDD", "EEE", "aaa", "AAA", "BBB", "CCC", "CCC", "FFF"}));
  const StockListView losers = figureOrder(ready, made.losers);
  EXPECT_EQ(&losers.front(), &(*ready)[5]);
  EXPECT_EQ(&losers[1], &(*ready)[2]);  // the two CCC at -1: list order
  EXPECT_EQ(&losers[2], &(*ready)[7]);

  // The index finds the list's own records: the first of a symbol listed twice (the last when
  // asked), the same with or without figures.
  const StockIndex index(ready);
  const StockIndex plainIndex(plain);
  for (const auto& s : list) {
    const StockModel* found = index.find(s.symbol);
    ASSERT_NE(found, nullptr) << s.symbol;
    EXPECT_TRUE(found >= ready->data() && found < ready->data() + ready->size());
    EXPECT_EQ(*found, *plainIndex.find(s.symbol));
  }
  EXPECT_EQ(index.find("CCC"), &(*ready)[2]);
  EXPECT_EQ(StockIndex(plain, true).find("CCC"), &(*plain)[7]);
  EXPECT_EQ(StockIndex(ready, true).find("CCC"), &(*ready)[7]);  // not the figures' first
  EXPECT_EQ(index.find("aaa")->ltp, 10);
  // Lookup is by exact case, unlike the upper-cased keys of symbolSectors.
  EXPECT_EQ(index.find("ccc"), nullptr);
  EXPECT_EQ(index.find(""), nullptr);
  EXPECT_EQ(StockIndex().find("CCC"), nullptr);
  EXPECT_EQ(index, StockIndex(ready));  // the list's own index, compared without a look

  // Each call makes its own container, so nothing cached from the other list can answer. The slot
  // and the filters are set before the reads, and the tuple holds copies that outlive the
  // container, which lets one comparison cover nine providers.
  auto lists = [](const StockListPtr& stocks, const std::string& sector,
                  const LiveNepseSortState& sort) {
    GivenStocks::given() = stocks;
    ProviderContainer c(
        {stockProvider.overrideWith([] { return std::make_unique<GivenStocks>(); })});
    c.notifier(sectorFilterProvider).set(sector);
    c.notifier(topTradersSectorFilterProvider).set(sector);
    c.notifier(liveNepseSortProvider).set(sort);
    return std::make_tuple(c.read(topGainersProvider), c.read(topLosersProvider),
                           c.read(filteredTopGainersProvider), c.read(filteredTopLosersProvider),
                           c.read(liveNepseStocksProvider), c.read(listedSymbolsProvider),
                           c.read(symbolSectorsProvider), c.read(availableSectorsProvider),
                           c.read(topTurnoverVolumeProvider));
  };
  for (const char* sector : {"All", "Finance", "Nowhere"}) {
    for (const LiveNepseSortState& sort :
         {LiveNepseSortState{}, LiveNepseSortState{SortColumn::symbol, SortOrder::ascending}}) {
      EXPECT_EQ(lists(ready, sector, sort), lists(plain, sector, sort)) << sector;
    }
  }
  // The slot is static and would hold the list after this test.
  GivenStocks::given() = nullptr;

  // The heatmap pages' groups: a cut no screen asked for lately is not made; once a screen asks,
  // the lists made next carry it, as made on the main loop from the list, until nobody has asked
  // for it over `kHeatmapDemandLists` lists. A cut the pages do not offer is never made.
  const std::optional<int> cuts[] = {std::nullopt, 10, 20, 50, 100, 2};
  // Makes one list more than kHeatmapDemandLists with no ask in between, since asks are remembered
  // outside a single set of figures.
  for (long long i = 0; i <= kHeatmapDemandLists; ++i) stockListFigures({});  // earlier asks end
  const StockListFigures unasked = stockListFigures(list);
  EXPECT_TRUE(unasked.heatmaps.empty());
  // These calls return null because `unasked` is already made, but they count as asks, so the next
  // set carries the cuts.
  for (const auto& limit : cuts) EXPECT_EQ(unasked.heatmap(limit), nullptr);
  const StockListFigures asked = stockListFigures(list);
  for (const auto& limit : cuts) {
    if (limit == 2) {
      EXPECT_EQ(asked.heatmap(limit), nullptr);
      continue;
    }
    ASSERT_NE(asked.heatmap(limit), nullptr) << limit.value_or(0);
    EXPECT_EQ(*asked.heatmap(limit), MarketHeatmap::build(list, limit));
  }
  // Each round asks for 50 again while the other cuts go unasked long enough to lapse, so one cut
  // is left.
  for (long long i = 0; i <= kHeatmapDemandLists; ++i) stockListFigures({}).heatmap(50);
  const StockListFigures later = stockListFigures(list);
  ASSERT_EQ(later.heatmaps.size(), 1u);
  EXPECT_EQ(later.heatmaps.begin()->first, 50);
  EXPECT_EQ(later.heatmaps.begin()->second, MarketHeatmap::build(list, 50));
}

TEST(StockMarketDecisionTest, DecisionTable) {
  struct Case {
    const char* status;
    bool attached;
    StockMarketAction action;
  };
  // When the market is not open, the stream decides: an attached one has its list cached and is
  // then detached, otherwise the list comes from the cache or a fetch.
  const Case cases[] = {
      {"open", false, StockMarketAction::attachStream},
      {"open", true, StockMarketAction::none},
      {"closed", true, StockMarketAction::cacheCurrentAndDetach},
      {"closed", false, StockMarketAction::serveCacheOrFetch},
      {"pre-open", false, StockMarketAction::serveCacheOrFetch},
      {"Open", false, StockMarketAction::serveCacheOrFetch},  // only "open" is open
      {"", true, StockMarketAction::cacheCurrentAndDetach},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decideStockMarketAction(c.status, c.attached), c.action)
        << c.status << " attached=" << c.attached;
  }
  EXPECT_TRUE(keepsShownList(true, true));
  EXPECT_FALSE(keepsShownList(true, false));
  EXPECT_FALSE(keepsShownList(false, true));
  // Storing takes both a count above zero and a date that is present and not empty.
  EXPECT_TRUE(shouldStoreList(3, std::string("2024-01-03")));
  EXPECT_FALSE(shouldStoreList(0, std::string("2024-01-03")));
  EXPECT_FALSE(shouldStoreList(3, std::string("")));
  EXPECT_FALSE(shouldStoreList(3, std::nullopt));
}

}  // namespace
}  // namespace veltaro
