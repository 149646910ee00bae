// The market-wide floor sheet: newest reply only, a failed page change that keeps the page
// shown, serial numbers, sort taps, times, the subtitle and the optional Time column.
#include "app/features/desk_stock/kit/desk_floor_sheet.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/errors/message_exception.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class HeldRepository : public StockBrokerRepository {
 public:
  HeldRepository() : StockBrokerRepository(nullptr) {}
  struct Call {
    QueryParameters query;
    std::function<void(Outcome<FloorSheetResult>)> done;
  };
  std::deque<Call> calls;
  void fetchFloorSheet(QueryParameters query, LifetimeToken,
                       std::function<void(Outcome<FloorSheetResult>)> done) override {
    calls.push_back({std::move(query), std::move(done)});
  }
};

FloorSheetResult page(std::int64_t n, std::int64_t contract) {
  FloorSheetResult r;
  FloorSheetItem item;
  item.contractId = contract;
  item.symbol = "NABIL";
  r.items = {item};
  r.pagination = {n, 3, 300, 100};
  return r;
}

TEST(DeskMarketFloorSheet, OnlyTheNewestReplyLandsAndAFailedPageKeepsThePageShown) {
  auto repo = std::make_shared<HeldRepository>();
  ProviderContainer container{{stockBrokerRepositoryProvider.overrideWithValue(repo)}};
  auto sub = container.listen(floorSheetProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  EXPECT_FALSE(repo->calls[0].query.contains("symbol"));
  repo->calls[0].done(Outcome<FloorSheetResult>::success(page(1, 1)));
  repo->calls.clear();
  auto& n = container.notifier(floorSheetProvider);

  // A sort overtakes a filter: the filter's late reply is dropped.
  n.applyFilters("58", std::nullopt, std::nullopt);
  n.setSort(FloorSheetSort{FloorSheetSortField::rate, true});
  ASSERT_EQ(repo->calls.size(), 2u);
  EXPECT_EQ(repo->calls[1].query.at("buyerMemberId"), "58");
  EXPECT_EQ(repo->calls[1].query.at("sortOrder"), "desc");
  repo->calls[1].done(Outcome<FloorSheetResult>::success(page(1, 7)));
  repo->calls[0].done(Outcome<FloorSheetResult>::success(page(1, 99)));
  EXPECT_EQ(container.read(floorSheetProvider).items.front().contractId, 7);
  repo->calls.clear();

  // Page 2 fails: the rows of page 1 stay, numbered from page 1.
  n.nextPage();
  ASSERT_EQ(repo->calls.size(), 1u);
  EXPECT_EQ(repo->calls[0].query.at("page"), "2");
  repo->calls[0].done(
      Outcome<FloorSheetResult>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
  const FloorSheetState& s = container.read(floorSheetProvider);
  EXPECT_EQ(s.currentPage, 1);
  EXPECT_TRUE(s.error.has_value());
  EXPECT_FALSE(s.isLoading);
  EXPECT_EQ(deskFloorSerials(s).at(7), 1);
}

// Any page can be asked while none loads and it lies within the pages known; the page shown is
// the page asked, so serials follow it even when the reply's paging lacks "currentPage". A
// bad status is kept in the plain failure's text form.
TEST(DeskMarketFloorSheet, GoToPageGuardsAndTheServerPagingDoesNotMoveThePage) {
  auto repo = std::make_shared<HeldRepository>();
  ProviderContainer container{{stockBrokerRepositoryProvider.overrideWithValue(repo)}};
  auto sub = container.listen(floorSheetProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  auto& n = container.notifier(floorSheetProvider);
  n.goToPage(2);  // refused while the first page loads
  EXPECT_EQ(repo->calls.size(), 1u);
  repo->calls[0].done(Outcome<FloorSheetResult>::success(page(1, 1)));  // 1 of 3
  repo->calls.clear();
  n.goToPage(0);
  n.goToPage(4);
  EXPECT_TRUE(repo->calls.empty());

  n.goToPage(3);
  ASSERT_EQ(repo->calls.size(), 1u);
  EXPECT_EQ(repo->calls[0].query.at("page"), "3");
  auto reply = page(1, 5);  // the reply's paging says page 1
  reply.items.push_back(reply.items[0]);
  reply.items[1].contractId = 6;
  repo->calls[0].done(Outcome<FloorSheetResult>::success(reply));
  repo->calls.clear();
  const FloorSheetState& s = container.read(floorSheetProvider);
  EXPECT_EQ(s.currentPage, 3);
  EXPECT_EQ(deskFloorSerials(s).at(5), 201);
  EXPECT_EQ(deskFloorSerials(s).at(6), 202);
  n.nextPage();  // already the last page
  EXPECT_TRUE(repo->calls.empty());

  n.previousPage();
  ASSERT_EQ(repo->calls.size(), 1u);
  EXPECT_EQ(repo->calls[0].query.at("page"), "2");
  repo->calls[0].done(Outcome<FloorSheetResult>::failure(
      std::make_exception_ptr(MessageException("Floor sheet fetch failed: status=404"))));
  EXPECT_EQ(container.read(floorSheetProvider).error,
            "Exception: Floor sheet fetch failed: status=404");
  EXPECT_EQ(container.read(floorSheetProvider).currentPage, 3);
}

TEST(DeskMarketFloorSheet, SerialsSortTapsTimesAndColumns) {
  FloorSheetState s;
  s.currentPage = 3;
  s.pagination = FloorSheetPagination{3, 5, 500, 100};
  s.items.resize(2);
  s.items[0].contractId = 11;
  s.items[1].contractId = 12;
  EXPECT_EQ(deskFloorSerials(s).at(11), 201);
  EXPECT_EQ(deskFloorSerials(s).at(12), 202);

  const auto rate = deskFloorSortAfterTap("Rate", std::nullopt);
  ASSERT_TRUE(rate);
  EXPECT_TRUE(rate->descending);
  EXPECT_FALSE(deskFloorSortAfterTap("Rate", rate)->descending);
  const auto stock = deskFloorSortAfterTap("Stock", rate);
  EXPECT_EQ(stock->field, FloorSheetSortField::symbol);
  EXPECT_FALSE(stock->descending);
  EXPECT_EQ(deskFloorSortAfterTap("#", rate), std::nullopt);
  EXPECT_EQ(deskFloorSortAfterTap("Time", rate), std::nullopt);

  EXPECT_EQ(deskFloorTime("2026-12-17 13:05:09"), std::optional<std::string>("1:05:09 PM"));
  EXPECT_EQ(deskFloorTime("13:05:09"), std::nullopt);
  EXPECT_EQ(deskFloorTime("garbage text here!!"), std::nullopt);

  EXPECT_EQ(deskFloorSubtitle({.buyerBroker = "58"}), std::optional<std::string>("Buyer 58"));
  EXPECT_EQ(deskFloorSubtitle({.buyerBroker = "58", .sellerBroker = "12"}),
            std::optional<std::string>("Buyer 58  \u00b7  Seller 12"));
  EXPECT_EQ(deskFloorSubtitle({.date = "2026-12-17"}), std::nullopt);

  EXPECT_TRUE(deskFloorColumns(28 + 568 + 150, true).time);
  EXPECT_FALSE(deskFloorColumns(28 + 568 + 149, true).time);
  EXPECT_FALSE(deskFloorColumns(2000, false).time);
  EXPECT_DOUBLE_EQ(deskFloorColumns(28 + 472 + 260, false).scale, 1);
  EXPECT_DOUBLE_EQ(deskFloorColumns(5000, false).scale, 1.8);
}

TEST(DeskFloorSheetDate, BikramSambatDayShownAndSentAsGregorian) {
  EXPECT_EQ(deskNepaliDate({2081, 4, 7}), "Shrawan 7, 2081");
  EXPECT_EQ(deskFloorDateText(BsDate{2070, 1, 1}), std::optional<std::string>("2013-04-14"));
  EXPECT_EQ(deskFloorDateText(std::nullopt), std::nullopt);
  // A day outside the calendar's table is not sent.
  EXPECT_EQ(deskFloorDateText(BsDate{2069, 12, 30}), std::nullopt);
}

}  // namespace
}  // namespace veltaro
