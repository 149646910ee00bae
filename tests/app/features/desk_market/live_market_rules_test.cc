// The live-market kit's rules: column fitting and widths, the table's order, click rule, keys
// and scrolling, the market clock's halves, the 52-week position, the percent fallback and the
// Live NEPSE page's sort taps; the top lists', 52-week, change summary and index rules.
#include "app/features/market_views/kit/live_market_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/features/desk_market/kit/desk_top_traders_rules.h"
#include "app/features/market/utils/desk_index_rules.h"

namespace veltaro {
namespace {

using F = DeskStockField;

// Each pair is a field and its priority: priority 0 stays at any width, and the highest number
// goes first, so range (8) is the first column lost and ch (1) the last. The order of the list is
// the order on screen and is independent of the priorities.
const std::vector<std::pair<F, int>> kLiveNepse{{F::symbol, 0},   {F::ltp, 0},    {F::ch, 1},
                                                {F::chPct, 0},    {F::open, 5},   {F::high, 3},
                                                {F::low, 3},      {F::pClose, 7}, {F::volume, 2},
                                                {F::turnover, 4}, {F::trades, 6}, {F::range, 8}};

// The fitter takes the width left for the columns, so callers first subtract 28 from the table's
// width. The eleven fixed columns have base widths that add up to 902 and the stock column needs
// 150: 902 + 150 = 1052 = 1080 - 28. One pixel less and the priority 8 group, range, is gone.
TEST(DeskStockFields, FittingDropsWholePriorityGroupsFromTheFirstThatDoesNotFit) {
  EXPECT_EQ(deskFitStockFields(kLiveNepse, 1080 - 28).size(), 12u);
  const auto at1079 = deskFitStockFields(kLiveNepse, 1079 - 28);
  ASSERT_EQ(at1079.size(), 11u);
  EXPECT_EQ(at1079.back(), F::trades);
  // Only priority 0 stays on a tiny width, in input order.
  EXPECT_EQ(deskFitStockFields(kLiveNepse, 100), (std::vector<F>{F::symbol, F::ltp, F::chPct}));
  // A list of priority 0 only keeps every field whatever the width.
  const std::vector<std::pair<F, int>> zeros{{F::symbol, 0}, {F::range, 0}, {F::pClose, 0}};
  EXPECT_EQ(deskFitStockFields(zeros, 10).size(), 3u);
  // A later group that would fit is dropped with the first one that does not.
  const std::vector<std::pair<F, int>> gap{{F::symbol, 0}, {F::range, 1}, {F::ch, 2}};
  // Range needs 96 beside the 150 kept for the stock column, so 96 + 149 is one pixel short. The
  // fitter stops there and doesn't try ch, which keeps a less important column from showing while
  // a more important one is missing.
  EXPECT_EQ(deskFitStockFields(gap, 96 + 149), (std::vector<F>{F::symbol}));
}

// Unlike the fitter, this function takes the whole table width and subtracts the 28 itself, along
// with the width of any rank column. Room beyond a stock column of 380 goes to the fixed columns
// as a common scale, held between 1 and 1.8. For symbol and ltp at 3000, (2972 - 380) / 84 is
// about 30.9, so the cap applies.
TEST(DeskStockFields, ColumnWidthsScaleUntilTheStockColumnKeeps380) {
  std::vector<F> all;
  for (const auto& [f, p] : kLiveNepse) all.push_back(f);
  const auto at1080 = deskStockColumnWidths(all, 1080);
  EXPECT_DOUBLE_EQ(at1080.scale, 1);
  EXPECT_FALSE(at1080.showNames);
  EXPECT_DOUBLE_EQ(at1080.widths[1], 84);
  // A width of 0 marks the stock column as the flexible one that takes what the others leave. The
  // sum over all widths further down relies on this: it adds up the fixed columns only, and the
  // rest of 1472 must be 380.
  EXPECT_DOUBLE_EQ(at1080.widths[0], 0);
  const auto at1500 = deskStockColumnWidths(all, 1500);
  // 1500 - 28 = 1472, less 380 for the stock column leaves 1092 for base widths of 902, a scale of
  // about 1.21.
  EXPECT_NEAR(at1500.scale, (1472.0 - 380) / 902, 1e-12);
  double fixed = 0;
  for (double w : at1500.widths) fixed += w;
  EXPECT_NEAR(1472 - fixed, 380, 1e-9);
  EXPECT_TRUE(at1500.showNames);
  // Never beyond 1.8 times the base width.
  EXPECT_DOUBLE_EQ(deskStockColumnWidths({F::symbol, F::ltp}, 3000).scale, 1.8);
  // A rank column outside the fields narrows what is left.
  EXPECT_FALSE(deskStockColumnWidths(all, 1120, 40).showNames);
}

// The result lists row indices in the order shown, not ids. With the values D 5, B none, A 5 and C
// 9, ascending gives rows 2, 0, 3, 1. The tie between A and D is settled by key ascending in both
// directions, so reversing the ascending result would not give the descending one.
TEST(DeskMarketOrder, EmptyKeysGoLastInBothDirectionsAndTiesByKey) {
  // Rows: keys and values (none = missing).
  const std::vector<std::string> ids{"D", "B", "A", "C"};
  const std::vector<std::optional<double>> values{5, std::nullopt, 5, 9};
  auto order = [&](std::optional<DeskSort> sort, bool presorted = false, std::size_t cols = 1) {
    return deskMarketOrder(
        ids.size(), sort, presorted, cols, [](int) { return true; },
        [&](int, std::size_t r) -> std::optional<DeskSortKey> {
          if (!values[r]) return std::nullopt;
          return DeskSortKey{*values[r]};
        },
        [&](std::size_t r) { return ids[r]; });
  };
  using V = std::vector<std::size_t>;
  EXPECT_EQ(order(DeskSort{0, true}), (V{2, 0, 3, 1}));   // A5 D5 C9, then B
  EXPECT_EQ(order(DeskSort{0, false}), (V{3, 2, 0, 1}));  // C9 A5 D5, then B
  // Presorted rows keep the order they came in even though a sort is set, just as rows without a
  // sort do.
  EXPECT_EQ(order(DeskSort{0, false}, true), (V{0, 1, 2, 3}));
  EXPECT_EQ(order(std::nullopt), (V{0, 1, 2, 3}));
  // A column outside the list orders by key only.
  EXPECT_EQ(order(DeskSort{4, false}), (V{2, 1, 3, 0}));
}

// A ranked list with a tie (B and A gain alike, B first in the list): the table shows A first,
// and the ranks run down the rows as shown.
TEST(DeskMarketOrder, RanksFollowTheShownOrder) {
  // Ranks come back by input row, not by shown position. Descending shows C, A, B, D, so the input
  // rows C, B, A, D get 1, 3, 2, 4.
  const std::vector<std::string> ids{"C", "B", "A", "D"};
  const std::vector<double> gains{9, 4, 4, 1};
  auto ranks = [&](std::optional<DeskSort> sort) {
    return deskShownRanks(
        ids.size(), sort, 1, [](int) { return true; },
        [&](int, std::size_t r) -> std::optional<DeskSortKey> { return DeskSortKey{gains[r]}; },
        [&](std::size_t r) { return ids[r]; });
  };
  using R = std::vector<int>;
  EXPECT_EQ(ranks(DeskSort{0, false}), (R{1, 3, 2, 4}));
  // Ranks number the rows as shown, not by merit: ascending shows D, A, B, C, so C with the
  // largest gain gets rank 4.
  EXPECT_EQ(ranks(DeskSort{0, true}), (R{4, 3, 2, 1}));
  EXPECT_EQ(ranks(std::nullopt), (R{1, 2, 3, 4}));
}

// The arguments are the current sort, the tapped column and whether a newly tapped column starts
// descending. Tapping column 2 again turns its direction round; moving to column 3 ignores the old
// direction and takes the starting one.
TEST(DeskMarketOrder, HeaderTapFlipsOrStartsByKind) {
  EXPECT_EQ(deskMarketHeaderTap(DeskSort{2, true}, 2, true), (DeskSort{2, false}));
  EXPECT_EQ(deskMarketHeaderTap(DeskSort{2, true}, 3, true), (DeskSort{3, false}));
  EXPECT_EQ(deskMarketHeaderTap(std::nullopt, 0, false), (DeskSort{0, true}));
  EXPECT_EQ((DeskSort{2, true}), (DeskSort{2, true}));
  EXPECT_NE((DeskSort{2, true}), (DeskSort{2, false}));
}

// The time of each click is passed in, so the limit can be tested to the microsecond: 349999 after
// the first click is a double click, 350000 is not. Each block uses a new object because the
// previous click is remembered between taps.
TEST(DeskMarketClicks, DoubleClickWindowIsUnder350Milliseconds) {
  using std::chrono::microseconds;
  const DeskMarketClicks::TimePoint t0{};
  {
    DeskMarketClicks c;
    const auto first = c.tap("A", t0, false, true);
    EXPECT_TRUE(first.select && first.startPreview && !first.open);
    const auto second = c.tap("A", t0 + microseconds(349999), false, true);
    // The second click of a pair only opens. The first one has already selected the row and
    // started the preview, and doing so again would repeat that work.
    EXPECT_TRUE(second.open && !second.select && !second.startPreview);
    // A third quick click starts a new pair.
    const auto third = c.tap("A", t0 + microseconds(360000), false, true);
    // This click comes only 10001 microseconds after the second, well inside the window. It still
    // doesn't open, so a completed pair must forget its last click; otherwise a triple click would
    // open the stock twice.
    EXPECT_TRUE(third.select && !third.open);
  }
  {
    DeskMarketClicks c;
    c.tap("A", t0, false, true);
    const auto late = c.tap("A", t0 + microseconds(350000), false, true);
    EXPECT_TRUE(late.select && late.startPreview && !late.open);
  }
  {
    DeskMarketClicks c;
    c.tap("A", t0, false, true);
    const auto other = c.tap("B", t0 + microseconds(100000), false, true);
    // 100 ms is quick enough for a double click, but both clicks must be on the same key. A click
    // on B after A is a first click.
    EXPECT_TRUE(other.select && !other.open);
  }
  {
    DeskMarketClicks c;
    // With the third argument true a single click selects and opens at once, and no preview is
    // started for a page that is being left.
    const auto now = c.tap("A", t0, true, true);
    EXPECT_TRUE(now.select && now.open && !now.startPreview);
  }
}

// The outcome keeps "handled" apart from "moveTo": on the last row, down is handled though nothing
// moves, while enter without a cursor is not handled at all. Without a cursor, down and up go to
// row 0, but page down counts from row 0 and lands on 10.
TEST(DeskMarketKeys, TargetsClampAndEnterNeedsACursor) {
  struct Case {
    DeskTableKey key;
    std::optional<std::size_t> cursor;
    bool handled;
    std::optional<std::size_t> moveTo;
  };
  const std::vector<Case> cases{
      {DeskTableKey::down, std::nullopt, true, 0},
      {DeskTableKey::down, 3, true, 4},
      {DeskTableKey::down, 19, true, std::nullopt},  // last row: handled, nothing moves
      {DeskTableKey::up, 0, true, std::nullopt},
      {DeskTableKey::up, std::nullopt, true, 0},
      {DeskTableKey::pageUp, std::nullopt, true, 0},
      {DeskTableKey::pageDown, std::nullopt, true, 10},
      {DeskTableKey::pageDown, 15, true, 19},
      {DeskTableKey::pageUp, 15, true, 5},
      {DeskTableKey::home, 7, true, 0},
      {DeskTableKey::end, std::nullopt, true, 19},
      {DeskTableKey::enter, std::nullopt, false, std::nullopt},
      {DeskTableKey::other, 2, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // The table has 20 rows and a page of 10, so page down from 15 aims at 25 and is held at 19,
    // the last index.
    const auto out = deskMarketKey(c.key, c.cursor, 20, 10);
    EXPECT_EQ(out.handled, c.handled) << static_cast<int>(c.key);
    EXPECT_EQ(out.moveTo, c.moveTo) << static_cast<int>(c.key);
  }
  EXPECT_TRUE(deskMarketKey(DeskTableKey::enter, 2, 20, 10).open);
  // An empty table has no row to move to, so even a movement key is reported as not handled.
  EXPECT_FALSE(deskMarketKey(DeskTableKey::down, std::nullopt, 0, 10).handled);
  // An unknown height gives a page of 10. Otherwise a page is one row less than fits, 400 / 40 - 1
  // = 9, and at least 1, so that a view lower than a single row can still be paged through.
  EXPECT_EQ(deskMarketPageSize(std::nullopt, 40), 10);
  EXPECT_EQ(deskMarketPageSize(400, 40), 9);
  EXPECT_EQ(deskMarketPageSize(30, 40), 1);
}

// The arguments are row, row height, scroll offset, view height and largest offset. Row 2 starts
// at 80, above the view of 200 to 600, so its top is the target. Row 15 ends at 640, so 640 - 400
// = 240 brings its lower edge into view. Row 8, from 320 to 360, needs no scroll.
TEST(DeskMarketKeys, RevealScrollsOnlyWhenTheRowIsOutOfView) {
  EXPECT_EQ(deskMarketReveal(2, 40, 200, 400, 1000), std::optional<double>(80));
  EXPECT_EQ(deskMarketReveal(15, 40, 200, 400, 1000), std::optional<double>(240));
  EXPECT_EQ(deskMarketReveal(8, 40, 200, 400, 1000), std::nullopt);
  // Row 40 ends at 1640, which asks for an offset of 1240; the result is held at the largest
  // offset, 1000.
  EXPECT_EQ(deskMarketReveal(40, 40, 0, 400, 1000), std::optional<double>(1000));
}

// The time is split off only when it stands at the end as digits with AM or PM in capitals, the
// space before them being optional. Text that doesn't match is kept whole as the day, and blank
// text gives neither half. Outer spaces are trimmed, and the comma between the halves goes too.
TEST(DeskMarketClock, SplitsTheAsOfIntoDayAndTime) {
  struct Case {
    std::optional<std::string> asOf;
    std::optional<std::string> day;
    std::optional<std::string> time;
  };
  const std::vector<Case> cases{
      {"Today, 3:00 PM", "Today", "3:00 PM"},
      {"Jan 5, 12:45PM  ", "Jan 5", "12:45PM"},
      {"  Sunday  ", "Sunday", std::nullopt},
      {"3:00 pm", "3:00 pm", std::nullopt},  // the pattern is case-sensitive
      {"11:05 AM", std::nullopt, "11:05 AM"},
      {"   ", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const DeskMarketClock clock{.isOpen = true, .asOf = c.asOf};
    EXPECT_EQ(clock.day(), c.day) << c.asOf.value_or("(none)");
    EXPECT_EQ(clock.time(), c.time) << c.asOf.value_or("(none)");
  }
  EXPECT_EQ((DeskMarketClock{true, "a"}), (DeskMarketClock{true, "a"}));
  // The open flag counts in the comparison, so a market that closes without a new time stamp is
  // still seen as a change.
  EXPECT_NE((DeskMarketClock{true, "a"}), (DeskMarketClock{false, "a"}));
}

// The arguments are low, high and price, and 150 in 100 to 200 gives 0.5. A price outside the
// range is held at the nearer end.
TEST(DeskRangePosition, ClampsAndRefusesUnusableRanges) {
  EXPECT_EQ(deskRangePosition(100, 200, 150), std::optional<double>(0.5));
  EXPECT_EQ(deskRangePosition(100, 200, 250), std::optional<double>(1));
  EXPECT_EQ(deskRangePosition(100, 200, 50), std::optional<double>(0));
  // Equal ends would mean dividing by zero, so there is no position.
  EXPECT_EQ(deskRangePosition(100, 100, 150), std::nullopt);
  EXPECT_EQ(deskRangePosition(std::nullopt, 200, 150), std::nullopt);
  // A price of 0 means no price. Clamping it like any other would put the marker at the 52-week
  // low.
  EXPECT_EQ(deskRangePosition(100, 200, 0), std::nullopt);
}

// The arguments are the given percent, the change and the current value. A percent of 0 is treated
// like a missing one and worked out again: 10 / (410 - 10) = 2.5 %. With a fall the previous value
// is 390 + 10 = 400, which gives -2.5.
TEST(DeskPerChange, FallsBackToChangeOverPreviousValue) {
  EXPECT_DOUBLE_EQ(deskPerChange(2.5, 10, 410), 2.5);
  EXPECT_DOUBLE_EQ(deskPerChange(0, 10, 410), 2.5);
  EXPECT_DOUBLE_EQ(deskPerChange(std::nullopt, -10, 390), -2.5);
  // The previous value is 10 - 10 = 0, so the answer is 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(deskPerChange(std::nullopt, 10, 10), 0);
  EXPECT_DOUBLE_EQ(deskPerChange(NAN, 0, 0), 0);
}

// Only the change is derived here; changePercent stays at its default, so a test that depends on
// it must set it.
StockModel stock(const std::string& symbol, double ltp, double prev) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.previousClose = prev;
  s.change = ltp - prev;
  return s;
}

// B at 14.74 % is just short of the limit. E has no previous close, so it counts as an advance but
// can't be at a circuit. The advances are therefore A, B and E, with A alone at the upper circuit.
TEST(DeskBreadth, CountsTheWholeListWithCircuitsAt1475) {
  const std::vector<StockModel> stocks{stock("A", 114.75, 100), stock("B", 114.74, 100),
                                       stock("C", 85.25, 100), stock("D", 100, 100),
                                       stock("E", 50, 0)};
  const DeskBreadth b = deskBreadthOf(stocks);
  EXPECT_EQ(b.advanced, 3);
  EXPECT_EQ(b.declined, 1);
  EXPECT_EQ(b.unchanged, 1);
  EXPECT_EQ(b.upperCircuit, 1);
  EXPECT_EQ(b.lowerCircuit, 1);
}

// Two sorts work together: a local one held in "extra" and the shared state passed in with each
// call. A tap returns the shared column the caller should tap, or none when the tap was settled
// locally. While a local sort is set it decides the active column, whatever the shared state says.
TEST(DeskLiveNepseSort, LocalColumnsSortThemselvesAndSharedColumnsGoToTheSharedSort) {
  const LiveNepseSortState byChPct{SortColumn::chPercent, SortOrder::descending};
  DeskLiveNepseSort s;
  EXPECT_EQ(s.active(byChPct), F::chPct);
  EXPECT_EQ(s.active(LiveNepseSortState{SortColumn::none, SortOrder::descending}), F::chPct);
  // "Vol" sorts locally, descending first, then ascending.
  EXPECT_EQ(s.tap(F::volume, byChPct), std::nullopt);
  EXPECT_EQ(s.extra, F::volume);
  EXPECT_FALSE(s.extraAscending);
  s.tap(F::volume, byChPct);
  EXPECT_TRUE(s.extraAscending);
  EXPECT_EQ(s.active(byChPct), F::volume);
  // "LTP" clears it and taps the shared sort.
  EXPECT_EQ(s.tap(F::ltp, byChPct), std::optional(SortColumn::ltp));
  EXPECT_EQ(s.extra, std::nullopt);
  // Leaving a local sort through the shared column restores it without a flip.
  s.tap(F::turnover, byChPct);
  // The shared sort is still on chPct behind the local one. Returning the column here would make
  // the caller flip its direction, so the tap only clears the local sort.
  EXPECT_EQ(s.tap(F::chPct, byChPct), std::nullopt);
  EXPECT_EQ(s.extra, std::nullopt);
  // Without a local sort the shared column is tapped (it flips there).
  EXPECT_EQ(s.tap(F::chPct, byChPct), std::optional(SortColumn::chPercent));
}

// The local sort puts -1 in place of a missing trade count, so HDL is last when descending but
// first when ascending. This differs from deskMarketOrder, where missing values are last both
// ways.
TEST(DeskLiveNepseSort, RowsFilterBySearchAndSortMissingValuesAsMinusOne) {
  StockModel a = stock("NABIL", 500, 490);
  a.companyName = "Nabil Bank";
  a.totalTrades = 10;
  StockModel b = stock("HDL", 900, 900);
  b.securityName = "Himalayan Distillery";
  StockModel c = stock("UPPER", 300, 290);
  c.totalTrades = 40;
  const std::vector<StockModel> sorted{a, b, c};
  DeskLiveNepseSort byTrades{.extra = F::trades, .extraAscending = false};
  auto symbols = [](const std::vector<StockModel>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.symbol);
    return out;
  };
  using S = std::vector<std::string>;
  EXPECT_EQ(symbols(deskLiveNepseRows(sorted, byTrades, "")), (S{"UPPER", "NABIL", "HDL"}));
  byTrades.extraAscending = true;
  EXPECT_EQ(symbols(deskLiveNepseRows(sorted, byTrades, "")), (S{"HDL", "NABIL", "UPPER"}));
  // The search text is trimmed and matched without regard to case. "distill" finds HDL through its
  // security name and "bank" finds NABIL through its company name; the default sort leaves the
  // given order alone.
  EXPECT_EQ(symbols(deskLiveNepseRows(sorted, {}, "  distill ")), (S{"HDL"}));
  EXPECT_EQ(symbols(deskLiveNepseRows(sorted, {}, "bank")), (S{"NABIL"}));
  EXPECT_EQ(symbols(deskLiveNepseRows(sorted, {}, "")), (S{"NABIL", "HDL", "UPPER"}));
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// The 34 is the rank column in front of the fields. It is subtracted by hand for the fitter but
// passed as an argument to deskStockColumnWidths, which subtracts it itself.
TEST(DeskTopList, FieldsFitAndFirstSortFollowTheKind) {
  // 900 px for gainers: every column fits, names shown (180 left for Stock).
  const auto gainers = deskFitStockFields(deskTopListFields(DeskTopList::gainers), 900 - 28 - 34);
  EXPECT_EQ(gainers.size(), 9u);
  const auto widths = deskStockColumnWidths(gainers, 900, 34);
  EXPECT_DOUBLE_EQ(widths.scale, 1);
  EXPECT_TRUE(widths.showNames);
  // Below 870 px the 52-week range drops.
  const auto narrow = deskFitStockFields(deskTopListFields(DeskTopList::gainers), 869 - 28 - 34);
  EXPECT_EQ(std::count(narrow.begin(), narrow.end(), DeskStockField::range), 0);
  EXPECT_EQ(deskFitStockFields(deskTopListFields(DeskTopList::gainers), 870 - 28 - 34).size(), 9u);
  // Volume keeps "Vol" at any width; the first sort is its column, descending.
  const auto volume = deskFitStockFields(deskTopListFields(DeskTopList::volume), 10);
  ASSERT_NE(std::find(volume.begin(), volume.end(), DeskStockField::volume), volume.end());
  const auto sort = deskTopListInitialSort(DeskTopList::volume, volume);
  ASSERT_TRUE(sort);
  // The sort counts table columns, and the rank column is number 0, so the field's index is one
  // less.
  EXPECT_EQ(volume[sort->column - 1], DeskStockField::volume);
  EXPECT_FALSE(sort->ascending);
  // Losers start with the largest fall: Ch % ascending.
  const auto losers = deskTopListInitialSort(DeskTopList::losers, gainers);
  EXPECT_EQ(gainers[losers->column - 1], DeskStockField::chPct);
  EXPECT_TRUE(losers->ascending);
}

// A gainer needs a percent above 0, so the second bank is left out. The stock with 5 % has no
// sector name and is counted nowhere. Turnover takes stocks whatever their change, hence two banks
// and one hydro.
TEST(DeskTopList, CountsAndTitles) {
  std::vector<StockModel> stocks(4);
  stocks[0].sectorName = "Banks";
  stocks[0].changePercent = 2;
  stocks[1].sectorName = "Banks";
  stocks[1].changePercent = 0;
  stocks[2].sectorName = "";
  stocks[2].changePercent = 5;
  stocks[3].sectorName = "Hydro";
  stocks[3].changePercent = -1;
  using M = std::map<std::string, long long>;
  EXPECT_EQ(deskTopListCounts(DeskTopList::gainers, stocks), (M{{"Banks", 1}}));
  EXPECT_EQ(deskTopListCounts(DeskTopList::losers, stocks), (M{{"Hydro", 1}}));
  EXPECT_EQ(deskTopListCounts(DeskTopList::turnover, stocks), (M{{"Banks", 2}, {"Hydro", 1}}));
  EXPECT_EQ(deskTopListCountTitle(DeskTopList::gainers, 1), "1 gainer");
  EXPECT_EQ(deskTopListCountTitle(DeskTopList::gainers, 12), "12 gainers");
  EXPECT_EQ(deskTopListCountTitle(DeskTopList::losers, 0), "0 losers");
  EXPECT_EQ(deskTopListCountTitle(DeskTopList::volume, 1), "1 stock");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(Desk52Week, OptionalColumnsEachLeave150ForTheStockColumn) {
  const auto at700 = desk52WeekColumns(700);
  EXPECT_TRUE(at700.fromHigh && at700.fromLow && at700.range);
  EXPECT_DOUBLE_EQ(at700.scale, 1);
  EXPECT_FALSE(at700.showNames);
  const auto at1100 = desk52WeekColumns(1100);
  // 1100 - 28 = 1072, less 380 for the stock column leaves 692 for base widths of 520, a scale of
  // about 1.33.
  EXPECT_NEAR(at1100.scale, (1072.0 - 380) / 520, 1e-12);
  EXPECT_TRUE(at1100.showNames);
  const auto at600 = desk52WeekColumns(600);  // x = 572: 236 and 152 left, then 68
  EXPECT_TRUE(at600.fromHigh && at600.fromLow);
  EXPECT_FALSE(at600.range);
  EXPECT_EQ(desk52WeekHeadline(Nepse52WeekTab::highEqualsLtp, 1), "1 stock at 52W high");
  EXPECT_EQ(desk52WeekHeadline(Nepse52WeekTab::highEqualsLtp, 0), "0 stocks at 52W high");
  EXPECT_EQ(desk52WeekHeadline(Nepse52WeekTab::all, 3), "3 stocks");
  EXPECT_EQ(desk52WeekLabel(Nepse52WeekTab::nearLow), "Near 52W low");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(DeskChangeSummary, GroupsTabsHeadlinesAndFirstRows) {
  // Tab numbers such as 9 and -2 still resolve to a group, the last and the first, instead of
  // failing.
  EXPECT_EQ(deskChangeGroupOf(9), DeskChangeGroup::lower);
  EXPECT_EQ(deskChangeGroupOf(-2), DeskChangeGroup::advanced);
  StockModel up;
  up.previousClose = 100;
  up.ltp = 114.75;
  up.change = 14.75;
  EXPECT_TRUE(deskChangeGroupHas(DeskChangeGroup::upper, up));
  // Only the price is lowered and the stored change stays at 14.75, yet the stock leaves the
  // group: 14.74 % worked out from price and previous close is what counts. The lower circuit
  // below is likewise found without a change being set.
  up.ltp = 114.74;
  EXPECT_FALSE(deskChangeGroupHas(DeskChangeGroup::upper, up));
  StockModel down;
  down.previousClose = 100;
  down.ltp = 85.25;
  EXPECT_TRUE(deskChangeGroupHas(DeskChangeGroup::lower, down));
  StockModel flat;
  flat.changePercent = 0.01;
  EXPECT_TRUE(deskChangeGroupHas(DeskChangeGroup::unchanged, flat));
  EXPECT_EQ(deskChangeGroupHeadline(DeskChangeGroup::unchanged, 1), "1 stock unchanged");
  EXPECT_EQ(deskChangeGroupHeadline(DeskChangeGroup::lower, 0), "0 stocks at lower circuit");

  std::vector<StockModel> rows(3);
  rows[0].symbol = "B";
  rows[0].changePercent = -3;
  rows[1].symbol = "A";
  rows[1].changePercent = -3;
  rows[2].symbol = "C";
  rows[2].changePercent = 2;
  // A and B fall alike, so the symbol decides and A comes first although B leads the list.
  EXPECT_EQ(deskChangeGroupFirst(DeskChangeGroup::declined, rows), std::optional<std::string>("A"));
  EXPECT_EQ(deskChangeGroupFirst(DeskChangeGroup::advanced, rows), std::optional<std::string>("C"));
  // None of the three rows is unchanged, yet A is returned: for this group the rows are taken as
  // given and ordered by symbol, with no check that they belong to it.
  EXPECT_EQ(deskChangeGroupFirst(DeskChangeGroup::unchanged, rows),
            std::optional<std::string>("A"));
  EXPECT_EQ(deskChangeGroupFirst(DeskChangeGroup::upper, {}), std::nullopt);

  const auto fitted = deskFitStockFields(deskChangeSummaryFields(), 900);
  const DeskSort declined = deskChangeGroupSort(DeskChangeGroup::declined, fitted);
  // This table has no rank column, so the sort's column is the field's index itself, without the
  // shift used for the top lists.
  EXPECT_EQ(fitted[declined.column], DeskStockField::chPct);
  EXPECT_TRUE(declined.ascending);
  EXPECT_FALSE(deskChangeGroupSort(DeskChangeGroup::upper, fitted).ascending);
  EXPECT_EQ(deskChangeGroupSort(DeskChangeGroup::unchanged, fitted), (DeskSort{0, true}));
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// Turnover, volume, change and current value are left at their defaults; tests that need them set
// them afterwards.
MarketIndexModel indexOf(const std::string& name, const std::string& type, double pct) {
  MarketIndexModel i;
  i.index = name;
  i.type = type;
  i.perChange = pct;
  i.id = 51;
  return i;
}

TEST(DeskMarketIndices, PercentStripColumnsAndSectorMoves) {
  MarketIndexModel i;
  i.change = 10;
  i.currentValue = 2010;
  // No percent is given, so it is worked out as 10 / (2010 - 10) = 0.5 %. With a current value of
  // 10 the previous value is 0, and the result is 0.
  EXPECT_DOUBLE_EQ(deskIndexPerChange(i), 0.5);
  i.currentValue = 10;
  EXPECT_DOUBLE_EQ(deskIndexPerChange(i), 0);
  // Without main indices the strip takes the first "nepse" of the whole list.
  const std::vector<MarketIndexModel> noMain{indexOf("Banking", "sector", 1),
                                             indexOf("Nepse Sensitive", "sector", 1)};
  EXPECT_TRUE(deskMainIndices(noMain).empty());
  EXPECT_EQ(deskStripIndex(noMain)->index, "Nepse Sensitive");
  EXPECT_EQ(deskStripIndex({indexOf("Float", "index", 0)})->index, "Float");
  EXPECT_EQ(deskStripIndex({}), std::nullopt);
  EXPECT_TRUE(deskOpensSector(indexOf("Banking", "Sector", 1)));
  EXPECT_FALSE(deskOpensSector(indexOf("NEPSE", "index", 1)));

  auto rich = indexOf("Banking", "sector", 1);
  rich.turnover = 5;
  rich.volume = 5;
  // A column needs both width and data: turnover from 470 and volume from 560, and at least one
  // row that has the figure. The index without either shows no turnover column even at 900.
  EXPECT_FALSE(deskIndexColumns({rich}, 469).turnover);
  EXPECT_TRUE(deskIndexColumns({rich}, 470).turnover);
  EXPECT_FALSE(deskIndexColumns({rich}, 559).volume);
  EXPECT_TRUE(deskIndexColumns({rich}, 560).volume);
  EXPECT_FALSE(deskIndexColumns({indexOf("A", "sector", 1)}, 900).turnover);

  const auto moves = deskSectorMoves(
      {indexOf("A", "sector", 0), indexOf("B", "sector", -2), indexOf("C", "sector", 1)});
  // Rows run from the largest rise to the largest fall, and a sector at 0 counts neither as up nor
  // as down. The scale is the largest move without its sign, here 2 from B, but at least 0.5, so
  // that a move of -0.3 isn't drawn as a full one.
  EXPECT_EQ(moves.rows[0].index, "C");
  EXPECT_EQ(moves.rows[2].index, "B");
  EXPECT_EQ(moves.up, 1);
  EXPECT_EQ(moves.down, 1);
  EXPECT_DOUBLE_EQ(moves.scale, 2);
  EXPECT_DOUBLE_EQ(
      deskSectorMoves({indexOf("A", "sector", -0.3), indexOf("B", "sector", 0.2)}).scale, 0.5);

  MarketIndexModel n;
  n.fiftyTwoWeekHigh = 3000;
  n.fiftyTwoWeekLow = 2000;
  // The range appears from 820 px, 170 wide, and grows to 200 in the wide layout. It needs both
  // ends: a low of 0 counts as missing and hides it at any width.
  EXPECT_FALSE(deskStripParts(n, 819).range);
  EXPECT_TRUE(deskStripParts(n, 820).range);
  EXPECT_DOUBLE_EQ(deskStripParts(n, 820).rangeWidth, 170);
  EXPECT_TRUE(deskStripParts(n, 1000).wide);
  EXPECT_DOUBLE_EQ(deskStripParts(n, 1000).rangeWidth, 200);
  n.fiftyTwoWeekLow = 0;
  EXPECT_FALSE(deskStripParts(n, 2000).range);
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(DeskTopTraders, TabsAndColumnFitting) {
  EXPECT_EQ(deskRankingOf(7), RankingType::transactions);
  EXPECT_EQ(deskRankingOf(-1), RankingType::gainers);
  EXPECT_EQ(deskRankingLabel(RankingType::transactions), "Top traded");
  // 600 px for gainers: Ch, Vol and Trades kept, Turnover dropped, no scale, names as tooltips.
  const auto g = deskTopTradersColumns(RankingType::gainers, 600);
  EXPECT_TRUE(g.ch && g.volume && g.trades);
  EXPECT_FALSE(g.turnover);
  EXPECT_DOUBLE_EQ(g.scale, 1);
  EXPECT_FALSE(g.showNames);
  // The type's own column is there at any width.
  EXPECT_TRUE(deskTopTradersColumns(RankingType::turnover, 200).turnover);
  EXPECT_FALSE(deskTopTradersColumns(RankingType::turnover, 200).ch);
  const auto wide = deskTopTradersColumns(RankingType::gainers, 1400);
  EXPECT_GT(wide.scale, 1);
  EXPECT_TRUE(wide.showNames);
}

}  // namespace
}  // namespace veltaro
