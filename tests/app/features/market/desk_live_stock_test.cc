/*
 * Checks the helpers behind a single stock's live view: finding it in a list, naming it, listing
 * its key figures and preparing a price alert. They are plain functions on StockModel values, and
 * each test sets just the fields it needs.
 */
#include "app/features/market/notifiers/desk_live_stock.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

StockModel stock(std::string symbol, std::string company, std::string security) {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.securityName = std::move(security);
  return s;
}

TEST(DeskLiveStockTest, FindsTheSymbolIgnoringCase) {
  const std::vector<StockModel> list = {stock("NABIL", "Nabil Bank", ""),
                                        stock("nica", "", "NIC Asia Bank Ltd.")};
  ASSERT_TRUE(deskFindLiveStock(list, "nabil"));
  EXPECT_EQ(deskFindLiveStock(list, "nabil")->symbol, "NABIL");
  EXPECT_EQ(deskFindLiveStock(list, "NICA")->symbol, "nica");
  // The whole symbol must match; a leading part is not enough. A match comes back with the symbol
  // spelt as in the list.
  EXPECT_FALSE(deskFindLiveStock(list, "NAB"));
  EXPECT_EQ(deskStockDisplayName(list[0]), "Nabil Bank");
  EXPECT_EQ(deskStockDisplayName(list[1]), "NIC Asia Bank Ltd.");
  EXPECT_EQ(deskStockDisplayName(std::nullopt), "");
}

TEST(DeskLiveStockTest, KeyFiguresAndYearRange) {
  StockModel s = stock("NABIL", "Nabil Bank", "");
  s.openPrice = 500;
  s.totalTradeQuantity = 1234567;
  s.totalTradeValue = 2.5e8;
  auto kv = deskStockKeyValues(s);
  ASSERT_EQ(kv.size(), 6u);
  EXPECT_EQ(kv[0], (std::pair<std::string, std::string>{"Open", "500.00"}));
  // Digits are grouped the South Asian way, the last three and then pairs. The value is shown in
  // crores of ten million, so 2.5e8 is 25.00 Cr.
  EXPECT_EQ(kv[4].second, "12,34,567");
  EXPECT_EQ(kv[5].second, "Rs 25.00 Cr");
  s.totalTrades = 4321;
  kv = deskStockKeyValues(s);
  // The Trades line is present only once a trade count is set.
  ASSERT_EQ(kv.size(), 7u);
  EXPECT_EQ(kv[6], (std::pair<std::string, std::string>{"Trades", "4,321"}));

  EXPECT_FALSE(deskShowsYearRange(s));
  s.fiftyTwoWeekHigh = 600;
  s.fiftyTwoWeekLow = 600;
  // A high equal to the low spans nothing, so no range is shown, just as when neither is set.
  EXPECT_FALSE(deskShowsYearRange(s));
  s.fiftyTwoWeekLow = 400;
  EXPECT_TRUE(deskShowsYearRange(s));
}

TEST(DeskLiveStockTest, PriceAlertSuggestionAndPlaceholder) {
  // The single suggestion lies 5 % above the price: 200 gives 210 and 418 gives 438.9. A price of
  // 0 gives none.
  EXPECT_EQ(deskPriceAlertSuggestions(200), std::vector<double>{210});
  EXPECT_EQ(deskPriceAlertSuggestions(418), std::vector<double>{438.9});
  EXPECT_TRUE(deskPriceAlertSuggestions(0).empty());
  const StockModel p = deskPriceAlertStock("", "NABIL", 512.5);
  // With no name given, the symbol stands in for it.
  EXPECT_EQ(p.securityName, "NABIL");
  EXPECT_EQ(p.ltp, 512.5);
  EXPECT_EQ(p.openPrice, 0);
  EXPECT_EQ(deskPriceAlertStock("Nabil Bank", "NABIL", 0).securityName, "Nabil Bank");
}

}  // namespace
}  // namespace veltaro
