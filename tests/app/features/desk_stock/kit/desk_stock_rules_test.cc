// The desktop stock page's decisions: tab keys, the share bar, the price chart's axis and range
// change, and the overview's panel arithmetic.
#include "app/features/desk_stock/kit/desk_stock_rules.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {
namespace {

// Only the last price varies. The change of 4 and the 0.8 percent are fixed and do not follow ltp,
// so a result of 0.8 shows that the field was read and not worked out from prices.
StockModel stock(double ltp) {
  StockModel s;
  s.symbol = "NABIL";
  s.ltp = ltp;
  s.change = 4;
  s.changePercent = 0.8;
  s.highPrice = 520;
  s.lowPrice = 500;
  s.openPrice = 505;
  s.previousClose = 508;
  s.totalTradeQuantity = 1200;
  s.totalTradeValue = 612000;
  s.totalTrades = 40;
  s.eps = 31.5;
  s.businessDate = "2025-03-12";
  return s;
}

TEST(DeskStockTabs, ControlArrowsStepWithoutWrapping) {
  EXPECT_EQ(deskStockTabLabel(DeskStockTab::depth), "Market depth");
  EXPECT_EQ(deskStockTabLabel(DeskStockTab::news), "News");
  // News is the last tab and overview the first, so a step past either end returns the same tab
  // instead of going round to the other end.
  EXPECT_EQ(deskStockTabStep(DeskStockTab::news, 1), DeskStockTab::news);
  EXPECT_EQ(deskStockTabStep(DeskStockTab::overview, -1), DeskStockTab::overview);
  EXPECT_EQ(deskStockTabStep(DeskStockTab::overview, 1), DeskStockTab::technicals);

  // Rows name just the flags they set. The first row steps while the same key with press or
  // pageOnTop set to false does not, so both of those default to true.
  struct Case {
    DeskStockKey key;
    // nullopt means the key is not a tab shortcut at all, which is different from a step that
    // stays put at the first or last tab.
    std::optional<int> step;
  };
  const Case cases[] = {
      {{.right = true, .control = true}, 1},
      {{.left = true, .control = true}, -1},
      {{.press = false, .right = true, .control = true}, std::nullopt},
      {{.repeat = true, .right = true, .control = true}, std::nullopt},
      {{.right = true}, std::nullopt},
      {{.right = true, .control = true, .shift = true}, std::nullopt},
      {{.left = true, .control = true, .alt = true}, std::nullopt},
      {{.right = true, .control = true, .pageOnTop = false}, std::nullopt},
      {{.left = true, .control = true, .textFocused = true}, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(deskStockTabKeyStep(cases[i].key), cases[i].step) << "case " << i;
  }
}

// A key counts once until it is let go; a lost keyboard lets every key go.
TEST(DeskStockTabs, HeldKeysTellTheRepeatsFromTheFirstPress) {
  DeskHeldKeys held;
  // press() answers whether the key was already down, so the first press gives false and the
  // keyboard's own repeats give true.
  EXPECT_FALSE(held.press(114));
  EXPECT_TRUE(held.press(114));
  EXPECT_TRUE(held.press(114));
  EXPECT_FALSE(held.press(113));  // another key is its own press
  // Letting go of 114 must leave 113 held: 114 then counts as a fresh press, while 113 still reads
  // as a repeat.
  held.release(114);
  EXPECT_FALSE(held.press(114));
  EXPECT_TRUE(held.press(113));
  held.clear();
  EXPECT_FALSE(held.press(113));
  EXPECT_FALSE(held.press(114));
}

TEST(DeskStockHeader, TradableAndWidthBands) {
  StockModel s = stock(1);
  // A blank status counts as tradable, and "Yes" is matched in whatever letter case.
  for (const char* status : {"", "Yes", "YES", "yEs", "Active"}) {
    s.status = status;
    EXPECT_TRUE(deskStockTradable(s)) << status;
  }
  // The text is not trimmed before the match, so "yes " with its trailing space is refused.
  for (const char* status : {"No", "yes ", "Suspended"}) {
    s.status = status;
    EXPECT_FALSE(deskStockTradable(s)) << status;
  }
  // Whole structs are compared, so flags left out here must be false. At 899 compact stays set and
  // narrow is added to it; narrow does not replace it.
  EXPECT_EQ(deskHeaderLayout(1100), (DeskHeaderLayout{.wide = true}));
  EXPECT_EQ(deskHeaderLayout(1099), (DeskHeaderLayout{.compact = true}));
  EXPECT_EQ(deskHeaderLayout(899), (DeskHeaderLayout{.compact = true, .narrow = true}));
  // The 52W bar: 0.22 of the stats row, kept between 150 and 230 px.
  for (auto [row, bar] : {std::pair{400.0, 150},
                          {681.0, 150},
                          {700.0, 154},
                          {1000.0, 220},
                          {1045.0, 229},
                          {1100.0, 230},
                          {1600.0, 230}}) {
    // The fraction is dropped, not rounded: 1045 * 0.22 = 229.9 gives 229. For 681 the product is
    // 149.82, which the lower limit lifts to 150.
    EXPECT_EQ(deskYearRangeWidth(row), bar) << row;
  }
}

TEST(DeskSplitBar, ShareInThousandths) {
  // With nothing on either side there is no total to divide by, so the bar splits in the middle.
  EXPECT_EQ(deskSplitShare(0, 0), 500);
  // 1 of 100,001 rounds to 0 thousandths and is lifted to 1. The mirrored case below would round
  // to 1000 and is held at 999, so neither side vanishes.
  EXPECT_EQ(deskSplitShare(1, 100000), 1);
  EXPECT_EQ(deskSplitShare(100000, 1), 999);
  EXPECT_EQ(deskSplitShare(60, 40), 600);
  EXPECT_EQ(deskSplitShare(1, 1999), 1);  // half a thousandth rounds away from zero, then kept
}

TEST(DeskStockChart, NiceAxisExamples) {
  struct Case {
    // lo and hi are the data's range; min, max and step are the axis expected for it.
    double lo, hi, min, max, step;
  };
  const Case cases[] = {
      {100, 110, 98, 112, 2},      {500, 500, 494, 506, 2},    {261.4, 268.9, 260, 270, 2},
      {1180, 1205, 1175, 1210, 5}, {0.05, 0.3, 0, 0.35, 0.05},
  };
  for (const Case& c : cases) {
    // The ends are whole multiples of the step, outside the data: 1180..1205 with step 5 runs from
    // 235 * 5 = 1175 to 242 * 5 = 1210. A flat 500..500 still gets an axis 12 wide, so nothing
    // divides by a zero height.
    const DeskPriceAxis axis = deskNiceAxis(c.lo, c.hi);
    EXPECT_NEAR(axis.min, c.min, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(axis.max, c.max, 1e-9) << c.lo << ".." << c.hi;
    // Steps such as 0.05 have no exact binary form, hence the tolerances.
    EXPECT_NEAR(axis.step, c.step, 1e-12) << c.lo << ".." << c.hi;
  }
  // The step sets the decimals: 0.05 gives two, 0.5 gives one and whole steps give none. Five
  // digits are written without a comma, four digits with one.
  EXPECT_EQ(deskAxisLabel(12000, 500), "12000");
  EXPECT_EQ(deskAxisLabel(2650, 50), "2,650");
  EXPECT_EQ(deskAxisLabel(0.35, 0.05), "0.35");
  EXPECT_EQ(deskAxisLabel(2.5, 0.5), "2.5");
}

TEST(DeskStockChart, RangeChangeStartsAtTheRangesOwnFirstClose) {
  // A reply reaching five months back whatever range was asked: one close a day, climbing from
  // 100 to 250 over 150 days, then falling to 225 over the last 10.
  std::vector<ChartPoint> points;
  // Runs parallel to points, one millisecond stamp for the point at the same index.
  std::vector<std::int64_t> stamps;
  const std::int64_t day = 86'400'000;
  const std::int64_t start = 1'735'000'000'000;
  for (int i = 0; i <= 160; ++i) {
    const double price = i <= 150 ? 100 + i : 250 - (i - 150) * 2.5;
    points.push_back({static_cast<double>(i), price});
    stamps.push_back(start + i * day);
  }
  // 225 is also the last close of the series, 250 - 10 * 2.5, so the price and the line end at the
  // same value.
  const StockModel s = stock(225);
  struct Case {
    StockChartTimeframe range;
    double first;  // the close the range starts from
  };
  const Case cases[] = {
      {StockChartTimeframe::w1, 242.5},  // day 153
      {StockChartTimeframe::m1, 229},    // day 129
      {StockChartTimeframe::m6, 100},    // the reply is shorter than the range
      {StockChartTimeframe::y1, 100},
      {StockChartTimeframe::d1, 100},  // 1D takes the whole session
  };
  // The start is counted back from the last stamp, day 160. One week back is day 153, at 250 - 3 *
  // 2.5 = 242.5; one month back is day 129, at 229. Longer ranges reach before day 0 and take the
  // first point.
  for (const Case& c : cases) {
    const double first = deskChartRangeStart(c.range, points, stamps);
    EXPECT_DOUBLE_EQ(first, c.first) << rangeCode(c.range);
    // 1D is left out because its percent comes from the stock's own day change and not from the
    // first close.
    if (c.range != StockChartTimeframe::d1) {
      EXPECT_DOUBLE_EQ(deskChartRangeChange(c.range, s, first, 225),
                       (225 - c.first) / c.first * 100)
          << rangeCode(c.range);
    }
  }
  // From 229 down to 225 is about -1.7%. Measured from the reply's first close of 100 it would be
  // +125%, with the wrong sign.
  EXPECT_LT(deskChartRangeChange(StockChartTimeframe::m1, s,
                                 deskChartRangeStart(StockChartTimeframe::m1, points, stamps), 225),
            0);
  // Without a stamp per point the first point is all there is to go by.
  EXPECT_DOUBLE_EQ(deskChartRangeStart(StockChartTimeframe::m1, points, {}), 100);
}

TEST(DeskStockChart, RangeChangeToneAndLabels) {
  const StockModel s = stock(510);
  // 1D follows the stock's day change whatever the line did.
  EXPECT_EQ(deskChartRangeChange(StockChartTimeframe::d1, s, 600, 510), 0.8);
  // The line falls from 600 to 510, yet the tone is up, because on 1D it follows the stock's
  // positive day change just as the percent does.
  EXPECT_EQ(deskChartLineTone(StockChartTimeframe::d1, s, 600, 510), DeskTone::up);
  EXPECT_DOUBLE_EQ(deskChartRangeChange(StockChartTimeframe::w1, s, 500, 510), 2);
  EXPECT_EQ(deskChartLineTone(StockChartTimeframe::w1, s, 500, 500), DeskTone::info);
  EXPECT_EQ(deskChartLineTone(StockChartTimeframe::m1, s, 500, 490), DeskTone::down);
  // A first close of 0 cannot be divided by, so the change reads 0.
  EXPECT_EQ(deskChartRangeChange(StockChartTimeframe::y1, s, 0, 490), 0);

  // The axis drops both the leading zero and AM; the readout below keeps AM. Text that is not a
  // date, such as "soon", comes back unchanged.
  EXPECT_EQ(deskAxisDate("09:45 AM", StockChartTimeframe::d1), "9:45");
  EXPECT_EQ(deskAxisDate("2025-01-15", StockChartTimeframe::w1), "Jan 15");
  EXPECT_EQ(deskAxisDate("2025-01-15", StockChartTimeframe::y1), "Jan '25");
  EXPECT_EQ(deskAxisDate("soon", StockChartTimeframe::m6), "soon");
  EXPECT_EQ(deskReadoutDate("09:45 AM", StockChartTimeframe::d1), "9:45 AM");

  // No points means no index. A single point has no gap to measure against, so it yields 0 even
  // for an x far to the right.
  EXPECT_FALSE(deskChartIndexAt(0, 100, 0, 50));
  EXPECT_EQ(deskChartIndexAt(0, 100, 1, 90), 0);
  EXPECT_EQ(deskChartIndexAt(10, 110, 5, -40), 0);  // left of the plot: the first point
  EXPECT_EQ(deskChartIndexAt(10, 110, 5, 500), 4);  // right of it: the last
  EXPECT_EQ(deskChartIndexAt(10, 110, 5, 62), 2);
}

TEST(DeskStockOverview, PanelArithmetic) {
  // One Cr is 10,000,000, so 1,500,000,000 is 150 Cr. The digits are grouped the Indian way, as in
  // 12,34,500.
  EXPECT_EQ(deskBigRupees(1'500'000'000), "Rs 150 Cr");
  EXPECT_EQ(deskBigRupees(12'345'000'000'000), "Rs 12,34,500 Cr");
  // This is 99.9999999 Cr. The two-decimal form is picked from the value before rounding, which is
  // why it prints 100.00 and not 100.
  EXPECT_EQ(deskBigRupees(999'999'999), "Rs 100.00 Cr");
  EXPECT_EQ(deskBigRupees(-2'000'000'000), "Rs -200 Cr");

  // 400 px holds two cells of 150, and five items over two columns round up to three rows. At 299
  // two cells no longer fit, so one column is left.
  EXPECT_EQ(deskKeyValueGridShape(5, 2, 400, 150), (DeskGridShape{.columns = 2, .rows = 3}));
  EXPECT_EQ(deskKeyValueGridShape(5, 2, 299, 150), (DeskGridShape{.columns = 1, .rows = 5}));

  EXPECT_TRUE(deskOverviewLayout(940).twoColumns);
  EXPECT_FALSE(deskOverviewLayout(939).twoColumns);
  EXPECT_FALSE(deskOverviewLayout(1000).pairSideBySide);  // main column 1000 - 330 - 16
  EXPECT_TRUE(deskOverviewLayout(1232).pairSideBySide);
  // The company panel's facts and ownership stand side by side from a 640 px panel on.
  for (const auto& [width, sideBySide] : std::vector<std::pair<double, bool>>{
           {980, false}, {1000, true}, {939, false}, {699, true}, {639, false}, {1296, true}}) {
    // The answer does not simply grow with the page: 699 is true, 939 and 980 are false, 1000 is
    // true again. In two columns the panel gets the width less 330 and 16, so 980 leaves 634 and
    // 1000 leaves 654.
    EXPECT_EQ(deskOverviewLayout(width).companySideBySide, sideBySide) << width;
  }
  // The height is capped at 470; a smaller value passes through.
  EXPECT_EQ(deskOverviewChartHeight(2000), 470);
  EXPECT_EQ(deskOverviewChartHeight(300), 300);

  // There is no stale day when the flag is off, when the stock has no date or when the market's
  // label is blank.
  EXPECT_FALSE(deskStaleTradingDay("2025-03-12", false, "Thu, Mar 13"));
  EXPECT_FALSE(deskStaleTradingDay(std::nullopt, true, "Thu, Mar 13"));
  EXPECT_FALSE(deskStaleTradingDay("2025-03-12", true, ""));
  const std::string day = DeskFormat::dataDate("2025-03-12");
  EXPECT_EQ(deskStaleTradingDay("2025-03-12", true, "Thu, Mar 13, 2025, 2:15 PM"), day);
  // A label that begins with the stock's own day is not stale, whatever clock follows it.
  EXPECT_FALSE(deskStaleTradingDay("2025-03-12", true, day + ", 2:15 PM"));
}

// The summary's label is cut to its day before the stale-day test: a two-digit day must still
// match, with or without its clock.
TEST(DeskOverview, TheMarketDayOfAnAsOfLabelKeepsTheWholeDay) {
  const std::string day = DeskFormat::dataDate("2025-03-15");
  for (const std::string& asOf : {day + ", 12:05 PM", day}) {
    EXPECT_EQ(marketDayOfAsOf(asOf), day) << asOf;
    EXPECT_FALSE(deskStaleTradingDay("2025-03-15", true, marketDayOfAsOf(asOf))) << asOf;
  }
  EXPECT_EQ(deskStaleTradingDay("2025-03-14", true, marketDayOfAsOf(day + ", 12:05 PM")),
            DeskFormat::dataDate("2025-03-14"));
  // A blank label stays blank, which the stale-day test takes as nothing to compare with.
  EXPECT_EQ(marketDayOfAsOf(""), "");
  // A stamp of date and time keeps its date, whatever its clock.
  for (const char* stamp : {"2026-12-29 11:00:05", "2026-12-29T14:59:59+05:45", "2026-12-29"}) {
    EXPECT_EQ(marketDayOfAsOf(stamp), "2026-12-29") << stamp;
  }
}

TEST(DeskDepth, RatioAndBuyerShare) {
  EXPECT_EQ(deskDepthRatio(1500, 500), "3.00");
  EXPECT_DOUBLE_EQ(deskBuyerShare(1500, 500), 75);
  // A ratio over zero sellers is undefined and shows a dash, but the share still has an answer:
  // 100 with buyers alone, 50 with neither side.
  EXPECT_EQ(deskDepthRatio(0, 0), "-");
  EXPECT_DOUBLE_EQ(deskBuyerShare(0, 0), 50);
  EXPECT_EQ(deskDepthRatio(200, 0), "-");
  EXPECT_DOUBLE_EQ(deskBuyerShare(200, 0), 100);
}

TEST(DeskFundamentals, CellsAndChangeLine) {
  EXPECT_EQ(deskRatio(std::nullopt), "-");
  EXPECT_EQ(deskRatio(12.5), "12.50");
  // The value is divided by 1000 and trailing zeros are dropped: 5,000 gives "5" and -2,500 gives
  // "-2.5".
  EXPECT_EQ(deskThousands(1'234'567'890), "1,234,567.89");
  EXPECT_EQ(deskThousands(5'000), "5");
  EXPECT_EQ(deskThousands(-2'500), "-2.5");
  EXPECT_EQ(deskThousands(std::nullopt), "-");
  EXPECT_EQ(deskReportType("Annual Report"), "Annual");
  // Quarter reports share one word; a type that is not recognised keeps its own text.
  EXPECT_EQ(deskReportType("First Quarter Report"), "Quarterly");
  EXPECT_EQ(deskReportType("Half yearly"), "Half yearly");
  EXPECT_EQ(deskReportType(""), "-");
  // The change is measured against the earlier value: (10 - 8) / 8 = 25% and (-5 - 10) / 10 =
  // -150%. An earlier value of zero, or none, gives no change.
  EXPECT_DOUBLE_EQ(*deskReportChange(10, 8), 25);
  EXPECT_DOUBLE_EQ(*deskReportChange(-5, 10), -150);
  EXPECT_FALSE(deskReportChange(10, 0));
  EXPECT_FALSE(deskReportChange(10, std::nullopt));
}

TEST(DeskBrokers, BuyBalance) {
  EXPECT_EQ(deskBuyBalance(30000, 10000), 75);
  EXPECT_EQ(deskBuyBalance(0, 0), 50);
  EXPECT_EQ(deskBuyBalance(1, 7), 13);  // 12.5 rounds away from zero
}

TEST(DeskIsoDate, DatesBlanksAndOtherText) {
  EXPECT_EQ(deskIsoDate(std::nullopt), "-");
  EXPECT_EQ(deskIsoDate(""), "-");
  EXPECT_EQ(deskIsoDate("   "), "-");
  EXPECT_EQ(deskIsoDate("2023-03-15"), "Mar 15, 2023");
  // Blanks around the text are cut off before the date is read, and the clock is ignored. Text
  // that is no date is returned trimmed.
  EXPECT_EQ(deskIsoDate(" 2023-03-15T10:00:00Z "), "Mar 15, 2023");
  EXPECT_EQ(deskIsoDate("  soon "), "soon");
}

}  // namespace
}  // namespace veltaro
