// The desktop bulk page's rules: deal flags, shares of the day, signed amounts, the rate against
// today's price, the buy/sell split, row keys and the strip over the loaded deals.
#include "app/features/desk_discovery/kit/bulk_desk_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltaro {
namespace {

BulkTransactionModel deal(std::int64_t id, double amount, std::string buyer = "1",
                          std::string seller = "2", std::string symbol = "NABIL") {
  BulkTransactionModel d;
  d.contractId = id;
  d.symbol = std::move(symbol);
  d.amount = amount;
  d.quantity = 100;
  d.rate = amount / 100;
  d.buyerBrokerId = std::move(buyer);
  d.sellerBrokerId = std::move(seller);
  return d;
}

std::vector<std::string> texts(const std::vector<BulkFlag>& flags) {
  std::vector<std::string> out;
  for (const auto& f : flags) out.push_back(f.text);
  return out;
}

// A deal outside the day's list (no place in it) at `amount`.
BulkDeskDeal loose(double amount) {
  return bulkDeskDealAt(deal(9, amount), 99);
}

TEST(BulkDeskRules, Flags) {
  // Median 150 over five deals; the biggest has the same broker both sides.
  const auto deals = bulkDeskDeals(
      {deal(1, 100), deal(2, 150), deal(3, 1004), deal(4, 2000, "7", "7"), deal(5, 50)});
  const BulkDaySummary summary = BulkDaySummary::of({deals.begin(), deals.end()});
  ASSERT_DOUBLE_EQ(summary.medianAmount, 150);
  struct Case {
    BulkDeskDeal deal;
    bool longForm;
    std::vector<std::string> want;
  } cases[] = {
      {deals[3], false, {"Biggest", "Same broker"}},
      {deals[3], true, {"Biggest of the day", "Same broker"}},
      {deals[1], false, {}},
      {loose(225), false, {"1.5x"}},
      {loose(225), true, {"1.5x median"}},
      {loose(1506), false, {"10x"}},
      {loose(1494), false, {"10.0x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(bulkDeskFlags(c.deal, summary, c.longForm)), c.want) << c.deal.amount;
  }
  // The only deal of a day: the biggest, but no size flag.
  const auto one = bulkDeskDeals({deal(1, 500)});
  EXPECT_TRUE(bulkDeskFlags(one[0], BulkDaySummary::of({one[0]}), true).empty());
}

// Two records with the same fields sharing the largest amount: only the first is the biggest,
// whatever order the rows are shown in; the second is flagged by its size like any other deal.
TEST(BulkDeskRules, OnlyTheFirstOfTwoIdenticalDealsIsTheBiggest) {
  const std::vector<BulkTransactionModel> day = {deal(1, 100), deal(7, 400), deal(7, 400),
                                                 deal(2, 100), deal(3, 100)};
  const BulkDaySummary summary = BulkDaySummary::of(day);
  auto rows = bulkDeskDeals(day);
  std::reverse(rows.begin(), rows.end());  // shown in another order, as when sorted by amount
  struct Case {
    std::size_t row;
    std::vector<std::string> want;
  } cases[] = {{2, {"4.0x"}}, {3, {"Biggest"}}, {4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(rows[c.row].position, 4 - c.row);
    EXPECT_EQ(texts(bulkDeskFlags(rows[c.row], summary, false)), c.want);
  }
}

TEST(BulkDeskRules, FiguresAndTexts) {
  EXPECT_EQ(bulkPctOf(5, 1000), "<1%");
  EXPECT_EQ(bulkPctOf(0, 1000), "0%");
  EXPECT_EQ(bulkPctOf(5, 0), "0%");
  EXPECT_EQ(bulkPctOf(255, 1000), "26%");
  EXPECT_EQ(bulkSignedRupees(0), "Rs 0");
  EXPECT_EQ(bulkSignedRupees(-1500).substr(0, 4), "-Rs ");
  EXPECT_EQ(bulkSignedRupees(1500).substr(0, 4), "+Rs ");
  EXPECT_EQ(bulkVsLtp(101, 100), 1.0);
  EXPECT_EQ(bulkVsLtp(101, std::nullopt), std::nullopt);
  EXPECT_EQ(bulkVsLtp(0, 100), std::nullopt);
  EXPECT_EQ(bulkVsLtpText(0.2), (BulkVsLtpText{.text = "0.0%", .sign = 0, .present = true}));
  EXPECT_EQ(bulkVsLtpText(-0.25), (BulkVsLtpText{.text = "-0.3%", .sign = -1, .present = true}));
  EXPECT_EQ(bulkVsLtpText(std::nullopt).text, "-");
  EXPECT_EQ(bulkBuyShare(0, 0), std::nullopt);
  EXPECT_EQ(bulkBuyShare(0, 10), 0);
  EXPECT_EQ(bulkBuyShare(1, 2), 333);
}

TEST(BulkDeskRules, DealKeysTellDealsApart) {
  BulkTransactionModel a = deal(7, 1000);
  EXPECT_EQ(bulkDealKey(a), "d:7:NABIL:100:10:null");
  a.tradedTime = NepalWallTime{2026, 1, 5, 11, 0, 0};
  BulkTransactionModel b = a;
  b.tradedTime->second = 1;
  EXPECT_NE(bulkDealKey(a), bulkDealKey(b));

  // Two records alike in every field get a key each, and the same list brought again keeps them.
  const std::vector<BulkTransactionModel> day = {a, deal(8, 500), a, b};
  std::vector<std::string> keys;
  for (const auto& row : bulkDeskDeals(day)) keys.push_back(row.key);
  EXPECT_EQ(keys[0], bulkDealKey(a));
  EXPECT_EQ(keys[2], bulkDealKey(a) + "#2");
  EXPECT_EQ(keys[1], bulkDealKey(day[1]));
  EXPECT_EQ(keys[3], bulkDealKey(b));
  std::vector<std::string> again;
  for (const auto& row : bulkDeskDeals(day)) again.push_back(row.key);
  EXPECT_EQ(again, keys);
}

TEST(BulkDeskRules, StripCountsTheLoadedDealsAndSaysWhenCut) {
  std::vector<BulkTransactionModel> deals = {deal(1, 100), deal(2, 300, "1", "2", "NICA")};
  BulkDayTotals totals;
  totals.totalAmount = 99999;
  totals.totalQuantity = 5000;
  totals.totalTrades = 2345;
  const BulkDay capped = BulkDay::build("2026-01-05", deals, totals);
  const BulkStripFigures f = bulkStripFigures(capped);
  EXPECT_DOUBLE_EQ(f.amount, 400);
  EXPECT_EQ(f.quantity, 200);
  EXPECT_EQ(f.deals, 2);
  EXPECT_EQ(f.stocks, 2);
  EXPECT_EQ(f.capNote, "First 2 of 2,345 deals");
  EXPECT_EQ(bulkStripFigures(BulkDay::build("2026-01-05", deals, std::nullopt)).capNote,
            std::nullopt);
}

}  // namespace
}  // namespace veltaro
