// One day of bulk deals: paging up to the cap, the day's figures with and without the server's
// totals, the stock and broker rollups, the verdicts and the cards' texts.
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/repositories/broker_side_reads.h"
#include "app/features/brokers/repositories/bulk_transactions_repository.h"
#include "app/features/bulk_deals/models/bulk_card_texts.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Checks a day of bulk deals from two sides. The BulkDayTest cases load bulkDayProvider through a
// paged repository that answers at once, then compare the requests it recorded with the BulkDay
// that came out. The BulkDayFigures cases skip loading and hand small lists of deals straight to
// the summary, rollup and text functions. The repository's settings must be in place before load()
// is called, since the whole day is fetched from there.
BulkTransactionModel deal(const std::string& symbol, double amount, const std::string& buyer,
                          const std::string& seller, double rate = 0, std::int64_t qty = 0) {
  BulkTransactionModel d;
  d.symbol = symbol;
  d.amount = amount;
  d.buyerBrokerId = buyer;
  d.sellerBrokerId = seller;
  d.rate = rate;
  d.quantity = qty;
  return d;
}

// Serves full pages of 200 deals, each answered inside the call, and records what was asked for.
class PagedBulk : public BulkTransactionsRepository {
 public:
  PagedBulk() : BulkTransactionsRepository(nullptr) {}
  int totalPages = 1;
  // Pages count from 1, so 0 makes no page fail.
  int failPage = 0;
  bool growing = false;  // later pages carry totals that grew as deals traded
  std::vector<std::pair<std::int64_t, std::string>> asked;  // page, date
  void fetchBulkTransactions(std::int64_t page, std::int64_t size, const std::string& symbol,
                             const std::string& date, LifetimeToken,
                             std::function<void(Outcome<BulkTransactionsResult>)> done) override {
    EXPECT_EQ(size, 200);
    EXPECT_EQ(symbol, "");
    // Recorded before the failure check, so a failed request counts as asked too.
    asked.emplace_back(page, date);
    if (page == failPage) {
      done(Outcome<BulkTransactionsResult>::failure(
          std::make_exception_ptr(StockBrokerDataError("Bulk transactions fetch failed"))));
      return;
    }
    BulkTransactionsResult r;
    // Each page has a stock of its own, worth 200 × 10 = 2,000, which makes a page's share of the
    // day easy to work out.
    for (int i = 0; i < 200; ++i) r.items.push_back(deal("S" + std::to_string(page), 10, "1", "2"));
    r.currentPage = page;
    r.totalPages = totalPages;
    if (page == 1) {
      // Only page 1 names the day; later requests must carry this date back.
      r.date = "2025-12-15";
      // A one-page day counts its 200 deals exactly. A longer one claims 2,345, more than ten
      // pages of 200 can hold.
      r.totals = BulkDayTotals{1e9, 5000000, totalPages == 1 ? 200 : 2345};
    } else if (growing) {
      // Ten more deals were made since the page before.
      r.totals = BulkDayTotals{1e9, 5000000, 200 * totalPages - 10 * (totalPages - page)};
    }
    done(Outcome<BulkTransactionsResult>::success(std::move(r)));
  }
};

class BulkDayTest : public ::testing::Test {
 protected:
  std::shared_ptr<PagedBulk> repo = std::make_shared<PagedBulk>();
  ProviderContainer container{{bulkTransactionsRepositoryProvider.overrideWithValue(
      std::shared_ptr<BulkTransactionsRepository>(repo))}};
  // Listening starts the load, and the main loop turns until it has ended. The subscription then
  // moves into held_, so the provider stays watched while the test uses the returned reference.
  const AsyncValue<BulkDay>& load() {
    auto sub = container.listen(bulkDayProvider, [](const auto&) {});
    test::pumpUntil([&] { return !container.read(bulkDayProvider).isLoading(); });
    held_ = std::move(sub);
    return container.read(bulkDayProvider);
  }
  // Declared after the container, so it is released before the container is destroyed.
  ProviderSubscription held_;
};

TEST_F(BulkDayTest, OnePageDayMakesOneRequest) {
  const auto& day = load();
  ASSERT_TRUE(day.value());
  // The exact list shows that no second page was asked for.
  EXPECT_EQ(repo->asked, (std::vector<std::pair<std::int64_t, std::string>>{{1, ""}}));
  EXPECT_EQ(day.value()->date, "2025-12-15");
  EXPECT_FALSE(day.value()->capped());
}

TEST_F(BulkDayTest, ALargeDayStopsAtTenPagesOfTheServersDay) {
  repo->totalPages = 12;
  const auto& day = load();
  ASSERT_TRUE(day.value());
  ASSERT_EQ(repo->asked.size(), 10u);
  // The tenth request carries the date that page 1's reply gave.
  EXPECT_EQ(repo->asked[9], (std::pair<std::int64_t, std::string>{10, "2025-12-15"}));
  const BulkDay& d = *day.value();
  EXPECT_EQ(d.deals.size(), 2000u);
  // The count is page 1's: without growing, later pages bring no totals, and that must not wipe
  // the ones already held.
  EXPECT_EQ(d.summary.dealCount, 2345);
  EXPECT_DOUBLE_EQ(d.summary.totalAmount, 1e9);
  EXPECT_TRUE(d.capped());
  EXPECT_EQ(d.dealsHeading(), "first 2,000 of 2,345 deals");
  // Sums the loaded deals, 2,000 × 10, not the server's 1e9. Shares are taken of this figure:
  // 2,000 of 20,000 is 10%.
  EXPECT_DOUBLE_EQ(d.loadedAmount(), 20000);
  EXPECT_EQ(shareOfTotalText(d.stocks[0].amount, d.loadedAmount()), "10%");
}

// Deals trade while the pages load: the summary counts as the newest page does, so it agrees with
// the list it sits over.
TEST_F(BulkDayTest, TheSummaryFollowsTheNewestPagesTotals) {
  repo->totalPages = 3;
  // The pages now report 2,345, then 600 - 10 = 590, then 600.
  repo->growing = true;
  const auto& day = load();
  ASSERT_TRUE(day.value());
  const BulkDay& d = *day.value();
  EXPECT_EQ(d.deals.size(), 600u);
  EXPECT_EQ(d.summary.dealCount, 600);
  // 600 loaded against 600 counted. Had page 1's 2,345 stayed, the day would wrongly read as
  // capped.
  EXPECT_FALSE(d.capped());
  EXPECT_EQ(d.dealsHeading(), "600 DEALS");
}

TEST_F(BulkDayTest, AFailedPageFailsTheWholeDay) {
  repo->totalPages = 3;
  repo->failPage = 2;
  const auto& day = load();
  EXPECT_TRUE(day.hasError());
  // Loading stops at the failure: page 3 is not asked for, and page 1's deals are not shown as a
  // partial day.
  EXPECT_EQ(repo->asked.size(), 2u);
}

TEST(BulkDayFigures, SummaryMedianBiggestAndTotals) {
  const std::vector<BulkTransactionModel> deals = {deal("A", 1, "", ""), deal("B", 10, "", ""),
                                                   deal("A", 3, "", ""), deal("", 10, "", "")};
  const auto loaded = BulkDaySummary::of(deals);
  // Sorted, the amounts are 1, 3, 10, 10, so the median is (3 + 10) / 2. The deal without a symbol
  // counts as well.
  EXPECT_DOUBLE_EQ(loaded.medianAmount, 6.5);
  EXPECT_EQ(loaded.dealCount, 4);
  EXPECT_DOUBLE_EQ(loaded.totalAmount, 24);
  ASSERT_TRUE(loaded.biggest);
  EXPECT_EQ(loaded.biggest->symbol, "B");  // the earlier of the two largest
  // The server's totals are amount, quantity and count, in that order, and replace the sums made
  // from the list.
  const auto server = BulkDaySummary::of(deals, BulkDayTotals{99, 7, 40});
  EXPECT_EQ(server.dealCount, 40);
  EXPECT_DOUBLE_EQ(server.totalAmount, 99);
  EXPECT_EQ(server.totalQuantity, 7);
  EXPECT_DOUBLE_EQ(BulkDaySummary::of({deal("A", 1, "", ""), deal("A", 2, "", ""),
                                       deal("A", 3, "", ""), deal("A", 10, "", "")})
                       .medianAmount,
                   2.5);
  // A day of one deal: neither "Biggest" nor a size hint.
  const auto one = deal("A", 500, "", "");
  EXPECT_TRUE(bulkDealHints(one, 0, std::nullopt, BulkDaySummary::of({one})).empty());
}

TEST(BulkDayFigures, RollupsOfStocksAndBrokers) {
  // One broker on both sides, and no rate: this deal feeds both the broker's buys and its sells.
  auto same = deal("NABIL", 300, "58", "58", 0, 10);
  same.buyerBrokerName = "Fifty Eight Securities";
  const std::vector<BulkTransactionModel> deals = {same, deal("HDL", 100, "58", "7", 0, 1),
                                                   deal("NABIL", 50, "", "9", 0, 1)};
  const auto stocks = BulkStockRollup::of(deals);
  ASSERT_EQ(stocks.size(), 2u);
  EXPECT_EQ(stocks[0].symbol, "NABIL");
  // With every rate 0, the low stays at infinity and the high at 0. That pair means no price was
  // seen, and the range line is left out.
  EXPECT_TRUE(std::isinf(stocks[0].minPrice));
  EXPECT_EQ(stocks[0].maxPrice, 0);
  EXPECT_FALSE(bulkPriceRangeLine(stocks[0]));
  const auto brokers = BulkBrokerRollup::of(deals);
  // Brokers 58, 7 and 9; the third deal's missing buyer makes no entry.
  ASSERT_EQ(brokers.size(), 3u);
  const BulkBrokerRollup& b58 = brokers[0];
  EXPECT_EQ(b58.brokerId, "58");
  EXPECT_EQ(b58.brokerName, "Fifty Eight Securities");
  // Buys are 300 + 100 and sells 300. The deal with itself counts once on each side, hence "3
  // deals" from two real ones.
  EXPECT_EQ(b58.buyDeals, 2);
  EXPECT_EQ(b58.sellDeals, 1);
  EXPECT_DOUBLE_EQ(b58.buyAmount, 400);
  EXPECT_DOUBLE_EQ(b58.sellAmount, 300);
  EXPECT_EQ(b58.symbols, (std::vector<std::string>{"NABIL", "HDL"}));
  EXPECT_EQ(bulkDealCountText(b58), "3 deals in 2 stocks");
  EXPECT_EQ(bulkDealCountText(brokers[2]), "1 deal in 1 stock");
  EXPECT_EQ(bulkDealHints(same, 0, std::nullopt, BulkDaySummary::of(deals)).back().text,
            "Same broker bought and sold");
}

TEST(BulkDayFigures, VerdictsAndCardTexts) {
  // The pair 100/111 fixes what the colour's 10 % is measured against: a gap of 11 is 11% of 100
  // but only 9.9% of 111.
  struct Case {
    double buy, sell;
    const char* verdict;
    BulkTone tone;
  } cases[] = {
      {100, 0, "Only bought in bulk", BulkTone::good},
      {0, 100, "Only sold in bulk", BulkTone::bad},
      {105, 100, "Bought and sold about the same", BulkTone::neutral},
      // About the same by ratio, yet coloured as selling: the colour has its own 10 % rule.
      {100, 111, "Bought and sold about the same", BulkTone::bad},
      {100, 105, "Bought and sold about the same", BulkTone::neutral},
      {250, 100, "Bought 2.5x more than it sold", BulkTone::good},
      {100, 150, "Sold 1.5x more than it bought", BulkTone::bad},
      {100, 1500, "Sold 15x more than it bought", BulkTone::bad},
  };
  for (const auto& c : cases) {
    BulkBrokerRollup r{.brokerId = "1", .buyAmount = c.buy, .sellAmount = c.sell};
    EXPECT_EQ(bulkVerdictChip(r), (BulkToneText{c.verdict, c.tone})) << c.buy << "/" << c.sell;
  }
  BulkBrokerRollup sold{.buyAmount = 100, .sellAmount = 105};
  // The net label has no such tolerance: selling 5 more is already "bad", while the chip calls
  // 100/105 neutral.
  EXPECT_EQ(bulkNetLabel(sold), (BulkToneText{"Net sold", BulkTone::bad}));
  BulkBrokerRollup even{.buyAmount = 0, .sellAmount = 0};
  // A net of exactly zero takes the "bought" wording with a neutral tone.
  EXPECT_EQ(bulkNetLabel(even), (BulkToneText{"Net bought", BulkTone::neutral}));

  EXPECT_EQ(shareOfTotalText(5, 1000), "Under 1%");
  // Zero is told apart from a small share, and a zero total gives "0%" instead of a division by
  // zero.
  EXPECT_EQ(shareOfTotalText(0, 1000), "0%");
  EXPECT_EQ(shareOfTotalText(10, 0), "0%");
  // 12.5% rounds up.
  EXPECT_EQ(shareOfTotalText(125, 1000), "13%");
  EXPECT_EQ(bulkRate(1234.5), "Rs 1,234.50");
  EXPECT_EQ(bulkDayPill(std::string("2025-12-15")), "Dec 15");
  // Text that is not a date gives no pill.
  EXPECT_FALSE(bulkDayPill(std::string("yesterday")));

  BulkStockRollup stock{.symbol = "A", .amount = 1120, .quantity = 10, .deals = 2};
  stock.minPrice = 100;
  stock.maxPrice = 124;
  EXPECT_EQ(bulkPriceRangeLine(stock), "Deals ranged from Rs 100.00 to Rs 124.00");
  // The average is 1,120 / 10 = 112, which is 12% above 100.
  EXPECT_EQ(bulkAverageChip(stock, 100),
            (BulkToneText{"Avg 12.0% above today's price", BulkTone::good}));
  // 112 against 112.2 is about 0.2% below, close enough to read as today's price.
  EXPECT_EQ(bulkAverageChip(stock, 112.2),
            (BulkToneText{"Avg at today's price", BulkTone::neutral}));
  EXPECT_FALSE(bulkAverageChip(stock, std::nullopt));
  // A price of zero is treated like a missing one, as no percentage can be taken of it.
  EXPECT_FALSE(bulkAverageChip(stock, 0.0));
}

}  // namespace
}  // namespace veltaro
