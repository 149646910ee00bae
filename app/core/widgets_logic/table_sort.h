#pragma once

// Sorting and cell rules shared by the app's tables. Cells arrive as ready-formatted texts
// ("Rs 2.5 Cr", "-3.25%", "▲ 1.2"); these functions turn them back into numbers that sort the
// way a person reads them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

enum class SortType { string, numeric, percentage };

enum class TableSortOrder { ascending, descending, none };

struct SortableColumn {
  int columnIndex = 0;
  SortType type = SortType::string;
  bool operator==(const SortableColumn&) const = default;
};

using TableRow = std::vector<std::string>;

// Horizontal alignment of a table column's text.
enum class CellAlign { left, center, right };

// The sort key of a number cell. The units the app's formatters write at the end of a figure
// count: "Arab" (10^9), "Cr" (10^7), "L" (10^5) and "K" (10^3), case-sensitive. Other
// characters than digits, ".", "-" and "+" are ignored; a text that does not read is 0.
// "Infinity" / "∞" (with an optional minus) read as an infinity and "NaN" as not-a-number, so
// they sort deliberately rather than among the zeros.
double numericSortKey(std::string_view cell);

// The sort key of a percentage cell: "%" and everything but digits, ".", "-" and "+" ignored.
double percentageSortKey(std::string_view cell);

// Reads an optional sign, digits and at most one decimal point (".5" and "5." read). Anything
// else, including an empty text, a lone sign or point, two signs or two points, does not read.
std::optional<double> readDecimal(std::string_view text);

// Total order of sort keys: -inf < numbers < +inf, negative zero just below zero. NaN is not
// ordered here; `compareCells` puts it last in either direction.
int compareKeys(double a, double b);

// The column's sort type: the first `SortableColumn` that names the index, or none.
std::optional<SortType> sortTypeOf(const std::vector<SortableColumn>& columns, int columnIndex);

// -1, 0 or 1 for two cells of a column of the given type, in ascending order.
int compareCells(std::string_view a, std::string_view b, SortType type);

// The table's sort state and its transitions.
struct TableSortState {
  std::optional<int> column;
  TableSortOrder order = TableSortOrder::none;
  bool operator==(const TableSortState&) const = default;

  static TableSortState initial(std::optional<int> column, TableSortOrder order);
};

// The state after a tap on the header of `column`, or none when the column does not sort.
// The same column flips (ascending <-> descending); another column starts A to Z for text
// and largest first for numbers.
std::optional<TableSortState> tapHeader(const TableSortState& state, int column,
                                        const std::vector<SortableColumn>& columns);

// The order in which rows are shown: positions into `rows`. The caller's rows are not moved.
std::vector<std::size_t> displayedRowOrder(const std::vector<TableRow>& rows,
                                           const std::vector<SortableColumn>& columns,
                                           const TableSortState& state);

// The text a table shows in cell `column` of `row`: "-" for a missing cell.
const std::string& displayCell(const TableRow& row, std::size_t column);

// Column alignments: the given list when its length equals the column count, otherwise the
// first column left and the others right.
std::vector<CellAlign> effectiveAlignments(std::size_t columnCount,
                                           const std::vector<CellAlign>& given);

enum class CellSign { none, positive, negative };

// The sign of a change cell (zero counts as positive).
CellSign cellSign(std::string_view cell);

}  // namespace veltaro
