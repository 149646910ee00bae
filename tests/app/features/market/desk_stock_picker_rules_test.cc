// The desktop stock picker's rules: the name shown for a stock, the stocks a query finds, and
// the keys' highlight and scroll.
#include "app/features/market/utils/desk_stock_picker_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

StockModel stock(std::string symbol, std::string company = "", std::string security = "") {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.securityName = std::move(security);
  return s;
}

std::vector<std::string> symbols(const std::vector<StockModel>& list) {
  std::vector<std::string> out;
  for (const StockModel& s : list) out.push_back(s.symbol);
  return out;
}

TEST(DeskStockPickerRules, DisplayName) {
  EXPECT_EQ(deskStockDisplayName(stock("A", "Co", " Sec ")), "Sec");
  EXPECT_EQ(deskStockDisplayName(stock("A", " Co ", "")), "Co");
  EXPECT_EQ(deskStockDisplayName(stock("A", "", "")), "A");
  // Blanks only are not empty: trimmed, they leave nothing.
  EXPECT_EQ(deskStockDisplayName(stock("A", "Co", "  ")), "");
}

TEST(DeskStockPickerRules, PickerListsPrefixesFirstThenContainsInListOrder) {
  const std::vector<StockModel> list{stock("SNBL"),      stock("NBLD"), stock("XYZ", "nb bank"),
                                     stock("NB"),        stock("NBBL"), stock("ZZZ", "", "Anb Co"),
                                     stock("OTHER", "x")};
  EXPECT_EQ(symbols(deskStockPickerFilter(list, " Nb ")),
            (std::vector<std::string>{"NB", "NBBL", "NBLD", "SNBL", "XYZ", "ZZZ"}));
  // An empty query lists every stock by symbol.
  EXPECT_EQ(symbols(deskStockPickerFilter(list, "")),
            (std::vector<std::string>{"NB", "NBBL", "NBLD", "OTHER", "SNBL", "XYZ", "ZZZ"}));
  EXPECT_TRUE(deskStockPickerFilter(list, "qq").empty());
}

TEST(DeskStockPickerRules, PickerKeysAndReveal) {
  EXPECT_EQ(deskPickerMove(0, -1, 5), 0);
  EXPECT_EQ(deskPickerMove(4, 1, 5), 4);
  EXPECT_EQ(deskPickerMove(2, 1, 5), 3);
  EXPECT_EQ(deskPickerMove(3, 1, 0), 0);
  // Rows 48 high in a 200-high view: above jumps to the top, below to the bottom, in view stays.
  EXPECT_EQ(deskRevealOffset(1, 48, 100, 200, 1000), 48);
  EXPECT_EQ(deskRevealOffset(6, 48, 0, 200, 1000), 6 * 48 + 48 - 200);
  EXPECT_EQ(deskRevealOffset(2, 48, 0, 200, 1000), 0);
  EXPECT_EQ(deskRevealOffset(20, 48, 0, 200, 500), 500);
}

}  // namespace
}  // namespace veltaro
