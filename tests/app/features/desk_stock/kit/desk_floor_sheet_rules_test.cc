// The floor-sheet tab's decisions: trade times in Nepal time, the results title, header taps on
// the backend's sort and the day's leaders from one page of trades.
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"

#include <gtest/gtest.h>

#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"

namespace veltaro {
namespace {

FloorSheetItem trade(std::optional<std::string> time, std::optional<std::string> day,
                     std::string buyer = "", std::int64_t qty = 0, std::string seller = "") {
  FloorSheetItem item;
  item.tradeTime = std::move(time);
  item.businessDate = std::move(day);
  item.quantity = qty;
  if (!buyer.empty()) item.buyerBroker = BrokerInfo{buyer, "Broker house " + buyer};
  if (!seller.empty()) item.sellerBroker = BrokerInfo{seller, ""};
  return item;
}

TEST(DeskFloorSheet, TradeTimesReadAsNepalTime) {
  // The exchange's short time is Nepal wall time: shown as written, not shifted by 5:45.
  EXPECT_EQ(deskTradeTime(trade("11:02:33", "2024-05-12")), "11:02:33 AM");
  EXPECT_EQ(deskTradeTime(trade(" 14:59:01 ", "2024-05-12")), "2:59:01 PM");
  EXPECT_EQ(deskTradeTime(trade("00:05:00", "2024-05-12")), "12:05:00 AM");
  // A full stamp keeps its zone.
  EXPECT_EQ(deskTradeTime(trade("2024-05-12T05:17:33Z", std::nullopt)), "11:02:33 AM");
  // Nothing to read.
  EXPECT_FALSE(deskTradeTime(trade("11:02:33", std::nullopt)));
  EXPECT_FALSE(deskTradeTime(trade("", "2024-05-12")));
  EXPECT_FALSE(deskTradeTime(trade("noonish", "2024-05-12")));

  EXPECT_EQ(deskFloorSheetDay({trade(std::nullopt, "bad"), trade("11:00:00", "2024-05-12")}),
            "2024-05-12");
  EXPECT_EQ(deskFloorSheetDay({trade(std::nullopt, "2024-05-09")}), "2024-05-09");
  EXPECT_FALSE(deskFloorSheetDay({}));
}

TEST(DeskFloorSheet, DayButtonLabels) {
  struct Case {
    std::optional<BsDate> picked;
    std::optional<std::string> rowsDay;
    std::string label;
  };
  const std::vector<Case> cases = {
      // The first day of BS 2081 was Saturday, 13 April 2024; a picked day wins over the rows'.
      {BsDate{2081, 1, 1}, "2024-05-12", "Sat, Apr 13, 2024"},
      {std::nullopt, "2024-05-12", "Sun, May 12, 2024"},
      // A day outside the calendar's table, or rows without a readable day, tell nothing.
      {BsDate{2081, 13, 1}, "2024-05-12", "Sun, May 12, 2024"},
      {std::nullopt, "12 May", "Latest"},
      {std::nullopt, std::nullopt, "Latest"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deskFloorDayLabel(c.picked, c.rowsDay), c.label) << c.label;
  }
}

TEST(DeskFloorSheet, CountAndSortTaps) {
  EXPECT_EQ(deskTradeCount(1), "1 trade");
  EXPECT_EQ(deskTradeCount(1250), "1,250 trades");
  EXPECT_EQ(deskTradeCount(0), "0 trades");

  using F = FloorSheetSortField;
  EXPECT_EQ(deskFloorSortTap("Time", std::nullopt), DeskSortTap{});
  EXPECT_EQ(deskFloorSortTap("Time", FloorSheetSort{F::rate, true}),
            (DeskSortTap{.change = true, .sort = std::nullopt}));
  const DeskSortTap shares = deskFloorSortTap("Shares", std::nullopt);
  EXPECT_EQ(shares, (DeskSortTap{.change = true, .sort = FloorSheetSort{F::quantity, true}}));
  EXPECT_EQ(deskFloorSortTap("Shares", shares.sort),
            (DeskSortTap{.change = true, .sort = FloorSheetSort{F::quantity, false}}));
  EXPECT_EQ(deskFloorSortTap("Rate", FloorSheetSort{F::quantity, false}),
            (DeskSortTap{.change = true, .sort = FloorSheetSort{F::rate, true}}));
  EXPECT_EQ(deskFloorSortTap("Symbol", std::nullopt), DeskSortTap{});
}

TEST(DeskFloorSheet, LeadersFromOnePage) {
  const std::vector<FloorSheetItem> items = {
      trade("11:00:00", "2024-05-12", "58", 100, "21"),
      trade("11:00:01", "2024-05-12", "42", 300, "21"),
      trade("11:00:02", "2024-05-12", "58", 200, ""),
  };
  // 58 and 42 both bought 300: the one seen first leads.
  EXPECT_EQ(deskLeaderFromTrades(items, true, 800),
            (DeskLeader{.id = "58", .name = "Broker house 58", .percent = 37.5}));
  EXPECT_EQ(deskLeaderFromTrades(items, false, 800),
            (DeskLeader{.id = "21", .name = "", .percent = 50}));
  EXPECT_FALSE(deskLeaderFromTrades({trade("11:00:00", "2024-05-12")}, true, 10));
}

// A day of several pages: the leaders come from the stock's broker analysis of that day.
TEST(DeskFloorSheet, LeadersFromTheBrokerAnalysis) {
  const std::vector<BrokerStockEntry> entries = {
      test::brokerEntry("Sunrise Securities", "58", 400, 0),
      test::brokerEntry("Broker 42", "42", 400, 250), test::brokerEntry("Unknown", "", 0, 900)};
  // Equal buys: the earlier entry; the placeholder name is no name; a leader without a number
  // or without a quantity is none.
  EXPECT_EQ(deskLeaderFromBrokers(entries, true, 1000),
            (DeskLeader{.id = "58", .name = "Sunrise Securities", .percent = 40}));
  EXPECT_FALSE(deskLeaderFromBrokers(entries, false, 1000));
  EXPECT_EQ(deskLeaderFromBrokers({entries[1]}, false, 1000),
            (DeskLeader{.id = "42", .name = "", .percent = 25}));
  EXPECT_FALSE(deskLeaderFromBrokers({test::brokerEntry("x", "58", 0, 0)}, true, 1000));
  EXPECT_FALSE(deskLeaderFromBrokers({}, true, 1000));

  // 2024-05-12 04:15 UTC is 10:00 in Nepal on the 12th; 19:00 UTC is already the 13th there.
  const auto at = [](std::int64_t seconds) {
    return DateTime::fromMicros(seconds * 1000000, true);
  };
  BrokerAnalysisState a;
  a.lastUpdated = at(1715487300);
  EXPECT_TRUE(deskAnalysisIsOfDay(a, "2024-05-12"));
  EXPECT_FALSE(deskAnalysisIsOfDay(a, "2024-05-13"));
  EXPECT_FALSE(deskAnalysisIsOfDay(a, std::nullopt));
  a.lastUpdated = at(1715540400);
  EXPECT_FALSE(deskAnalysisIsOfDay(a, "2024-05-12"));
  EXPECT_TRUE(deskAnalysisIsOfDay(a, "2024-05-13"));
  a.timeframe = AccDistTimeframe::oneWeek;
  EXPECT_FALSE(deskAnalysisIsOfDay(a, "2024-05-13"));
  a.timeframe = AccDistTimeframe::oneDay;
  a.isLoading = true;
  EXPECT_FALSE(deskAnalysisIsOfDay(a, "2024-05-13"));
  a = {};
  EXPECT_FALSE(deskAnalysisIsOfDay(a, "2024-05-13"));
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(DeskBulkDealRules, VsLtpTitleTotalAndPartialNote) {
  EXPECT_EQ(deskDealVsLtp(110, 100), 10);
  EXPECT_EQ(deskDealVsLtp(110, 0), std::nullopt);
  EXPECT_EQ(deskDealVsLtp(0, 100), std::nullopt);
  EXPECT_EQ(deskBulkDealsTitle(1), "1 bulk deal");
  EXPECT_EQ(deskBulkDealsTitle(25), "25 bulk deals");
  EXPECT_EQ(deskBulkDealsTitle(0), "0 bulk deals");
  EXPECT_EQ(deskBulkDealsTotal(25, 20), 25);
  EXPECT_EQ(deskBulkDealsTotal(0, 20), 20);
  EXPECT_EQ(deskBulkPartialNote(20, 25, true), "First 20 of 25 deals");
  EXPECT_EQ(deskBulkPartialNote(25, 25, false), std::nullopt);
  EXPECT_EQ(deskBulkPartialNote(20, 20, true), std::nullopt);
  BulkTransactionModel deal;
  EXPECT_EQ(deskDealWhen(deal), "-");
  deal.tradedTime = NepalWallTime{2023, 3, 15, 13, 5, 0};
  EXPECT_EQ(deskDealWhen(deal), "Mar 15, 2023, 1:05 PM");
}

}  // namespace
}  // namespace veltaro
