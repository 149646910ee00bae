/*
 * Pins how table cells become sort keys, how header taps change the sort state, and how both yield
 * a display order. Cells stay text throughout: a numeric or percentage column is parsed into
 * doubles, compared, and answered as row indexes, so the rows themselves are not moved. Text that
 * does not parse gets key 0 rather than an error, which places it among real zeros. The last test
 * covers column alignment and the sign read from a cell's text.
 */
#include "app/core/widgets_logic/table_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltaro {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TableSortKeys, NumericKeysReadEveryFormatterUnit) {
  struct Case {
    const char* cell;
    double key;
  };
  // A unit multiplies the number before it: "Rs 2.5 Cr" is 2.5 * 10,000,000 = 25,000,000. Units
  // are case-sensitive, so "1.5cr" keeps its number but is not scaled.
  const Case cases[] = {
      {"1,234.50", 1234.5},
      {"Rs 2.5 Cr", 25'000'000},
      {"12.3L", 1'230'000},
      {"  4K  ", 4000},
      {"-0.75", -0.75},
      {"+3", 3},
      {"1.2 Arab", 1.2e9},
      {"12.34 Arab", 12.34e9},
      {"1.5cr", 1.5},
      {"3 arab", 3},
      {"abc Cr", 0},
      {"1.2.3", 0},
      {"-", 0},
      {"N/A", 0},
      {"", 0},
      {".5", 0.5},
      {"5.", 5},
      {"Rs 12,34,568", 1234568},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"Rs -\xE2\x88\x9E", -kInf},
      {"Finance", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(numericSortKey(c.cell), c.key) << c.cell;
  }
  // NaN equals nothing, itself included, so it cannot sit in the table above.
  EXPECT_TRUE(std::isnan(numericSortKey("NaN")));
}

TEST(TableSortKeys, PercentageKeys) {
  EXPECT_DOUBLE_EQ(percentageSortKey("-3.25%"), -3.25);
  EXPECT_DOUBLE_EQ(percentageSortKey("+12%"), 12);
  EXPECT_DOUBLE_EQ(percentageSortKey("\xE2\x96\xB2 1.2%"), 1.2);
  EXPECT_DOUBLE_EQ(percentageSortKey("%"), 0);
  EXPECT_DOUBLE_EQ(percentageSortKey("Infinity%"), kInf);
  EXPECT_TRUE(std::isnan(percentageSortKey("NaN%")));
}

// The < operator treats -0.0 and 0.0 as equal, so the comparison has to tell their signs apart;
// the place of "-0" in DisplayedOrder rests on this.
TEST(TableSortKeys, NegativeZeroSortsJustBelowZero) {
  EXPECT_LT(compareKeys(-0.0, 0.0), 0);
  EXPECT_LT(compareKeys(-0.001, -0.0), 0);
  EXPECT_EQ(compareKeys(0.0, 0.0), 0);
  EXPECT_LT(compareKeys(1e300, kInf), 0);
}

// Turns an order of row indexes into the texts shown, going through displayCell because a row may
// be shorter than the column asked for.
std::vector<std::string> column(const std::vector<TableRow>& rows,
                                const std::vector<std::size_t>& order, std::size_t c) {
  std::vector<std::string> out;
  for (auto i : order) out.push_back(displayCell(rows[i], c));
  return out;
}

TEST(TableSortOrderRules, HeaderTapsFlipStartDefaultsAndClear) {
  const std::vector<SortableColumn> cols = {{0, SortType::string}, {1, SortType::numeric}};
  // Without a start column the requested descending order is dropped, so a state with no column
  // has no order either.
  TableSortState s = TableSortState::initial(std::nullopt, TableSortOrder::descending);
  EXPECT_EQ(s, (TableSortState{std::nullopt, TableSortOrder::none}));

  // The result is empty for a column that is not sortable, so dereferencing it is valid only for
  // columns listed in cols.
  s = *tapHeader(s, 0, cols);  // text column starts A to Z
  EXPECT_EQ(s, (TableSortState{0, TableSortOrder::ascending}));
  s = *tapHeader(s, 0, cols);  // same column flips
  EXPECT_EQ(s, (TableSortState{0, TableSortOrder::descending}));
  s = *tapHeader(s, 1, cols);  // number column starts largest first
  EXPECT_EQ(s, (TableSortState{1, TableSortOrder::descending}));
  EXPECT_FALSE(tapHeader(s, 2, cols));  // not sortable: no reaction

  // A column named twice takes its first type.
  EXPECT_EQ(sortTypeOf({{3, SortType::percentage}, {3, SortType::string}}, 3),
            SortType::percentage);
}

TEST(TableSortOrderRules, DisplayedOrder) {
  const std::vector<TableRow> rows = {
      {"alpha", "1.2 Cr", "+1%"}, {"Zeta", "95 L"}, {"beta", "NaN", "-3%"},
      {"Beta", "Infinity", "2%"}, {"", "-0", "0%"}, {"gamma", "N/A", "x"},
  };
  const std::vector<SortableColumn> cols = {
      {0, SortType::string}, {1, SortType::numeric}, {2, SortType::percentage}};

  // Upper case sorts first; the short row sorts with an empty key.
  auto byName = displayedRowOrder(rows, cols, {0, TableSortOrder::ascending});
  EXPECT_EQ(column(rows, byName, 0),
            (std::vector<std::string>{"", "Beta", "Zeta", "alpha", "beta", "gamma"}));

  // Largest first; "N/A" sorts among the zeros, -0 below them; NaN stays last both ways.
  auto desc = displayedRowOrder(rows, cols, {1, TableSortOrder::descending});
  // Keys decide, not the digits shown: 1.2 Cr is 12,000,000 and so ranks above 95 L, which is
  // 9,500,000.
  EXPECT_EQ(column(rows, desc, 1),
            (std::vector<std::string>{"Infinity", "1.2 Cr", "95 L", "N/A", "-0", "NaN"}));
  auto asc = displayedRowOrder(rows, cols, {1, TableSortOrder::ascending});
  EXPECT_EQ(column(rows, asc, 1),
            (std::vector<std::string>{"-0", "N/A", "95 L", "1.2 Cr", "Infinity", "NaN"}));

  // The missing cell shows "-" and sorts as 0.
  auto pct = displayedRowOrder(rows, cols, {2, TableSortOrder::descending});
  // The cells "-", "0%" and "x" all have key 0 and keep the order of their rows: 1, 4, 5.
  EXPECT_EQ(column(rows, pct, 2), (std::vector<std::string>{"2%", "+1%", "-", "0%", "x", "-3%"}));

  // No sort, a cleared sort or a column that is not sortable: the order received.
  const std::vector<std::size_t> received = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(displayedRowOrder(rows, cols, {}), received);
  EXPECT_EQ(displayedRowOrder(rows, cols, {1, TableSortOrder::none}), received);
  EXPECT_EQ(displayedRowOrder(rows, {{0, SortType::string}}, {1, TableSortOrder::ascending}),
            received);
  EXPECT_TRUE(displayedRowOrder({}, cols, {1, TableSortOrder::ascending}).empty());
}

TEST(TableCells, AlignmentsAndSigns) {
  using A = CellAlign;
  // Two alignments for three columns do not match, so the whole list is ignored: the first column
  // goes left, the rest right.
  EXPECT_EQ(effectiveAlignments(3, {A::center, A::center}),
            (std::vector<A>{A::left, A::right, A::right}));
  EXPECT_EQ(effectiveAlignments(2, {A::center, A::left}), (std::vector<A>{A::center, A::left}));

  EXPECT_EQ(cellSign("+1.25%"), CellSign::positive);
  EXPECT_EQ(cellSign("-0.40"), CellSign::negative);
  // Zero counts as positive, and a minus anywhere makes a cell negative, even in "1-2".
  EXPECT_EQ(cellSign("0.00"), CellSign::positive);
  EXPECT_EQ(cellSign("N/A"), CellSign::none);
  EXPECT_EQ(cellSign("-"), CellSign::negative);
  EXPECT_EQ(cellSign("1-2"), CellSign::negative);
}

}  // namespace
}  // namespace veltaro
