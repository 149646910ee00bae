// The phone 52-week tables: formats, each tab's rows and the sector filter.
#include "app/features/market_lists/models/w_high_low_view.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

Nepse52WeekEntry entry(std::string symbol, std::optional<double> ltp, double high, double low,
                       std::optional<double> fromHigh, std::optional<double> fromLow) {
  return {std::move(symbol), "", ltp, high, low, fromHigh, fromLow};
}

TEST(WHighLowView, FormatsAndTabsAndTheSectorFilter) {
  EXPECT_EQ(wHighLowValue(1234.5), "1234.50");
  EXPECT_EQ(wHighLowValue(std::nullopt), "\u2014");
  EXPECT_EQ(wHighLowPercent(-3.2), "-3.20%");
  EXPECT_EQ(wHighLowPercent(4.1), "4.10%");
  EXPECT_EQ(wHighLowPercent(std::nullopt), "\u2014");
  EXPECT_EQ(wHighLowConfig(Nepse52WeekTab::nearLow).headers,
            (std::vector<std::string>{"SYM", "LTP", "52W LOW", "% From Low"}));

  Nepse52WeekResponse r;
  r.entries = {entry("pamc", 500, 500, 300, 0, 66.67),
               entry("NTIN", std::nullopt, 700, 400, -3.2, std::nullopt),
               entry("ZZZ", 410, 900, 410, -54.4, 0)};
  const std::map<std::string, std::string> sectors = {{"PAMC", "Commercial Banks"},
                                                      {"NTIN", "Commercial Banks"}};
  const auto all = wHighLowRows(r, Nepse52WeekTab::all, std::nullopt, sectors);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], (TableRow{"NTIN", "700.00", "\u2014", "400.00"}));
  // A missing price is never at its high or low.
  for (const auto tab : {Nepse52WeekTab::highEqualsLtp, Nepse52WeekTab::lowEqualsLtp}) {
    for (const auto& row : wHighLowRows(r, tab, std::nullopt, sectors)) EXPECT_NE(row[0], "NTIN");
  }
  // One sector: the symbol is looked up upper-cased; a symbol the map lacks drops out.
  const auto banks = wHighLowRows(r, Nepse52WeekTab::all, std::string("Commercial Banks"), sectors);
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0][0], "pamc");
  EXPECT_TRUE(wHighLowRows(r, Nepse52WeekTab::all, std::string("Hydropower"), sectors).empty());
}

}  // namespace
}  // namespace veltaro
