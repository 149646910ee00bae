// The EMA 9/30 scanner's records and screen rules: the fallback signal around the 0.1 % gap,
// lenient values, counts, the Saturday floor, sectors, the search, the count labels, the
// columns a narrowing table drops and the chart's averages and geometry.
#include "app/features/ema_scanner/models/ema_scanner_models.h"

#include <gtest/gtest.h>

#include "app/features/ema_scanner/models/ema_chart_model.h"

namespace veltaro::ema_scanner {
namespace {

using nlohmann::json;
using namespace std::chrono;

Day day(int y, unsigned m, unsigned d) {
  return sys_days{year{y} / month{m} / d};
}

// The JSON text's own gapPct is taken as given: the first row says 0.05 though 10 over 9 would be
// about 11 %, and it still holds. A gap of exactly 0.1 in either direction already counts, while
// 0.0999 holds even with the fast average at 12 against 10. Past the limit the averages decide and
// the gap's sign does not: equal averages give buy, also at -0.1, so sell needs fast below slow. A
// signal text wins in any letter case, but an unknown word such as "neutral" is passed over.
TEST(EmaScannerRow, SignalFallsBackOnTheGapAndTheSideOfTheAverages) {
  struct Case {
    const char* row;
    EmaSignal signal;
  };
  const Case cases[] = {
      {R"({"gapPct": 0.05, "fast": 10, "slow": 9})", EmaSignal::hold},
      {R"({"gapPct": -0.1, "fast": 9, "slow": 10})", EmaSignal::sell},
      {R"({"gapPct": -0.1, "fast": 10, "slow": 10})", EmaSignal::buy},
      {R"({"gapPct": 0.1, "fast": 10, "slow": 10})", EmaSignal::buy},
      {R"({"gapPct": 0.0999, "fast": 12, "slow": 10})", EmaSignal::hold},
      {R"({"signal": "bUy", "gapPct": -5, "fast": 1, "slow": 10})", EmaSignal::buy},
      {R"({"signal": "neutral", "gapPct": -2, "fast": 1, "slow": 10})", EmaSignal::sell},
      // No gap and a slow average of 0: the gap is 0, so hold.
      {R"({"fast": 5, "slow": 0})", EmaSignal::hold},
      // No gap: worked out from the averages (105 over 100 is 5 %).
      {R"({"fast": 105, "slow": 100})", EmaSignal::buy},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EmaScannerRow::fromJson(json::parse(c.row)).signal, c.signal) << c.row;
  }
  // The derived gap has to be stored in the row as well as used for the signal: (105 - 100) / 100
  // * 100 = 5.
  EXPECT_DOUBLE_EQ(EmaScannerRow::fromJson(json::parse(R"({"fast": 105, "slow": 100})")).gapPct,
                   5.0);
}

TEST(EmaScannerRow, ReadsLooseValues) {
  const auto stale = EmaScannerRow::fromJson(
      json::parse(R"({"symbol": " nabil ", "stale": "TRUE", "dayChangePct": 2.5,
                      "close": "12.5", "recentCrossDate": "2025-03-05T00:00:00"})"));
  // Symbols are trimmed and put in upper case on reading.
  EXPECT_EQ(stale.symbol, "NABIL");
  EXPECT_TRUE(stale.stale);
  // A stale row gives up its day change even though 2.5 was sent, so no old move can be shown as
  // today's.
  EXPECT_FALSE(stale.dayChangePct);
  EXPECT_DOUBLE_EQ(stale.close, 12.5);
  // The time part of the stamp is cut off and the calendar day kept.
  EXPECT_EQ(stale.recentCrossDate, day(2025, 3, 5));
  const auto other = EmaScannerRow::fromJson(
      json::parse(R"({"stale": "1", "close": "n/a", "signalPrice": null})"));
  EXPECT_TRUE(other.stale);
  // A close that cannot be read becomes 0, whereas the null signalPrice stays absent, so callers
  // can tell a missing signal price from a price of 0.
  EXPECT_DOUBLE_EQ(other.close, 0);
  EXPECT_FALSE(other.signalPrice);
  // Only some spellings count as true: "TRUE" and "1" do, "yes" does not.
  EXPECT_FALSE(
      EmaScannerRow::fromJson(json::parse(R"({"stale": "yes", "dayChangePct": 1})")).stale);
}

TEST(EmaScannerResponse, CountsPeriodsAndTheTradingDay) {
  // The periods are looked for in two places and two forms: fast is a number inside params, slow
  // is a quoted number beside it. Five results go in, among them one without a symbol and one that
  // is a bare 7.
  const auto r = EmaScannerResponse::fromJson(json::parse(R"({
      "date": "2025-03-08", "params": {"indicator": " EMA ", "fast": 9}, "slow": "30",
      "results": [{"symbol": "A", "signal": "buy"}, {"symbol": "", "signal": "buy"}, 7,
                  {"symbol": "B", "signal": "sell"}, {"symbol": "C", "signal": "buy"}]})"));
  EXPECT_EQ(r.date, day(2025, 3, 7));  // a Saturday reports the Friday before
  EXPECT_EQ(r.indicator, "ema");
  EXPECT_EQ(r.fast, 9);
  EXPECT_EQ(r.slow, 30);
  // The entry with the empty symbol and the 7 are dropped without failing the whole reply, which
  // leaves A, B and C.
  ASSERT_EQ(r.results.size(), 3u);
  // The order is buy, sell, hold. A and C buy and B sells; the nameless entry's "buy" must not be
  // counted.
  EXPECT_EQ(r.counts, (EmaSignalCounts{2, 1, 0}));
  EXPECT_EQ(r.counts.forFilter(EmaSignalFilter::all), 3);
  EXPECT_EQ(r.rowsFor(EmaSignalFilter::buy).size(), 2u);
  EXPECT_TRUE(r.rowsFor(EmaSignalFilter::hold).empty());
  // The backend's own counts win, and need not match the rows.
  const auto own = EmaScannerResponse::fromJson(
      json::parse(R"({"date": "2025-03-09", "counts": {"buy": "4", "hold": 2}, "results": []})"));
  // A quoted "4" is read as a number and the absent sell count becomes 0, although there are no
  // rows at all.
  EXPECT_EQ(own.counts, (EmaSignalCounts{4, 0, 2}));
  // This day is a Sunday and stays as it is: the step back applies to Saturday, not to the weekend
  // as a whole.
  EXPECT_EQ(own.date, day(2025, 3, 9));
}

TEST(EmaScannerSectors, FromTheListAndFromTheRows) {
  // Blank names are left out and the number 12 is turned into text.
  EXPECT_EQ(sectorsFromList(json::parse(R"({"sectors": ["Banking", "  ", 12]})")),
            (std::vector<std::string>{"Banking", "12"}));
  // Text where the array should be, or an array without its enclosing object, gives an empty list
  // and no exception.
  EXPECT_TRUE(sectorsFromList(json::parse(R"({"sectors": "Banking"})")).empty());
  EXPECT_TRUE(sectorsFromList(json::parse(R"(["Banking"])")).empty());
  std::vector<EmaScannerRow> rows(4);
  rows[0].sector = "hydro";
  rows[1].sector = "Finance";
  rows[2].sector = " ";
  rows[3].sector = "Finance";
  // Worked out from rows, the sectors are sorted, the repeated Finance appears once and the blank
  // one is skipped; "hydro" is first in the rows but last here.
  EXPECT_EQ(sectorsFromRows(rows), (std::vector<std::string>{"Finance", "hydro"}));
}

TEST(EmaScannerSearch, MatchesSymbolOrCompanyInAnyCase) {
  std::vector<EmaScannerRow> rows(3);
  rows[0].symbol = "NABIL";
  rows[1].symbol = "NICA";
  rows[1].companyName = "NIC Asia Bank";
  rows[2].symbol = "UPPER";
  // The query is trimmed before matching; with its spaces kept, " nab " would be found in no
  // symbol.
  EXPECT_EQ(searchRows(rows, " nab ").size(), 1u);
  // "bank" occurs only in the company name. The checked at(0) throws on an empty result, so a
  // missed match fails the test instead of reading past the end.
  EXPECT_EQ(searchRows(rows, "bank").at(0).symbol, "NICA");
  EXPECT_EQ(searchRows(rows, "").size(), 3u);
  EXPECT_TRUE(searchRows(rows, "xyz").empty());
}

TEST(EmaScannerTexts, CountLabelsAndEmptyViews) {
  EXPECT_EQ(resultCountLabel(1), "1 result");
  EXPECT_EQ(resultCountLabel(0), "0 results");
  EXPECT_EQ(emptyText(EmaSignalFilter::buy, false), "No buy signals right now.");
  EXPECT_EQ(emptyText(EmaSignalFilter::all, false), "No all signals right now.");
  // With a search active the text speaks of the search and leaves the filter out.
  EXPECT_EQ(emptyText(EmaSignalFilter::buy, true), "No stocks match your search.");
  EXPECT_EQ(deskResultTitle(1, EmaSignalFilter::sell, ""), "1 sell signal");
  EXPECT_EQ(deskResultTitle(0, EmaSignalFilter::buy, ""), "0 buy signals");
  EXPECT_EQ(deskResultTitle(3, EmaSignalFilter::hold, ""), "3 on hold");
  EXPECT_EQ(deskResultTitle(1, EmaSignalFilter::all, ""), "1 stock");
  // A query changes the title to a count of matches, whatever the filter; only an empty query
  // names the signal.
  EXPECT_EQ(deskResultTitle(2, EmaSignalFilter::buy, "na"), "2 matches");
  EXPECT_EQ(deskResultTitle(1, EmaSignalFilter::buy, "na"), "1 match");
  EXPECT_EQ(filterKey(EmaSignalFilter::buy), "EmaSignalFilter.buy");
}

TEST(EmaScannerColumns, ANarrowingTableDropsCrossedFirstAndKeepsTheSignalUnderAll) {
  using C = EmaDeskColumn;
  EXPECT_EQ(deskColumnsFor(EmaSignalFilter::all, 2000).size(), 10u);
  // 26 + 808 fixed + 190 for the stock column = 1024 fits all ten.
  EXPECT_EQ(deskColumnsFor(EmaSignalFilter::all, 1024).size(), 10u);
  // One pixel short of the full 1024 costs exactly one column.
  auto narrower = deskColumnsFor(EmaSignalFilter::all, 1023);
  EXPECT_EQ(std::count(narrower.begin(), narrower.end(), C::crossed), 0);
  EXPECT_EQ(narrower.size(), 9u);
  // Stock, Signal and Gap are the floor under All: they stay even at width 0, where they cannot
  // fit.
  EXPECT_EQ(deskColumnsFor(EmaSignalFilter::all, 0), (std::vector<C>{C::stock, C::signal, C::gap}));
  // With one signal filtered its column goes right after "Crossed".
  auto buy = deskColumnsFor(EmaSignalFilter::buy, 1024 - 84 - 1);
  // The width is 939 here. Under a single filter every row has the same signal, so the column can
  // go; at width 0 only Stock and Gap remain.
  EXPECT_EQ(std::count(buy.begin(), buy.end(), C::signal), 0);
  EXPECT_EQ(deskColumnsFor(EmaSignalFilter::buy, 0), (std::vector<C>{C::stock, C::gap}));
}

TEST(EmaStagger, EntriesStartOneAfterAnotherUntilTheCapAndEndByTheEntrancesEnd) {
  struct Case {
    std::size_t index;
    EmaStagger at;
  };
  // Each pair is a start and a length. Entry 8 begins at 250 and runs the full 260. Later ones are
  // shortened to end together: 281 + 239 and 312 + 208 are both 520. Entry 11 repeats entry 10
  // because the start is capped.
  for (const Case& c : {Case{0, {0, 260}}, Case{1, {31, 260}}, Case{8, {250, 260}},
                        Case{9, {281, 239}}, Case{10, {312, 208}}, Case{11, {312, 208}}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(emaStagger(c.index), c.at);
  }
}

TEST(EmaChartModel, AveragesSeedOnThePlainMean) {
  // The result is as long as the input, so an index means the same bar in both. The first two
  // places are empty, not 0; the third is the mean (1 + 2 + 3) / 3 = 2, from which the smoothing
  // goes on with weight 2 / (3 + 1) = 0.5.
  const auto e = emaValues({1, 2, 3, 4}, 3);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_FALSE(e[0]);
  EXPECT_FALSE(e[1]);
  EXPECT_DOUBLE_EQ(*e[2], 2);
  EXPECT_DOUBLE_EQ(*e[3], 3);  // 4 * 0.5 + 2 * 0.5
  // Two values cannot seed a period of three, so every place stays empty.
  const auto shortRun = emaValues({1, 2}, 3);
  EXPECT_TRUE(
      std::none_of(shortRun.begin(), shortRun.end(), [](const auto& v) { return v.has_value(); }));
}

// Bar i is dated i calendar days after 1 January 2025, weekends included, so tests can find a
// bar's index from its date. All four prices are equal, which makes the series flat.
std::vector<OhlcPoint> bars(int n, double price = 100) {
  std::vector<OhlcPoint> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({.date = day(2025, 1, 1) + days(i),
                   .open = price,
                   .high = price,
                   .low = price,
                   .close = price});
  }
  return out;
}

TEST(EmaChartModel, LinesStartAtTheirPeriodAndAFlatSeriesHasARangeOfOne) {
  const auto twenty = EmaChartFrame::of(bars(20), 344, 228);
  // A period of 9 has its first value at index 8; the slow period of 30 would need index 29, which
  // twenty bars do not reach.
  EXPECT_FALSE(twenty.fast[7]);
  EXPECT_TRUE(twenty.fast[8]);
  EXPECT_TRUE(std::none_of(twenty.slow.begin(), twenty.slow.end(),
                           [](const auto& v) { return v.has_value(); }));
  // Flat at 100: hi = lo + 1, 8 % headroom either side.
  EXPECT_DOUBLE_EQ(twenty.lo, 100 - 0.08);
  // From 100 - 0.08 to 101 + 0.08 is 1.16; the tolerance absorbs the rounding of the subtraction.
  EXPECT_NEAR(twenty.span, 1.16, 1e-9);
  // The plot is 44 narrower than the 344 given. Twenty bars share the 300, so a slot is 15 and the
  // first bar is centred at 7.5.
  EXPECT_DOUBLE_EQ(twenty.plotWidth, 300);
  EXPECT_DOUBLE_EQ(twenty.slot, 15);
  EXPECT_DOUBLE_EQ(twenty.x(0), 7.5);
  EXPECT_DOUBLE_EQ(twenty.y(twenty.lo), 212);  // the bottom of the plot, 16 above the edge
  const auto ninety = EmaChartFrame::of(bars(90), 344, 228);
  EXPECT_FALSE(ninety.slow[28]);
  EXPECT_TRUE(ninety.slow[29]);
  EXPECT_FALSE(EmaChartFrame::of(bars(1), 344, 228).drawable());
  // A width of 40 is less than the 44 kept beside the plot, so nothing is left to draw on.
  EXPECT_FALSE(EmaChartFrame::of(bars(5), 40, 228).drawable());
  // A candle grows in from the left: the first at once, the last later; at the end of the
  // draw-in every candle stands whole.
  EXPECT_DOUBLE_EQ(ninety.reveal(0, 0.5), 0.65);
  EXPECT_LT(ninety.reveal(89, 0.5), ninety.reveal(0, 0.5));
  EXPECT_DOUBLE_EQ(ninety.reveal(89, 0), 0);
  for (std::size_t i : {0u, 45u, 89u}) EXPECT_DOUBLE_EQ(ninety.reveal(i, 1), 1) << i;
}

TEST(EmaChartModel, GridLabelsAndTheCrossMarker) {
  EXPECT_EQ(emaGridLabel(1000), "1000");
  EXPECT_EQ(emaGridLabel(999.94), "999.9");
  // Forty bars give both averages from index 29 on: bar 35 can carry the marker, bar 0 cannot.
  auto b = bars(40);
  const auto frame = EmaChartFrame::of(b, 344, 228);
  EXPECT_EQ(emaCrossBar(b, frame, day(2025, 1, 1) + days(35)), 35u);
  EXPECT_FALSE(emaCrossBar(b, frame, day(2024, 1, 1)));  // matches no bar
  EXPECT_FALSE(emaCrossBar(b, frame, day(2025, 1, 1)));  // averages absent there
  EXPECT_FALSE(emaCrossBar(b, frame, std::nullopt));
  EXPECT_DOUBLE_EQ(emaMarkerAlpha(0.55), 0);
  EXPECT_DOUBLE_EQ(emaMarkerAlpha(1), 1);
  std::vector<OhlcPoint> partial = bars(4);
  partial[1].close.reset();
  partial[2].open.reset();
  // One missing price is enough to drop a bar, so two of the four remain.
  EXPECT_EQ(completeBars(partial).size(), 2u);
}

}  // namespace
}  // namespace veltaro::ema_scanner
