// The phone top lists and highest dividends over a stock list the test sets: the sector picker
// shared by the lists, the empty texts and a live update that keeps the user's sort.

#include "app/features/desk_market/pages/market_list_pages.h"

#include <gtest/gtest.h>

#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel stock(const std::string& symbol, const std::string& sector, double changePct,
                 std::optional<double> dividend = std::nullopt) {
  StockModel s;
  s.symbol = symbol;
  s.sectorName = sector;
  s.ltp = 100;
  s.change = changePct;
  s.changePercent = changePct;
  s.dividendPercent = dividend;
  s.totalTradeQuantity = 1000;
  return s;
}

std::vector<StockModel> market() {
  return {stock("NABIL", "Banking", 2.5, 12), stock("NICA", "Banking", -1.5),
          stock("UPPER", "Hydro Power", 4, 5), stock("FLAT", "Hydro Power", 0)};
}

TEST(TopListPageTest, SectorChoiceHoldsAcrossListsAndEmptyTextsNameIt) {
  test::UiTester t({.width = 420, .height = 800, .dark = true});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<TopListPage>(TopListKind::gainers),
              {stockProvider.overrideWith(test::hand(stocks, market()))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER") && t.hasText("NABIL"); }));
  EXPECT_FALSE(t.hasText("NICA"));
  EXPECT_FALSE(t.hasText("FLAT"));  // a change of exactly 0 is no gain
  t.screenshot("top_gainers_420_dark");

  // The picker is a compact drop-down: as wide as its longest sector, whichever is shown.
  t.settle();
  const int pickerWidth = t.find("top-list-sector")->get_allocated_width();
  EXPECT_LT(pickerWidth, 200);

  t.container().notifier(topTradersSectorFilterProvider).set("Banking");
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("UPPER"); }));
  EXPECT_TRUE(t.hasText("NABIL"));
  t.settle();
  EXPECT_EQ(t.find("top-list-sector")->get_allocated_width(), pickerWidth);
  auto* label = t.findText("Banking");
  ASSERT_NE(label, nullptr);
  int longest = 0, h = 0;
  label->create_pango_layout("Hydro Power")->get_pixel_size(longest, h);
  EXPECT_GE(label->get_allocated_width(), longest);

  // The losers page opened next shows the same sector.
  t.host()->push(std::make_unique<TopListPage>(TopListKind::losers));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Losers") && t.hasText("NICA"); }));
  t.container().notifier(topTradersSectorFilterProvider).set("Hydro Power");
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("No top losers data available for Hydro Power"); }));

  // A sector the list no longer has: the picker reads "All", the list stays filtered.
  t.container().notifier(topTradersSectorFilterProvider).set("Finance");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No top losers data available for Finance"); }));
  EXPECT_TRUE(t.hasText("All"));
}

TEST(TopListPageTest, ALiveUpdateKeepsTheUsersSort) {
  test::UiTester t({.width = 420, .height = 800, .dark = false});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<TopListPage>(TopListKind::volume),
              {stockProvider.overrideWith(test::hand(stocks, market()))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  ASSERT_TRUE(t.tap("SYM"));
  auto firstSymbol = [&] {
    std::string first;
    for (const auto& text : t.texts()) {
      for (const char* s : {"FLAT", "NABIL", "NICA", "UPPER", "ADBL"}) {
        if (first.empty() && text == s) first = text;
      }
    }
    return first;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return firstSymbol() == "FLAT"; }));
  auto next = market();
  next.push_back(stock("ADBL", "Banking", 1));
  next.back().totalTradeQuantity = 150000;
  stocks->show(next);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1.50L"); }));
  EXPECT_EQ(firstSymbol(), "ADBL");  // still by symbol, not back to quantity
}

TEST(HighestDividendPageTest, ListsOnlyPositiveDividendsHighestFirst) {
  test::UiTester t({.width = 420, .height = 800, .dark = true});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<HighestDividendPage>(),
              {stockProvider.overrideWith(test::hand(stocks, market()))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("12.00%"); }));
  EXPECT_TRUE(t.hasText("5.00%"));
  EXPECT_FALSE(t.hasText("NICA"));
  stocks->show({stock("NICA", "Banking", 1)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No dividend data"); }));
}

}  // namespace
}  // namespace veltaro
