/*
 * Checks how a table orders its rows from a sort state and how header clicks change that state.
 * The tests go through one helper that runs the row order over a small fixed table and returns the
 * symbols, so an expected order reads as a list of names. The rows are never moved: the order is a
 * list of indices into them. Key comparison is also tested on its own, for numbers, text and
 * times.
 */
#include "app/desk_kit/kit/desk_table_sort.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltaro {
namespace {

// A small table: symbol (text), change (numeric, missing for some rows), note (does not sort).
struct Row {
  std::string symbol;
  std::optional<double> change;
};

// The given order is sorted by neither column, so an unsorted result cannot pass for a sorted one.
// NTC has a NaN instead of a missing value, and must end up with the keyless rows.
const std::vector<Row> kRows = {
    {"NABIL", 1.5},
    {"adbl", std::nullopt},
    {"HIDCL", -2.0},
    {"Upper", 4.0},
    {"NICA", 0.5},
    {"API", std::nullopt},
    {"NTC", std::numeric_limits<double>::quiet_NaN()},
};
const std::vector<DeskSortColumn> kColumns = {
    {.numeric = false, .sortable = true},
    {.numeric = true, .sortable = true},
    {.numeric = false, .sortable = false},
};

std::vector<std::string> shown(const DeskTableSortState& s, std::optional<int> maxRows = {},
                               std::size_t columnCount = kColumns.size()) {
  // The range check in the first callback keeps a column index past the end from reading outside
  // kColumns.
  auto order = deskRowOrder(
      kRows.size(), s, columnCount,
      [](int c) { return c < static_cast<int>(kColumns.size()) && kColumns[c].sortable; },
      [](int c, std::size_t r) -> std::optional<DeskSortKey> {
        if (c == 0) return kRows[r].symbol;
        if (kRows[r].change) return *kRows[r].change;
        return std::nullopt;
      },
      maxRows);
  std::vector<std::string> out;
  for (auto i : order) out.push_back(kRows[i].symbol);
  return out;
}

using Names = std::vector<std::string>;

TEST(DeskTableSortTest, HeaderClicksFollowTheColumnKind) {
  DeskTableSortState s;
  EXPECT_EQ(shown(s), (Names{"NABIL", "adbl", "HIDCL", "Upper", "NICA", "API", "NTC"}));

  ASSERT_TRUE(s.clickHeader(1, kColumns));  // numeric: highest first, keyless rows last
  EXPECT_EQ(s, (DeskTableSortState{1, false}));
  EXPECT_EQ(shown(s), (Names{"Upper", "NABIL", "NICA", "HIDCL", "adbl", "API", "NTC"}));

  // The second click is not a plain reversal: the keyless rows stay last and keep their given
  // order, adbl, API, NTC.
  ASSERT_TRUE(s.clickHeader(1, kColumns));  // then lowest first, keyless rows still last
  EXPECT_EQ(shown(s), (Names{"HIDCL", "NICA", "NABIL", "Upper", "adbl", "API", "NTC"}));

  ASSERT_TRUE(s.clickHeader(0, kColumns));  // text: A to Z, upper case before lower case
  EXPECT_EQ(s, (DeskTableSortState{0, true}));
  EXPECT_EQ(shown(s), (Names{"API", "HIDCL", "NABIL", "NICA", "NTC", "Upper", "adbl"}));

  EXPECT_FALSE(s.clickHeader(2, kColumns));  // a column without a key changes nothing
  EXPECT_FALSE(s.clickHeader(7, kColumns));
  EXPECT_EQ(s, (DeskTableSortState{0, true}));
}

TEST(DeskTableSortTest, RowCapIsTakenAfterSorting) {
  const DeskTableSortState byChange{1, false};
  EXPECT_EQ(shown(byChange, 2), (Names{"Upper", "NABIL"}));
  EXPECT_EQ(shown(DeskTableSortState{1, true}, 2), (Names{"HIDCL", "NICA"}));
  // A cap of 0 shows no rows, unlike no cap at all, and a cap above the row count shows them all.
  EXPECT_EQ(shown(byChange, 0), Names{});
  EXPECT_EQ(shown(byChange, 50).size(), kRows.size());
}

TEST(DeskTableSortTest, ASortColumnThatCannotSortLeavesTheGivenOrder) {
  const Names given{"NABIL", "adbl", "HIDCL", "Upper", "NICA", "API", "NTC"};
  EXPECT_EQ(shown(DeskTableSortState{9, false}), given);         // past the last column
  EXPECT_EQ(shown(DeskTableSortState{2, true}), given);          // no key
  // Column 1 can still sort by kColumns, but with a column count of 1 it is out of range.
  EXPECT_EQ(shown(DeskTableSortState{1, false}, {}, 1), given);  // the columns shrank
}

TEST(DeskTableSortTest, KeysOfEveryKindCompareNaturally) {
  using namespace std::chrono;
  const auto t0 = system_clock::time_point{} + hours(1);
  // Only the sign of the result counts. Numbers compare by value; as text, "10" would come before
  // "2".
  EXPECT_LT(compareDeskSortKeys(DeskSortKey{2.0}, DeskSortKey{10.0}), 0);
  EXPECT_LT(compareDeskSortKeys(DeskSortKey{std::string("B")}, DeskSortKey{std::string("a")}), 0);
  // The first byte of a UTF-8 "é" is above "z" only when read as unsigned; a signed comparison
  // would put it first.
  EXPECT_GT(compareDeskSortKeys(DeskSortKey{std::string("é")}, DeskSortKey{std::string("z")}), 0);
  EXPECT_LT(compareDeskSortKeys(DeskSortKey{t0}, DeskSortKey{t0 + seconds(1)}), 0);
  EXPECT_EQ(compareDeskSortKeys(DeskSortKey{-0.0}, DeskSortKey{0.0}), 0);
}

}  // namespace
}  // namespace veltaro
