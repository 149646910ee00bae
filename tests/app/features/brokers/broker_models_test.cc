// The stock screen's broker records and texts: bulk-deal figures and hints, the concentration
// hint, the number formats of each view, broker lists and dominance, floor-sheet replies.
#include <gtest/gtest.h>

#include <cmath>

#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/models/broker_share_text.h"
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/brokers/models/compare_facts.h"
#include "app/features/brokers/models/floor_sheet.h"
#include "tests/support/process_zone.h"

namespace veltaro {
namespace {

// Builds a deal whose quantity follows from the money and the rate, cut to a whole number: 500 at
// 102.5 gives 4. The rate must not be 0, because the quotient would not fit an integer. The symbol
// is the same for each deal, so the rollup tests below get one stock.
BulkTransactionModel deal(double amount, double rate, std::string buyer, std::string seller) {
  BulkTransactionModel d;
  d.symbol = "NABIL";
  d.amount = amount;
  d.rate = rate;
  d.quantity = static_cast<std::int64_t>(amount / rate);
  d.buyerBrokerId = std::move(buyer);
  d.sellerBrokerId = std::move(seller);
  return d;
}

// The amounts are deliberately out of order, so the median is right only if they are ranked first:
// 100, 300, 400, 400 gives (300 + 400) / 2 = 350.
TEST(BulkDeals, DaySummaryAddsUpAndFindsTheMedianAndTheFirstBiggestDeal) {
  const std::vector<BulkTransactionModel> deals = {deal(100, 10, "1", "2"), deal(400, 10, "3", "4"),
                                                   deal(400, 20, "5", "6"),
                                                   deal(300, 10, "7", "8")};
  const auto summary = BulkDaySummary::of(deals);
  EXPECT_DOUBLE_EQ(summary.totalAmount, 1200);
  EXPECT_EQ(summary.dealCount, 4);
  EXPECT_EQ(summary.symbolCount, 1);
  EXPECT_DOUBLE_EQ(summary.medianAmount, 350);  // mean of the two middle ones
  ASSERT_TRUE(summary.biggest);
  // The two deals of 400 differ in rate, which shows which one was picked.
  EXPECT_EQ(summary.biggest->rate, 10);  // the first of the two largest
  EXPECT_EQ(summary.biggestIndex, 1u);
  // With an odd count the middle amount itself is the median: 100, 300, 400 gives 300.
  EXPECT_DOUBLE_EQ(BulkDaySummary::of({deals[0], deals[1], deals[3]}).medianAmount, 300);
  // An empty day has a median of 0, so code that compares a deal with the median has to expect a
  // zero there.
  const auto none = BulkDaySummary::of({});
  EXPECT_EQ(none.medianAmount, 0);
  EXPECT_FALSE(none.biggest);
  EXPECT_FALSE(none.biggestIndex);
}

// The three equal deals fix the median at 1000, so a deal's amount divided by 1000 is its size
// factor. The usual 500 is too small for a size hint and leaves the other hints to be tested
// alone.
TEST(BulkDeals, HintsNameThePriceGapTheSizeAndASameBrokerDeal) {
  const std::vector<BulkTransactionModel> day = {
      deal(1000, 100, "1", "2"), deal(1000, 100, "3", "4"), deal(1000, 100, "5", "6")};
  const auto summary = BulkDaySummary::of(day);
  struct Case {
    BulkTransactionModel deal;
    std::optional<double> price;
    std::vector<BulkHint> hints;
  };
  // The price hint compares the deal's rate with today's price: 102.5 against 100 is 2.5 % above
  // and good, 88 is 12 % below and bad. Whole figures drop the decimal, as in "12%" and "25x". For
  // the size, 1500 / 1000 = 1.5 just qualifies and 1400 does not. Two empty broker ids are unknown
  // brokers, not the same one.
  const std::vector<Case> cases = {
      // 0.2 % from today's price is too close to mention; 2.5 % is, with one decimal.
      {deal(500, 100.2, "1", "2"), 100.0, {}},
      {deal(500, 102.5, "1", "2"), 100.0, {{"2.5% above today's price", BulkHintTone::good}}},
      {deal(500, 88, "1", "2"), 100.0, {{"12% below today's price", BulkHintTone::bad}}},
      // No price, or no rate: no price hint.
      {deal(500, 88, "1", "2"), std::nullopt, {}},
      {deal(500, 88, "1", "2"), 0.0, {}},
      // 1.5 times the median and more.
      {deal(1500, 100, "1", "2"), std::nullopt, {{"1.5x a normal bulk deal", BulkHintTone::info}}},
      {deal(25000, 100, "1", "2"), std::nullopt, {{"25x a normal bulk deal", BulkHintTone::info}}},
      {deal(1400, 100, "1", "2"), std::nullopt, {}},
      // The same broker on both sides.
      {deal(500, 100, "58", "58"),
       std::nullopt,
       {{"Same broker bought and sold", BulkHintTone::neutral}}},
      {deal(500, 100, "", ""), std::nullopt, {}},
  };
  for (const auto& c : cases) {
    // The position given is one past the end of the day's list, so it cannot equal the index of
    // the biggest deal and that hint stays out of these cases.
    EXPECT_EQ(bulkDealHints(c.deal, day.size(), c.price, summary), c.hints)
        << c.deal.amount << " at " << c.deal.rate;
  }
}

// The biggest deal is the record at its place in the day's list: of two records alike in every
// field only the first is named, and alone a deal is neither the biggest of the day nor above its
// own median.
TEST(BulkDeals, TheBiggestDealIsNamedAtItsOwnPlaceAmongTwoOrMore) {
  const auto big = deal(9000, 100, "1", "2");
  const auto small = deal(1000, 100, "3", "4");
  // The biggest-deal hint takes the place of the size hint. With 1000 and 9000 the median is 5000
  // and the big deal is 1.8 times that, enough for a size hint, yet this one hint is all that is
  // expected.
  const std::vector<BulkHint> named = {{"Biggest deal of the day", BulkHintTone::info}};
  struct Case {
    std::vector<BulkTransactionModel> day;
    std::size_t position;
    std::vector<BulkHint> hints;
  };
  const std::vector<Case> cases = {
      {{small, big}, 1, named}, {{small, big}, 0, {}},         {{big, big}, 0, named},
      {{big, big}, 1, {}},      {{small, big, big}, 1, named}, {{small, big, big}, 2, {}},
      {{big}, 0, {}},
  };
  for (const auto& c : cases) {
    // The summary's index refers to the list it was made from, so the position passed below must
    // come from the same list in the same order.
    const auto summary = BulkDaySummary::of(c.day);
    EXPECT_EQ(bulkDealHints(c.day[c.position], c.position, std::nullopt, summary), c.hints)
        << c.day.size() << " deals, at " << c.position;
  }
}

// The candidates are the top buyer and top seller by money, while the hint itself counts deals.
// More than half is needed, and at least two deals.
TEST(BulkDeals, ConcentrationHintNamesABrokerOnMoreThanHalfTheDeals) {
  auto topOf = [](const std::vector<BulkTransactionModel>& deals) {
    // The deals share one symbol, so the first rollup covers them all. The list must not be empty,
    // or at(0) throws.
    const auto rollups = BulkStockRollup::of(deals);
    std::optional<std::string> buyer;
    std::optional<std::string> seller;
    if (auto b = rollups.at(0).topBuyer()) buyer = b->brokerId;
    if (auto s = rollups.at(0).topSeller()) seller = s->brokerId;
    return bulkConcentrationHint(deals, buyer, seller);
  };
  EXPECT_EQ(topOf({deal(500, 10, "58", "1"), deal(400, 10, "58", "2"), deal(300, 10, "7", "3")}),
            "#58 bought in 2 of 3 deals");
  // The seller on all three outweighs the buyer on two.
  EXPECT_EQ(topOf({deal(500, 10, "58", "9"), deal(400, 10, "58", "9"), deal(300, 10, "7", "9")}),
            "#9 sold in 3 of 3 deals");
  // One deal out of two is exactly half and not enough.
  EXPECT_EQ(topOf({deal(500, 10, "1", "2"), deal(400, 10, "3", "4")}), std::nullopt);
  // A lone deal would put its broker on 1 of 1, which says nothing about concentration, so no hint
  // is given.
  EXPECT_EQ(topOf({deal(500, 10, "1", "2")}), std::nullopt);
}

// Money is added up per broker: seller 2 reaches 300 + 300 = 600. Buyers 5 and 6 tie at 300 and
// the one seen first wins. Deals with an empty broker id count for no broker.
TEST(BulkDeals, RollupTopBrokerIsTheFirstWithTheMostMoney) {
  const auto rollups = BulkStockRollup::of(
      {deal(300, 10, "5", "2"), deal(300, 10, "6", "2"), deal(100, 10, "", "")});
  ASSERT_EQ(rollups.size(), 1u);
  EXPECT_EQ(rollups[0].topBuyer()->brokerId, "5");
  EXPECT_DOUBLE_EQ(rollups[0].topSeller()->money, 600);
  // When no deal names a buyer there is no top buyer, so callers must check before they
  // dereference.
  EXPECT_FALSE(BulkStockRollup::of({deal(100, 10, "", "")})[0].topBuyer());
  // A share above zero that would round to 0 is written "Under 1%", which keeps it apart from a
  // true 0. A total of 0 gives "0%" instead of a division by zero.
  EXPECT_EQ(shareOfTotalText(0.4, 100), "Under 1%");
  EXPECT_EQ(shareOfTotalText(50, 0), "0%");
  EXPECT_EQ(shareOfTotalText(0, 100), "0%");
  EXPECT_EQ(shareOfTotalText(66.6, 100), "67%");
}

TEST(BulkDeals, ReplyIsReadLenientlyAndTheTradeTimeIsOnTheNepalClock) {
  const auto result = parseBulkTransactionsResponse(nlohmann::json::parse(R"({
    "content": [
      {"symbol": "NABIL", "quantity": "1200", "rate": 510.5, "amount": 612600,
       "buyerMemberId": 58, "buyerBroker": "Imperial Securities Pvt. Ltd.",
       "sellerMemberId": "21", "tradedTime": "2024-05-02T05:20:07Z"},
      "skipped",
      {"symbol": "NABIL", "rate": "x", "tradedTime": "soon"}],
    "pagination": {"currentPage": "1", "totalPages": 3, "totalItems": 45.0}})"));
  // The element that is plain text is dropped. The third stays in spite of its unreadable rate and
  // time, which become 0 and no time.
  ASSERT_EQ(result.items.size(), 2u);
  const auto& first = result.items[0];
  EXPECT_EQ(first.quantity, 1200);
  EXPECT_EQ(first.buyerBrokerId, "58");
  EXPECT_EQ(first.sellerBrokerId, "21");
  EXPECT_EQ(first.sellerBrokerName, "");
  ASSERT_TRUE(first.tradedTime);
  // Nepal is 5 hours 45 minutes ahead of UTC, so 05:20:07 becomes 11:05:07.
  EXPECT_EQ(*first.tradedTime, (NepalWallTime{2024, 5, 2, 11, 5, 7}));
  EXPECT_EQ(bulkDayBadge(*first.tradedTime), "May 2");
  EXPECT_EQ(bulkTimeText(*first.tradedTime), "11:05 AM");
  // Noon is 12 PM, a case that a plain "hour modulo 12" would write as 0.
  EXPECT_EQ(bulkTimeText(NepalWallTime{2024, 5, 2, 12, 0, 0}), "12:00 PM");
  EXPECT_EQ(result.items[1].rate, 0);
  EXPECT_FALSE(result.items[1].tradedTime);
  // Page 1 of 3 leaves more to load. The current page came as text and the item total as 45.0, and
  // both are read as whole numbers.
  EXPECT_TRUE(result.hasMore());
  EXPECT_EQ(result.totalItems, 45);
  EXPECT_EQ(shortBrokerName(first.buyerBrokerName), "Imperial Securities");
}

TEST(BulkDeals, TradeTimesAreOnTheNepalClockWhateverTheProcessZone) {
  // The first two stamps lie one second apart on either side of Nepal midnight: 18:15:00 UTC is
  // 00:00:00 on the next day. The third, 13:30 at -05:00, is 18:30 UTC and so 00:15 on the 30th.
  const struct {
    const char* stamp;
    NepalWallTime nepal;
  } cases[] = {
      {"2026-12-29T18:14:59Z", {2026, 12, 29, 23, 59, 59}},
      {"2026-12-29T18:15:00Z", {2026, 12, 30, 0, 0, 0}},
      {"2026-12-29T13:30:00-05:00", {2026, 12, 30, 0, 15, 0}},
      {"2026-12-30T00:10:00+05:45", {2026, 12, 30, 0, 10, 0}},
      // Without a zone a stamp is Nepal time already.
      {"2026-12-29 23:59:59", {2026, 12, 29, 23, 59, 59}},
      {"2026-12-30T00:00:00", {2026, 12, 30, 0, 0, 0}},
      {"2026-12-30", {2026, 12, 30, 0, 0, 0}},
  };
  // Repeating the table under zones west of, on and east of UTC catches any conversion that goes
  // through the process's local time.
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kathmandu"}) {
    // The object has to keep its name: an unnamed temporary would be destroyed at the end of this
    // statement, before the cases run.
    test::ScopedProcessZone inZone(zone);
    for (const auto& c : cases) {
      const auto d = BulkTransactionModel::fromBackendJson({{"tradedTime", c.stamp}});
      ASSERT_TRUE(d.tradedTime) << zone << " " << c.stamp;
      EXPECT_EQ(*d.tradedTime, c.nepal) << zone << " " << c.stamp;
    }
  }
}

// The formatters look alike but are not interchangeable, since each view differs in its units,
// decimals, spacing and treatment of the sign. K is a thousand, L a lakh (100,000), Cr a crore
// (10,000,000) and Ar a thousand million.
TEST(BrokerFormats, EachViewWritesItsOwnUnits) {
  struct Case {
    std::string got;
    std::string want;
  };
  // The unit is chosen before rounding, so a value just under a limit can read as a full step:
  // 99,999 becomes "100.00 K" and 999,999 becomes "1000.00K". The top-brokers formats keep a minus
  // sign and write negative values ungrouped by unit, as in "-25,000". The share card, biQty and
  // accDist formats drop the sign, so their callers must show the direction themselves. In the
  // compare view zero takes a plus.
  const std::vector<Case> cases = {
      {topBrokersQty(1000), "1.00K"},
      {topBrokersQty(999), "999"},
      {topBrokersQty(1000000), "1.00M"},
      {topBrokersQty(-25000), "-25,000"},
      {topBrokersAmount(10000000), "1.00 Cr"},
      {topBrokersAmount(99999), "100.00 K"},
      {topBrokersAmount(999), "999"},
      {topBrokersAmount(-1234567), "-1,234,567"},
      {shareCardQty(10000000), "1.00 Cr"},
      {shareCardQty(9999999), "100.00 L"},
      {shareCardQty(100000), "1.00 L"},
      {shareCardQty(99999), "99,999"},
      {shareCardQty(-5000), "5,000"},
      {biQty(999), "999"},
      {biQty(1000), "1.0 K"},
      {biQty(99999), "100.0 K"},
      {biQty(100000), "1.00 L"},
      {biQty(10000000), "1.00 Cr"},
      {biQty(-2500), "2.5 K"},
      {brokerRupees(15000000), "Rs 1.5Cr"},
      {brokerRupees(10000000), "Rs 1Cr"},
      {brokerRupees(2.5e9), "Rs 2.5Ar"},
      {brokerRupees(999.4), "Rs 999"},
      {brokerRupees(123456), "Rs 1.23L"},
      {brokerShares(120000), "1.2L"},
      {brokerShares(12000), "12K"},
      {brokerShares(950), "950"},
      {floorSheetNumber(12345678), "1.23 Cr"},
      {floorSheetNumber(250000), "2.50 L"},
      {floorSheetNumber(99999), "99,999"},
      {floorSheetAmount(15000000), "Rs 1.50 Cr"},
      {floorSheetAmount(12345.5), "Rs 12,345.50"},
      {accDistQty(999), "999"},
      {accDistQty(1500), "1.50K"},
      {accDistQty(999999), "1000.00K"},
      {accDistQty(-1000000), "1.00M"},
      {accDistAmount(950), "950"},
      {accDistAmount(99999), "100.0K"},
      {accDistAmount(100000), "1.00 L"},
      {accDistAmount(-12500000), "1.25 Cr"},
      {compareChange(0), "+Rs 0.00"},
      {compareChange(-12.3), "Rs -12.30"},
      {comparePercent(0), "+0.00%"},
      {compareLargeAmount(1.5e10), "Rs 1500.00 Cr"},
      {compareLargeCount(2.5e5), "2.50 L"},
      {compareLargeAmount(999), "Rs 999.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Suffixes come off the end one after another until none is left: "Co. Ltd., Limited" goes in
// three steps, and "Unlimited Ltd" loses "Ltd" and then "limited". A suffix inside the name stays,
// as in "Deltaltd Brokers". A name that is nothing but a suffix is kept whole, so the result does
// not become empty.
TEST(BrokerFormats, ShortBrokerNameDropsCompanySuffixes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sunrise Capital Pvt. Ltd.", "Sunrise Capital"},
      {"  Arun Securities Private Limited ", "Arun Securities"},
      {"Kalika Securities (P) Ltd", "Kalika Securities"},
      {"Online Securities Co. Ltd., Limited", "Online Securities"},
      {"Limited", "Limited"},
      {"Ltd", "Ltd"},
      {"Deltaltd Brokers", "Deltaltd Brokers"},
      {"ABC Securities Pvt. Ltd.", "ABC Securities"},
      {"XYZ Capital (P) Ltd", "XYZ Capital"},
      {"Alpha Stock Broking Company Limited", "Alpha Stock Broking"},
      {"Beta Capital ( Pvt. )", "Beta Capital"},
      {"Gamma PVTLTD", "Gamma"},
      // A suffix needs no word boundary before it.
      {"Apex Unlimited", "Apex Un"},
      {"Sun Unlimited Ltd", "Sun Un"},
      {"Trustpvt", "Trust"},
      // "Private" and "Company" stand a blank apart from "Limited"; only "Pvt", "Co" and "Ltd"
      // take a point.
      {"Delta Privatelimited", "Delta Private"},
      {"Omega Limited.", "Omega Limited."},
      {"Eta Co.Ltd.", "Eta"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(shortBrokerName(name), want) << name;
  EXPECT_EQ(dominancePeriodPhrase(AccDistTimeframe::threeMonth), "over 3 months");
  EXPECT_EQ(dominancePeriodPhrase(AccDistTimeframe::oneWeek), "over the week");
}

// Builds a table entry with the figures in the order bought quantity, bought amount, sold
// quantity, sold amount. Swapping a pair still compiles, because the numbers convert silently or
// have the same type.
AccDistEntry row(std::string id, std::string name, std::int64_t buy, double buyAmt,
                 std::int64_t sell, double sellAmt) {
  return {"NABIL", std::move(id), std::move(name), buy, buyAmt, sell, sellAmt, ""};
}

// The first list supplies the buyers and holders and the second the sellers. Broker 7 sold 50 in
// the first list and broker 9 bought 100 in the second, and neither shows up on the other side.
TEST(BrokerLists, BuyersHoldersAndSellersAreRankedTheirOwnWay) {
  const auto lists = buildStockBrokerLists(
      {row("58", "", 1000, 500000, 200, 100000), row("21", "Arun", 3000, 1500000, 3000, 1500000),
       row("7", "Sun", 0, 0, 50, 25000)},
      {row("9", "Nine", 100, 50000, 400, 220000), row("8", "Eight", 0, 0, 500, 200000)});
  // Broker 7 bought nothing and is left out. Broker 21 leads with the larger purchase although its
  // net is zero.
  ASSERT_EQ(lists.topBuyStocks.size(), 2u);
  EXPECT_EQ(lists.topBuyStocks[0].sector, "21");
  EXPECT_EQ(lists.topBuyStocks[1].symbol, "Broker 58");  // no name known
  // The average rate is bought amount over bought quantity, 500,000 / 1,000 = 500. The percentage
  // is the part of the purchase still held, (1,000 - 200) / 1,000 = 80 %.
  EXPECT_DOUBLE_EQ(lists.topBuyStocks[1].avgRate, 500);
  EXPECT_DOUBLE_EQ(lists.topBuyStocks[1].totalPercent, 80);
  ASSERT_EQ(lists.topHoldingStocks.size(), 1u);  // only a positive net is held
  EXPECT_EQ(lists.topHoldingStocks[0].qty, 800);
  EXPECT_DOUBLE_EQ(lists.topHoldingStocks[0].amount, 400000);
  ASSERT_EQ(lists.topSellStocks.size(), 2u);
  // Broker 9 sold 400 units for 220,000 and broker 8 sold 500 for 200,000, so the two orders
  // differ and the amount decides.
  EXPECT_EQ(lists.topSellStocks[0].sector, "9");  // by sold amount, not quantity
  // For sellers the percentage is net sold over sold: (400 - 100) / 400 = 75 %, and 100 % for
  // broker 8, which bought nothing.
  EXPECT_DOUBLE_EQ(lists.topSellStocks[0].totalPercent, 75);
  EXPECT_DOUBLE_EQ(lists.topSellStocks[1].totalPercent, 100);
}

// The buyers' side adds up bought quantities alone and the sellers' side sold quantities alone.
// Broker 2 is in both lists and adds 400 to the one and 300 to the other, without netting.
TEST(BrokerDominance, RowWeighsTheTopsAndExplainsItself) {
  const std::vector<BrokerDominanceContributor> acc = {
      {"1", "", 500, 0}, {"2", "", 400, 100}, {"3", "", 0, 0}};
  const std::vector<BrokerDominanceContributor> dist = {{"2", "", 100, 300}, {"4", "", 0, 300}};
  auto r = BrokerDominanceRow::fromBrokerFlow(acc, BrokerDominanceGroup::top5, dist, "NABIL");
  // Broker 3 bought nothing, so it does not count as a top buyer even though the group has room
  // for five.
  EXPECT_EQ(r.topBuyers.size(), 2u);
  EXPECT_EQ(r.topBuyersBuyQty, 900);
  EXPECT_EQ(r.topSellersSellQty, 600);
  // The volume is the sum of both sides, 900 + 600, and the ratio is 900 / 600 = 1.5.
  EXPECT_EQ(r.totalVol, 1500);
  EXPECT_FALSE(r.isBalanced());  // exactly 1.5 is in control
  EXPECT_EQ(dominanceRatioText(r.ratio()), "1.50×");
  EXPECT_EQ(dominanceExplanation(r, "over the week"),
            "The top buyers bought 900 units and the top sellers sold 600 over the week. Buyers "
            "are ahead by 1.50×.");
  // Ratio and balance are worked out from the current quantities at each call, so changing the two
  // fields is enough: 1,000 / 800 = 1.25, below the limit of 1.5.
  r.topBuyersBuyQty = 1000;
  r.topSellersSellQty = 800;
  EXPECT_TRUE(r.isBalanced());
  EXPECT_EQ(dominanceExplanation(r, "on the day"),
            "The top buyers bought 1.0 K units and the top sellers sold 800 on the day. The gap "
            "is only 1.25×, under the 1.5× needed for one side to be in control.");
  // The ratio is the larger side over the smaller, so an empty side makes it infinite. The
  // explanation has a sentence of its own for this and prints no ratio.
  r.topBuyersBuyQty = 0;
  EXPECT_TRUE(std::isinf(r.ratio()));
  EXPECT_EQ(dominanceExplanation(r, "on the day"),
            "The top sellers sold 800 units and no broker bought on the day.");
  // A range that starts and ends on the same day shrinks to one date. Text that is not a range
  // passes through behind "Data: ", surrounding blanks are trimmed, and blank text gives nothing
  // to show.
  EXPECT_EQ(formatBIDataDateRange(std::string("2025-01-05 to 2025-01-05")),
            "Data as of 2025-01-05");
  EXPECT_EQ(formatBIDataDateRange(std::string("2025-01-01 to 2025-01-05 ")),
            "Data: 2025-01-01 to 2025-01-05");
  EXPECT_EQ(formatBIDataDateRange(std::string("last 7 days")), "Data: last 7 days");
  EXPECT_EQ(formatBIDataDateRange(std::string("  ")), std::nullopt);
}

TEST(FloorSheet, ReplyBrokersTimesAndTheQuery) {
  const auto result = parseFloorSheetResponse(nlohmann::json::parse(R"({
    "content": [
      {"symbol": "NABIL", "quantity": "100", "rate": "abc", "amount": 51050,
       "buyerBroker": null, "buyerMemberId": 58,
       "sellerBroker": {"id": 21}, "sellerMemberId": 99,
       "timestamp": "2024-05-02T05:18:07Z", "iconUrl": "https://cdn.example/NABIL.png"},
      {"symbol": "NABIL", "timestamp": "noon", "iconUrl": null},
      {"symbol": "NABIL", "timestamp": "2024-05-02T14:59:00+05:45"},
      {"symbol": "NABIL", "timestamp": "2024-05-02T18:30:00Z"},
      {"symbol": "NABIL", "timestamp": "2024-05-02T11:00:00"}],
    "summary": {"totalAmount": "1000.5", "totalQuantity": 10, "totalTrades": 2}})"));
  ASSERT_EQ(result.items.size(), 5u);
  const auto& a = result.items[0];
  EXPECT_EQ(a.quantity, 100);
  EXPECT_EQ(a.rate, 0);
  // A null broker falls back to the member id, here 58. When the broker object has an id it wins
  // over the member id, so the seller is 21 and not 99.
  EXPECT_EQ(a.buyerBroker, (BrokerInfo{"58", ""}));
  EXPECT_EQ(a.sellerBroker, (BrokerInfo{"21", ""}));
  EXPECT_EQ(a.tradeTime, "11:03:07");
  EXPECT_EQ(a.businessDate, "2024-05-02");
  EXPECT_EQ(a.iconUrl, "https://cdn.example/NABIL.png");
  EXPECT_FALSE(result.items[1].iconUrl);  // null
  EXPECT_FALSE(result.items[2].iconUrl);  // not sent
  EXPECT_FALSE(result.items[1].buyerBroker);
  // A stamp that cannot be read is shown as it came, but it yields no business date.
  EXPECT_EQ(result.items[1].tradeTime, "noon");
  EXPECT_FALSE(result.items[1].businessDate);
  // Trade times are the exchange's (Nepal) clock, with or without a zone.
  EXPECT_EQ(result.items[2].tradeTime, "14:59:00");
  // 18:30 UTC plus 5:45 passes midnight, so the business date moves on to 3 May together with the
  // time.
  EXPECT_EQ(result.items[3].tradeTime, "00:15:00");
  EXPECT_EQ(result.items[3].businessDate, "2024-05-03");
  EXPECT_EQ(result.items[4].tradeTime, "11:00:00");
  EXPECT_DOUBLE_EQ(result.summary.totalAmount, 1000.5);
  // The reply has no pagination block, so the defaults stand and no further page is expected.
  EXPECT_EQ(result.pagination, FloorSheetPagination{});  // page 1 of 1, size 100

  // Empty and absent filters are both left out of the query. The sort field goes out under its
  // wire name, buyerMemberId for buyer, and the flag true means descending.
  const auto query = floorSheetQuery(3, "NABIL", {"", std::nullopt, "2024-05-02"},
                                     FloorSheetSort{FloorSheetSortField::buyer, true});
  EXPECT_EQ(query, (QueryParameters{{"page", "3"},
                                    {"size", "100"},
                                    {"symbol", "NABIL"},
                                    {"date", "2024-05-02"},
                                    {"sortBy", "buyerMemberId"},
                                    {"sortOrder", "desc"}}));
}

// A figure on the row wins even when it is 0, so the detail's 12.5 does not replace the row's
// price-earnings ratio. An empty sector name, by contrast, counts as a gap and is filled.
TEST(CompareFacts, RowFiguresComeFirstAndTheDetailFillsTheGaps) {
  StockModel stock;
  stock.peRatio = 0;
  stock.sectorName = "";
  CompareDetailFigures detail;
  detail.peRatio = 12.5;
  detail.sector = "Hydro Power";
  detail.marketCapitalization = 5e9;
  detail.totalListedShares = 1e6;
  const CompareFacts both(stock, detail);
  EXPECT_EQ(both.peRatio(), 0);
  EXPECT_EQ(both.sector(), "Hydro Power");
  EXPECT_EQ(both.marketCap(), 5e9);
  // The detail's one listed-shares figure fills both the listed and the outstanding shares when
  // the row has neither.
  EXPECT_EQ(both.listedShares(), 1e6);
  EXPECT_EQ(both.sharesOutstanding(), 1e6);
  EXPECT_EQ(CompareFacts(stock, std::nullopt).marketCap(), std::nullopt);
  // Without a row or a detail each getter must still answer with no value, so the default object
  // can be asked freely.
  const CompareFacts empty;
  EXPECT_EQ(empty.eps(), std::nullopt);
  EXPECT_EQ(empty.listingDate(), std::nullopt);
}

TEST(BrokerShare, LabelsKeyAndTextCoverTheFirstTenRows) {
  auto entry = [](std::string name, std::string number, std::int64_t qty, double amount) {
    BrokerStockEntry e;
    e.symbol = std::move(name);
    e.sector = std::move(number);
    e.qty = qty;
    e.amount = amount;
    return e;
  };
  EXPECT_EQ(brokerLabel(entry("", "58", 0, 0)), "Broker 58");
  // A name that merely repeats the number counts as no name. "Broker 58" in the next case is taken
  // as a real name, so the number is put before it again.
  EXPECT_EQ(brokerLabel(entry("58", "58", 0, 0)), "Broker 58");
  EXPECT_EQ(brokerLabel(entry("Broker 58", "58", 0, 0)), "Broker 58 · Broker 58");
  EXPECT_EQ(brokerLabel(entry(" Arun ", "", 0, 0)), "Arun");
  EXPECT_EQ(brokerLabel(entry("", "", 0, 0)), "—");
  EXPECT_EQ(brokerShortLabel(entry("Arun", "58", 0, 0)), "B58");
  // Without a number the short label is the first eight characters of the name, cut without
  // trimming, which leaves the blank at the end.
  EXPECT_EQ(brokerShortLabel(entry("Sunrise Capital", "", 0, 0)), "Sunrise ");

  BrokerShareContent content{BrokerFlow::sell, BrokerRowSubject::broker, "LABB", {}, std::nullopt,
                             "1 Day"};
  // Twelve rows are two more than the share covers. Each quantity is a thousand times the row's
  // number, so a row can be recognised in the key and in the text, and the amounts of 0 are
  // printed as "Rs N/A".
  for (int i = 1; i <= 12; ++i) {
    content.rows.push_back(entry("B" + std::to_string(i), std::to_string(i), i * 1000, 0));
  }
  EXPECT_EQ(brokerShareTitle(content), "Top Sellers · LABB");
  const std::string key = brokerShareCacheKey(content);
  // rfind with position 0 finds a match at the start alone, so this checks a prefix. The key holds
  // the rows' names and quantities beside the symbol and period, so new figures lead to a new key.
  EXPECT_EQ(key.rfind("broker|broker|sell|LABB|1 Day|0|B1:1000,B2:2000,", 0), 0u);
  EXPECT_NE(key.find("B10:10000"), std::string::npos);
  // The colon matters in the search, as it ends the name. Rows after the tenth are not part of the
  // shared content and stay out of the key as well.
  EXPECT_EQ(key.find("B11:"), std::string::npos);
  const std::string text = brokerShareSummary(content, "https://example.app");
  EXPECT_NE(text.find("\n10. Broker 10 · B10  10,000  Rs N/A"), std::string::npos);
  EXPECT_EQ(text.find("\n11. "), std::string::npos);
  EXPECT_EQ(text.find("Data as of"), std::string::npos);
  EXPECT_NE(text.find("\n\nNEPSE broker insights on Veltaro 👉 https://example.app"),
            std::string::npos);
  // The same flow is worded by what the rows are: brokers are "Sellers", stocks are "Sells".
  content.subject = BrokerRowSubject::stock;
  EXPECT_EQ(brokerShareTitle(content), "Top Sells · LABB");
}

TEST(AccDistTable, CellsAndSortFollowTheSide) {
  const AccDistEntry dist{"LABB", "10", "Ten", 100, 50000, 1600, 900000, ""};
  // The net is bought less sold, 100 - 1,600 = -1,500. The minus comes from the cell, because
  // accDistQty drops the sign.
  EXPECT_EQ(accDistCell(AccDistSide::distribution, AccDistColumn::netQty, dist), "-1.50K");
  // The percentage is the net over the side's own quantity, 1,500 / 1,600 = 93.75 %, and the
  // average rate likewise uses the sold figures, 900,000 / 1,600 = 562.50.
  EXPECT_EQ(accDistCell(AccDistSide::distribution, AccDistColumn::percent, dist), "93.75 %");
  EXPECT_EQ(accDistCell(AccDistSide::distribution, AccDistColumn::avgRate, dist), "562.50");
  const AccDistEntry acc{"LABB", "9", "Nine", 500, 0, 0, 0, ""};
  EXPECT_EQ(accDistCell(AccDistSide::accumulation, AccDistColumn::percent, acc), "100.00 %");
  const AccDistEntry none{"LABB", "8", "", 0, 0, 0, 0, ""};
  // Nothing was bought, so the average is written as zero instead of dividing by a quantity of 0.
  EXPECT_EQ(accDistCell(AccDistSide::accumulation, AccDistColumn::avgRate, none), "0.00");
  // Accumulation keeps the rows with a positive net. The seller at -1,500 and the row with no
  // trades both drop out.
  EXPECT_EQ(accDistRows(AccDistSide::accumulation, {dist, acc, none}), std::vector{acc});
  // Broker numbers sort as text: 10 before 9.
  const auto byBroker = sortedAccDistRows(AccDistSide::accumulation, {acc, dist},
                                          AccDistColumn::broker, AccDistSortOrder::ascending);
  EXPECT_EQ(byBroker[0].brokerId, "10");
  const auto bySize =
      sortedAccDistRows(AccDistSide::distribution, {acc, dist}, AccDistColumn::netQty,
                        firstSortOrder(AccDistColumn::netQty));
  EXPECT_EQ(bySize[0].brokerId, "10");  // 1,500 away from even before 500
  // A name column starts in ascending order, while the net quantity above starts with the largest
  // first.
  EXPECT_EQ(firstSortOrder(AccDistColumn::brokerName), AccDistSortOrder::ascending);
}

}  // namespace
}  // namespace veltaro
