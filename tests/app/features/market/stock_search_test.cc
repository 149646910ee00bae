/*
 * Checks the stock search's filter and display texts, then how discover cards are chosen from a
 * count and a seed, and the log of cards already reported. The helpers flatten results to symbols
 * or titles, so one comparison covers both which items came back and their order.
 */
#include "app/features/market/utils/stock_search.h"

#include <gtest/gtest.h>

#include "app/features/market/utils/discover_cards.h"

namespace veltaro {
namespace {

StockModel stock(const char* symbol, const char* company, const char* security) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = company;
  s.securityName = security;
  return s;
}

// Puts a space after every symbol, the last one too, so expected strings end in a space and an
// empty list gives an empty string.
std::string symbols(const std::vector<StockModel>& list) {
  std::string out;
  for (const auto& s : list) out += s.symbol + " ";
  return out;
}

TEST(StockSearchTest, SubstringMatchInListOrder) {
  const std::vector<StockModel> stocks = {
      stock("NABIL", "Nabil Bank", ""), stock("SCB", "", "Standard Chartered"),
      stock("NICA", "NIC Asia Bank", ""), stock("HDL", "Himalayan Distillery", "Unic Spirits"),
      stock("ADBL", "Agricultural Bank", "")};
  // HDL is found only through its security name, "Unic Spirits"; neither its symbol nor its
  // company name holds "nic". Letter case is ignored both ways.
  EXPECT_EQ(symbols(filterStocks(stocks, "nic")), "NICA HDL ");
  EXPECT_EQ(symbols(filterStocks(stocks, "BANK")), "NABIL NICA ADBL ");
  EXPECT_EQ(filterStocks(stocks, "").size(), stocks.size());
  EXPECT_TRUE(filterStocks(stocks, "zzz").empty());
}

TEST(StockSearchTest, TitlesAndTexts) {
  EXPECT_EQ(stockTitle(stock("ABC", "", "")), "ABC");
  EXPECT_EQ(stockTitle(stock("ABC", "Abc Company", "")), "ABC - Abc Company");
  // The security name wins over the company name when both are set.
  EXPECT_EQ(stockTitle(stock("ABC", "Abc Company", "Abc Ltd.")), "ABC - Abc Ltd.");
  EXPECT_EQ(stockCountLine(1), "1 stock found");
  EXPECT_EQ(stockCountLine(12), "12 stocks found");
  EXPECT_EQ(searchPriceText(1234.5), "1,234.50");
  EXPECT_EQ(searchChangeText(0), "+0.00");
  EXPECT_EQ(searchChangeText(-1234.5), "-1,234.50");
  EXPECT_EQ(searchChangePercentText(2.345), "+2.35%");
  EXPECT_EQ(changeTone(0), ChangeTone::neutral);
  EXPECT_EQ(searchHint(true), "Search stocks or services");
}

std::vector<std::string> titles(const std::vector<DiscoverCard>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(c.title);
  return out;
}

TEST(DiscoverCardsTest, Examples) {
  EXPECT_EQ(titles(discoverCardsFor(8, 0)),
            (std::vector<std::string>{"Broker Dominance", "Broker Activity", "RSI Filter",
                                      "Accumulation Distribution", "Price & Volume",
                                      "Trending Stocks", "Support & Resistance", "Broker Focus"}));
  // The lead is number 10 mod 7 = 3, as for seed 3 below. The cards after it start further along
  // the pool than with seed 0 and wrap round to Broker Dominance.
  EXPECT_EQ(titles(discoverCardsFor(8, 10)),
            (std::vector<std::string>{"Support & Resistance", "Top Brokers", "Fundamental Scanner",
                                      "Broker Dominance", "Broker Activity", "RSI Filter",
                                      "Accumulation Distribution", "Price & Volume"}));
  // A negative seed has to be brought into range first: in C++ -10 % 7 is -3, which is no index.
  EXPECT_EQ(discoverCardsFor(8, -10), discoverCardsFor(8, 10));

  const auto all = discoverCardsFor(12, 3);
  EXPECT_EQ(all.size(), 12u);
  EXPECT_STREQ(all.front().title, "Support & Resistance");  // lead 3 mod 7
  const auto one = discoverCardsFor(1, 5);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one.front().lead);

  // Cards without their tool never enter the pool.
  const auto some = discoverCardsFor(12, 0, [](const DiscoverCard& c) { return !c.lead; });
  // Seven of the twelve cards are leads, so five are left and the result is shorter than the count
  // asked for. With no lead to open the list, an ordinary card comes first.
  EXPECT_EQ(some.size(), 5u);
  EXPECT_STREQ(some.front().title, "Broker Activity");
  EXPECT_TRUE(discoverCardsFor(8, 0, [](const DiscoverCard&) { return false; }).empty());

  // No count means 8; any other is held within 1 to 12.
  EXPECT_EQ(clampDiscoverCardCount(std::nullopt), 8);
  EXPECT_EQ(clampDiscoverCardCount(40), 12);
  EXPECT_EQ(clampDiscoverCardCount(0), 1);
}

TEST(DiscoverCardsTest, EachCardIsReportedOnce) {
  // The log remembers more than the latest title: RSI Filter is still known after Broker Activity
  // came in between.
  DiscoverShownLog log;
  EXPECT_TRUE(log.markShown("RSI Filter"));
  EXPECT_TRUE(log.markShown("Broker Activity"));
  EXPECT_FALSE(log.markShown("RSI Filter"));
}

}  // namespace
}  // namespace veltaro
