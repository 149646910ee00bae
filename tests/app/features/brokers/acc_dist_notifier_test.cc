// The shared accumulation/distribution list of the broker tools: which query each operation
// sends, paging with the kept filters, and only the newest answer landing.
#include <gtest/gtest.h>

#include <deque>

#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Records each request with its `done` and answers nothing by itself. A test answers by calling
// the stored `done`, so it can look at the loading state first, answer out of order or leave a
// request open. The base gets nullptr because both reads used here are overridden.
class HeldRows : public AccumulationDistributionRepository {
 public:
  HeldRows() : AccumulationDistributionRepository(nullptr) {}
  // The arguments of one `fetchRows`, kept by value so that a test can check them after the
  // notifier's call has returned.
  struct Call {
    bool distribution;
    AccDistQuery query;
    std::vector<AccDistEntry> existing;
    std::function<void(AccDistResponse)> done;
  };
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry> existing,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    // Throws before recording, so a throwing request adds nothing to `calls` and a later count of
    // 1 is the retry alone.
    if (throwing) throw std::runtime_error("client gone");
    calls.push_back({distribution, query, std::move(existing), std::move(done)});
  }
  // This read takes no AccDistQuery: the timeframe, the cursor and the rows so far are all it
  // gets, so there is no sector, band or page number to check on this path.
  struct CloudCall {
    AccDistTimeframe timeframe;
    std::optional<std::string> lastDocId;
    std::optional<std::vector<AccDistEntry>> existing;
    std::function<void(AccDistResponse)> done;
  };
  void fetchAll(AccDistTimeframe timeframe, std::optional<std::string> lastDocId,
                std::optional<std::vector<AccDistEntry>> existing,
                std::function<void(AccDistResponse)> done) override {
    cloudCalls.push_back({timeframe, std::move(lastDocId), std::move(existing), std::move(done)});
  }
  // In a deque, `push_back` leaves references to the elements valid, so a `done` running out of
  // `calls[0]` would survive a new request recorded during it; a vector could move the function
  // while it runs.
  std::deque<Call> calls;
  std::deque<CloudCall> cloudCalls;
  bool throwing = false;
};

// Answers inside the call, unlike HeldRows, so names and single-stock reads need no step from the
// test.
class Names : public StockBrokerRepository {
 public:
  Names() : StockBrokerRepository(nullptr) {}
  void brokerNames(LifetimeToken, std::function<void(const BrokerNames&)> done) override {
    // Broker 58 is the one with a name. The key is a number while the rows carry the id as text,
    // "58", so a test that sees "Fifty Eight" also covers the match between the two.
    done({{58, "Fifty Eight"}});
  }
  // The stock page's read of one stock: a single seller of it.
  void fetchAccDistBySymbol(const std::string& symbol, AccDistTimeframe, LifetimeToken,
                            std::function<void(Outcome<AccDistPage>)> done) override {
    // The row carries the symbol that was asked for, which lets a test tell the lists of two
    // stocks apart although broker and quantity are the same.
    AccDistEntry seller;
    seller.symbol = symbol;
    seller.brokerId = "7";
    seller.sellQty = 40;
    done(Outcome<AccDistPage>::success(AccDistPage{{seller}, std::nullopt}));
  }
};

// One page of `rows` rows of broker `id`, page `page` of `pages`.
AccDistResponse page(std::string id, std::int64_t page, std::int64_t pages,
                     std::vector<AccDistEntry> existing = {}) {
  AccDistResponse r;
  r.timeframe = "1_day";
  // Earlier rows go first and the new one after them, as a paging repository would return them:
  // with one existing row the answer holds two.
  r.entries = std::move(existing);
  AccDistEntry e;
  e.brokerId = std::move(id);
  // A bought quantity and no sold one puts the row on the accumulation side when a list is split
  // by side.
  e.buyQty = 10;
  r.entries.push_back(e);
  r.currentPage = page;
  r.hasMore = page < pages;
  // The cursor is the next page's number as text: page 1 of 3 gives "2", page 2 of 3 gives "3".
  // Page 3 of 3 has `hasMore` false and leaves the cursor unset.
  if (r.hasMore) r.lastDocId = std::to_string(page + 1);
  return r;
}

// Drives the market-wide list against the two fakes. The order of the members matters: `rows` must
// exist before the container that is given it, and the subscription and the notifier reference
// need the container. Destruction runs the other way, so the subscription goes before the
// container.
class AccDistNotifierTest : public ::testing::Test {
 protected:
  std::shared_ptr<HeldRows> rows = std::make_shared<HeldRows>();
  ProviderContainer container{
      {accumulationDistributionRepositoryProvider.overrideWithValue(
           std::shared_ptr<AccumulationDistributionRepository>(rows)),
       stockBrokerRepositoryProvider.overrideWithValue(
           std::shared_ptr<StockBrokerRepository>(std::make_shared<Names>()))}};
  const NotifierProvider<AccDistNotifier>& market = accDistProvider(AccDistScope::market());
  ProviderSubscription sub = container.listen(market, [](const auto&) {});
  AccDistNotifier& notifier = container.notifier(market);
  // Reads the container at each call, so every check sees the state of that moment and not one
  // kept from before a query.
  const AccDistState& state() { return container.read(market); }
};

TEST_F(AccDistNotifierTest, EachQueryAsksItsOwnSideAndFilters) {
  struct Case {
    std::function<void(AccDistNotifier&)> run;
    bool distribution;
    QueryParameters query;
    AccDistFilterType type;
  };
  // The cases differ in what they leave out. The empty sector of the second sends no "sector" at
  // all, and the date case sends its one day as both "start" and "end" in place of "duration".
  const std::vector<Case> cases = {
      {[](auto& n) {
         n.fetchAccumulators(AccDistTimeframe::oneWeek, "hydro_power", standardAccQtyBands()[0]);
       },
       false,
       {{"page", "1"},
        {"size", "100"},
        {"duration", "1W"},
        {"sector", "hydro_power"},
        {"minAccQty", "5000"},
        {"maxAccQty", "11000"}},
       AccDistFilterType::accumulators},
      {[](auto& n) { n.fetchDistributors(AccDistTimeframe::oneYear, ""); },
       true,
       {{"page", "1"}, {"size", "100"}, {"duration", "1Y"}},
       AccDistFilterType::distributors},
      {[](auto& n) { n.fetchByDate("2024-03-05", AccDistTimeframe::oneDay, "NABIL"); },
       false,
       {{"page", "1"},
        {"size", "100"},
        {"start", "2024-03-05"},
        {"end", "2024-03-05"},
        {"symbol", "NABIL"}},
       AccDistFilterType::all},
  };
  for (const Case& c : cases) {
    c.run(notifier);
    ASSERT_EQ(rows->calls.size(), 1u);
    EXPECT_TRUE(state().isLoading);
    // From the second case on this has weight: the answer of the case before must be gone as soon
    // as the new query starts, not when its answer lands.
    EXPECT_FALSE(state().lastResponse.has_value());
    EXPECT_EQ(rows->calls[0].distribution, c.distribution);
    EXPECT_EQ(accDistQueryParameters(rows->calls[0].query), c.query);
    // Page 1 of 1 sets `hasMore` to false, which the `loadMore` after the loop depends on.
    rows->calls[0].done(page("58", 1, 1));
    // Cleared once `done` has returned, as clearing destroys the stored function; the next case
    // then finds its own request at index 0.
    rows->calls.clear();
    ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
    EXPECT_EQ(state().filterType, c.type);
    ASSERT_TRUE(state().data.has_value());
    // `page()` sets no broker name, so this one was filled in by the notifier from Names.
    EXPECT_EQ(state().data->entries.at(0).brokerName, "Fifty Eight");
  }
  rows->calls.clear();
  notifier.loadMore();  // the last result has no more pages
  EXPECT_TRUE(rows->calls.empty());
}

// Walks one list through a page that fails, the same page again, a change of side and a cursor of
// another kind. `calls` is cleared between the steps, so index 0 is the request of the step at
// hand.
TEST_F(AccDistNotifierTest, LoadMorePagesWithTheKeptFiltersAndKeepsRowsOnFailure) {
  notifier.loadMore();  // nothing loaded yet
  EXPECT_TRUE(rows->calls.empty());
  notifier.fetchAccumulators(AccDistTimeframe::oneMonth, "finance", standardAccQtyBands()[2]);
  // Page 1 of 3 leaves the cursor "2", which the load-more below must turn into page 2.
  rows->calls[0].done(page("1", 1, 3));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  rows->calls.clear();

  notifier.loadMore();
  notifier.loadMore();  // one at a time
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_TRUE(state().isLoadingMore);
  EXPECT_FALSE(state().isLoading);  // the list stays on show
  const auto asked = accDistQueryParameters(rows->calls[0].query);
  EXPECT_EQ(asked.at("page"), "2");
  EXPECT_EQ(asked.at("sector"), "finance");
  // The lower bound of band 2, given to the first query alone: `loadMore` takes no arguments, so
  // sector and band come from what the notifier kept.
  EXPECT_EQ(asked.at("minAccQty"), "40000");
  // The loaded row travels with the request because the repository returns the whole list, old
  // rows and new, rather than the new page alone.
  EXPECT_EQ(rows->calls[0].existing.size(), 1u);
  rows->calls[0].done(AccDistResponse::failure("1_month", "Network error: offline"));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoadingMore; }));
  EXPECT_EQ(state().error, (ApiError{.code = "FETCH_ERROR", .message = "Network error: offline"}));
  // The failed answer carries no rows, so the one still here is the row from page 1; the cursor
  // did not move either, as the next request shows.
  EXPECT_EQ(state().data->entries.size(), 1u);
  rows->calls.clear();

  notifier.loadMore();  // the same page again
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_EQ(accDistQueryParameters(rows->calls[0].query).at("page"), "2");
  // The recorded `existing` is handed back as a real answer would do it: one old row and one new
  // make the 2 expected below.
  rows->calls[0].done(page("2", 2, 3, rows->calls[0].existing));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoadingMore; }));
  EXPECT_EQ(state().data->entries.size(), 2u);
  // A page that lands takes away the error of the failed try before it.
  EXPECT_FALSE(state().error.has_value());
  rows->calls.clear();

  // A distributors query drops the band; its own load-more sends none.
  notifier.fetchDistributors(AccDistTimeframe::oneMonth);
  rows->calls[0].done(page("3", 1, 2));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  rows->calls.clear();
  notifier.loadMore();
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_TRUE(rows->calls[0].distribution);
  EXPECT_FALSE(rows->calls[0].query.band.has_value());

  // A cursor that is no page number (a document id) asks page 1 rather than failing.
  AccDistResponse byDoc = page("4", 2, 3, rows->calls[0].existing);
  // Replaces the "3" that `page()` set for page 2 of 3. `hasMore` stays true, so the next
  // `loadMore` still sends a request, and its page number is read from this text and not counted
  // up from `currentPage`.
  byDoc.lastDocId = "doc-abc";
  rows->calls[0].done(byDoc);
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoadingMore; }));
  rows->calls.clear();
  notifier.loadMore();
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_EQ(accDistQueryParameters(rows->calls[0].query).at("page"), "1");
}

// Covers both ways a request is overtaken: by a second query, and by a query during a load-more.
// In each the outdated answer is given as well and must change nothing.
TEST_F(AccDistNotifierTest, OnlyTheNewestQueryLands) {
  notifier.fetchAccumulators(AccDistTimeframe::oneDay);
  notifier.fetchDistributors(AccDistTimeframe::oneWeek);
  ASSERT_EQ(rows->calls.size(), 2u);
  // The newer query is answered first, so the older answer arrives last; if arrival order decided,
  // broker "1" would replace "58".
  rows->calls[1].done(page("58", 1, 2));
  rows->calls[0].done(page("1", 1, 1));  // overtaken
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().filterType, AccDistFilterType::distributors);
  EXPECT_EQ(state().data->entries.at(0).brokerId, "58");

  // A query started during a load-more overtakes it.
  rows->calls.clear();
  notifier.loadMore();
  notifier.fetchAccumulators(AccDistTimeframe::oneDay);
  // The new query ends the load-more state at once, without waiting for the old page to be
  // answered.
  EXPECT_FALSE(state().isLoadingMore);
  // Index 0 is the load-more and index 1 the query that overtook it. The old page succeeds and the
  // new query fails, so rows or a missing error below would mean the wrong one had landed.
  rows->calls[0].done(page("2", 2, 2));
  rows->calls[1].done(AccDistResponse::failure("1_day", kBrokerAnalysisPreparing));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().error, (ApiError{.code = "FETCH_ERROR", .message = kBrokerAnalysisPreparing}));
  // A failed first page leaves no rows, unlike a failed load-more, which keeps them: the rows of
  // the former query do not belong to this one.
  EXPECT_FALSE(state().data.has_value());
}

TEST_F(AccDistNotifierTest, ASymbolQueryPagesOnAndTheSidesSplitItsRows) {
  notifier.fetchBySymbol("NABIL", AccDistTimeframe::oneWeek, std::optional<std::string>("finance"));
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_FALSE(rows->calls[0].distribution);  // both sides come on the accumulation path
  EXPECT_EQ(accDistQueryParameters(rows->calls[0].query), (QueryParameters{{"page", "1"},
                                                                           {"size", "100"},
                                                                           {"duration", "1W"},
                                                                           {"symbol", "NABIL"},
                                                                           {"sector", "finance"}}));
  // Broker 58 has 10 bought and broker 7, added below, has 40 sold, so one answer holds a row for
  // either side. Page 1 of 2 leaves the cursor "2" for the load-more.
  AccDistResponse first = page("58", 1, 2);
  AccDistEntry seller;
  seller.symbol = "NABIL";
  seller.brokerId = "7";
  seller.sellQty = 40;
  first.entries.push_back(seller);
  rows->calls[0].done(first);
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  // The flag picks the side: true gives the row of broker 58, false the row of broker 7.
  EXPECT_EQ(accDistSideRows(state(), true).size(), 1u);
  EXPECT_EQ(accDistSideRows(state(), false).at(0).brokerId, "7");
  rows->calls.clear();
  notifier.loadMore();  // the next page, never page 1 again
  ASSERT_EQ(rows->calls.size(), 1u);
  EXPECT_EQ(accDistQueryParameters(rows->calls[0].query).at("page"), "2");
  EXPECT_EQ(accDistQueryParameters(rows->calls[0].query).at("symbol"), "NABIL");
}

// A refused answer without its own text, or a failure thrown on the way, still ends the load
// with an error the screens can show, told apart by its code.
TEST_F(AccDistNotifierTest, FailuresEndTheLoadWithTheirCode) {
  notifier.fetchDistributors(AccDistTimeframe::oneDay);
  AccDistResponse refused;
  // Only the flag is changed and `error` stays as built, so the message expected below is the
  // notifier's own fallback.
  refused.success = false;
  rows->calls[0].done(refused);
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().error, (ApiError{.code = "FETCH_ERROR", .message = "Failed to fetch data"}));
  rows->calls.clear();

  rows->throwing = true;
  notifier.fetchAccumulators(AccDistTimeframe::oneDay);
  // No wait is needed here: the exception leaves `fetchRows` during the call, and the notifier has
  // turned it into state before it returns.
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().error, (ApiError{.code = "EXCEPTION", .message = "client gone"}));
  EXPECT_FALSE(state().data.has_value());

  // A load-more that throws keeps the rows, and the next one may run.
  rows->throwing = false;
  notifier.fetchAccumulators(AccDistTimeframe::oneDay);
  // Page 1 of 2, since without a further page `loadMore` would send nothing and the throw would
  // not be reached.
  rows->calls[0].done(page("58", 1, 2));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  rows->calls.clear();
  rows->throwing = true;
  notifier.loadMore();
  EXPECT_FALSE(state().isLoadingMore);
  EXPECT_EQ(state().error->code, "EXCEPTION");
  EXPECT_EQ(state().data->entries.size(), 1u);
  rows->throwing = false;
  notifier.loadMore();
  // The failed load-more has released its one-at-a-time guard; had it stayed set, this request
  // would not have gone out.
  EXPECT_EQ(rows->calls.size(), 1u);
}

// Every side of every stock, with no stock and no date, is read from the cloud's precomputed rows
// and paged on after the last document; a stock or a date keeps the query on the REST path.
TEST_F(AccDistNotifierTest, AllSidesWithoutStockOrDateReadTheCloudRows) {
  // An empty symbol counts as no stock, and a sector alone does not move the query to `fetchRows`.
  notifier.fetchBySymbol("", AccDistTimeframe::oneMonth, std::optional<std::string>("finance"));
  EXPECT_TRUE(rows->calls.empty());
  ASSERT_EQ(rows->cloudCalls.size(), 1u);
  EXPECT_EQ(rows->cloudCalls[0].timeframe, AccDistTimeframe::oneMonth);
  EXPECT_FALSE(rows->cloudCalls[0].lastDocId.has_value());
  // The first page passes no list at all rather than an empty one; later pages pass the rows so
  // far.
  EXPECT_FALSE(rows->cloudCalls[0].existing.has_value());
  AccDistResponse first = page("58", 1, 2);
  // Here the cursor is a document id and is handed on unchanged, while the other path reads it as
  // a page number.
  first.lastDocId = "doc-100";
  rows->cloudCalls[0].done(first);
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().data->entries.at(0).brokerName, "Fifty Eight");
  rows->cloudCalls.clear();

  notifier.loadMore();
  EXPECT_TRUE(rows->calls.empty());
  ASSERT_EQ(rows->cloudCalls.size(), 1u);
  EXPECT_EQ(rows->cloudCalls[0].lastDocId, "doc-100");
  ASSERT_TRUE(rows->cloudCalls[0].existing.has_value());
  EXPECT_EQ(rows->cloudCalls[0].existing->size(), 1u);
  rows->cloudCalls[0].done(page("7", 2, 2, *rows->cloudCalls[0].existing));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoadingMore; }));
  EXPECT_EQ(state().data->entries.size(), 2u);
  rows->cloudCalls.clear();

  // Both queries go unanswered, as the check is just about the path they take; the second is
  // recorded although the first is still open.
  notifier.fetchByDate("2024-03-05", AccDistTimeframe::oneDay);
  notifier.fetchBySymbol("NABIL", AccDistTimeframe::oneDay, std::nullopt);
  EXPECT_EQ(rows->calls.size(), 2u);
  EXPECT_TRUE(rows->cloudCalls.empty());
}

// Each screen has its own list: a stock page's read neither replaces the market-wide screen's
// rows nor takes away its paging, and two stock pages keep their own stocks.
TEST_F(AccDistNotifierTest, EachScreenKeepsItsOwnList) {
  const auto filtered = container.listen(filteredAccumulatorsProvider, [](const auto&) {});
  notifier.fetchAccumulators(AccDistTimeframe::oneWeek, "finance");
  // Page 1 of 3, so the market-wide list still has a page to ask for once the other screens have
  // loaded theirs.
  rows->calls[0].done(page("58", 1, 3));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  rows->calls.clear();

  const auto& nabil = accDistProvider(AccDistScope::stock("NABIL"));
  const auto& upper = accDistProvider(AccDistScope::stock("UPPER"));
  const auto& slow = accDistProvider(AccDistScope::slowAccumulation());
  const auto nabilSub = container.listen(nabil, [](const auto&) {});
  const auto upperSub = container.listen(upper, [](const auto&) {});
  const auto slowSub = container.listen(slow, [](const auto&) {});
  container.notifier(nabil).fetchBySymbol("NABIL", AccDistTimeframe::oneDay);
  container.notifier(upper).fetchBySymbol("UPPER", AccDistTimeframe::oneDay);
  // This goes to HeldRows and is left unanswered, so the slow list stays loading while the stock
  // lists, answered by Names, have their rows.
  container.notifier(slow).fetchAccumulators(AccDistTimeframe::oneDay, std::nullopt,
                                             standardAccQtyBands()[0]);
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(upper).data.has_value(); }));
  EXPECT_EQ(container.read(nabil).data->entries.at(0).symbol, "NABIL");
  EXPECT_EQ(container.read(upper).data->entries.at(0).symbol, "UPPER");
  EXPECT_TRUE(container.read(slow).isLoading);

  // The market-wide screen still shows its query's rows and can page on with its filters.
  ASSERT_TRUE(state().data.has_value());
  EXPECT_EQ(state().data->entries.at(0).brokerId, "58");
  EXPECT_EQ(state().filterType, AccDistFilterType::accumulators);
  EXPECT_EQ(container.read(filteredAccumulatorsProvider).at(0).brokerId, "58");
  // The two stock reads went through `fetchAccDistBySymbol` and left no trace in `calls`.
  ASSERT_EQ(rows->calls.size(), 1u);  // the slow page's query
  rows->calls.clear();
  notifier.loadMore();
  ASSERT_EQ(rows->calls.size(), 1u);
  const auto asked = accDistQueryParameters(rows->calls[0].query);
  EXPECT_EQ(asked.at("page"), "2");
  EXPECT_EQ(asked.at("sector"), "finance");
  // A symbol here would mean that a stock page's query had replaced the filters kept for the
  // market-wide list.
  EXPECT_FALSE(asked.contains("symbol"));
}

TEST(AccDistFilters, SubIndexNarrowingAndOwnSideRows) {
  std::vector<AccDistEntry> rows(3);
  rows[0].symbol = "NABIL";
  rows[1].symbol = "UPPER";
  rows[2].symbol = "GONE";
  const SymbolSubIndexMap map = {{"NABIL", 1}, {"UPPER", 2}};
  // Id 0 means no narrowing: even "GONE", which the map does not know, stays in the list.
  EXPECT_EQ(narrowToSubIndex(rows, map, 0).size(), 3u);
  // With a real id a row needs a map entry equal to it, so "UPPER" with 2 and the unknown "GONE"
  // both drop out.
  const auto banks = narrowToSubIndex(rows, map, 1);
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(banks[0].symbol, "NABIL");
  EXPECT_TRUE(narrowToSubIndex(rows, map, 9).empty());

  // An accumulators query lists every row on its own side, even one that is not net bought.
  AccDistState s;
  s.data = AccDistPage{rows, {}};
  s.filterType = AccDistFilterType::accumulators;
  // The rows have no quantities set, so it is the filter type and not their numbers that puts all
  // three on this side.
  EXPECT_EQ(accDistSideRows(s, true).size(), 3u);
  EXPECT_TRUE(accDistSideRows(s, false).empty());
  s.isLoading = true;
  // While a query loads the side is empty, although `data` still holds the three rows.
  EXPECT_TRUE(accDistSideRows(s, true).empty());
  EXPECT_EQ(shortTimeframeLabel(AccDistTimeframe::threeMonth), "3M");
}

// The sub-index of each symbol tells its watchers only when it changes: a push of new prices
// leaves it as it was (a table watching it was built again on every push of the live prices).
class PushedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return listOf(1); }
  // Each push makes a new list behind a new pointer, so a comparison of pointers would report a
  // change every time; silence has to come from comparing the derived map.
  void push(std::int64_t bankSubIndex, double price) { setState(listOf(bankSubIndex, price)); }

 private:
  static AppState<StockListPtr> listOf(std::int64_t bankSubIndex, double price = 100) {
    StockModel bank;
    bank.symbol = "NABIL";
    bank.subIndexId = bankSubIndex;
    bank.ltp = price;
    StockModel hydro;
    hydro.symbol = "UPPER";
    hydro.subIndexId = 2;
    hydro.ltp = price / 2;
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{bank, hydro}));
  }
};

TEST(AccDistFilters, SubIndexMapTellsItsWatchersOfAChangedMapOnly) {
  // Set when the container runs the factory below. The container owns the notifier, so this
  // pointer may be used only after that and while the container lives.
  PushedStocks* stocks = nullptr;
  ProviderContainer container{{stockProvider.overrideWith([&stocks] {
    auto n = std::make_unique<PushedStocks>();
    stocks = n.get();
    return n;
  })}};
  int told = 0;
  auto watch =
      container.listen(symbolToSubIndexMapProvider, [&](const SymbolSubIndexMap&) { ++told; });
  EXPECT_EQ(container.read(symbolToSubIndexMapProvider),
            (SymbolSubIndexMap{{"NABIL", 1}, {"UPPER", 2}}));
  ASSERT_NE(stocks, nullptr);
  stocks->push(1, 101);
  stocks->push(1, 102);
  // Two pushes with new prices and the same ids give an equal map. Listening and the first read
  // have not counted either, so `told` is still 0.
  EXPECT_EQ(told, 0);
  // The price stays at 102 and the bank's id goes from 1 to 3, so the id alone causes the one
  // call. It is counted without a wait, as the push tells the watchers before it returns.
  stocks->push(3, 102);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(container.read(symbolToSubIndexMapProvider).at("NABIL"), 3);
}

// The offered sub-indices tell their watchers only when one is named anew: a push of the indices'
// values leaves them as they were (the broker heatmap watching them was built again, and its
// scroll sent back to the top, on every push).
class PushedSectors : public SectorsNotifier {
 public:
  AppState<IndexListPtr> build() override { return listOf("Banking", 1500); }
  void push(const std::string& bankName, double value) { setState(listOf(bankName, value)); }

 private:
  // Every value and change is derived from `value`, so a push with a new value alters all three
  // models, while the ids and the two other names stay the same.
  static AppState<IndexListPtr> listOf(const std::string& bankName, double value) {
    MarketIndexModel bank{.id = 1, .index = bankName, .currentValue = value, .change = value / 100};
    MarketIndexModel hydro{.id = 2, .index = "Hydropower", .currentValue = value / 2};
    MarketIndexModel none{.id = 0, .index = "NEPSE", .currentValue = value * 2};
    // Hydropower is put before the bank on purpose of order: the provider offers the bank first,
    // so it does not just pass the list through.
    return AppState<IndexListPtr>::success(std::make_shared<const std::vector<MarketIndexModel>>(
        std::vector<MarketIndexModel>{hydro, bank, none}));
  }
};

TEST(AccDistFilters, OfferedSubIndicesTellTheirWatchersOfANewNameOnly) {
  PushedSectors* sectors = nullptr;
  ProviderContainer container{{sectorsProvider.overrideWith([&sectors] {
    auto n = std::make_unique<PushedSectors>();
    sectors = n.get();
    return n;
  })}};
  int told = 0;
  auto watch = container.listen(accDistAvailableSubIndicesProvider,
                                [&](const std::vector<MarketIndexModel>&) { ++told; });
  const auto& first = container.read(accDistAvailableSubIndicesProvider);
  // Three models go in and two come out: the one with id 0 is not offered, 0 being the id that
  // stands for no narrowing.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].index, "Banking");
  EXPECT_EQ(first[1].id, 2);
  ASSERT_NE(sectors, nullptr);
  sectors->push("Banking", 1510);
  sectors->push("Banking", 1490);
  // The values went from 1500 to 1510 to 1490 under the same names, which must not count as a
  // change.
  EXPECT_EQ(told, 0);
  sectors->push("Commercial Banks", 1490);
  EXPECT_EQ(told, 1);
  // Read from the container again, because `first` refers to the list as it was before the pushes.
  EXPECT_EQ(container.read(accDistAvailableSubIndicesProvider)[0].index, "Commercial Banks");
}

}  // namespace
}  // namespace veltaro
