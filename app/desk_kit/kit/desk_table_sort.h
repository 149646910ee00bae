#pragma once

// The desktop table's row order, without a display: sort keys, the header-click rule and the
// row cap. A key is a number, a text (compared by UTF-16 code units, so case-sensitive) or a
// time; rows without a key go last in either direction.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veltaro {

using DeskSortKey = std::variant<double, std::string, std::chrono::system_clock::time_point>;

// Natural order of two keys of one column: -1, 0 or 1. Numbers by value (not-a-number after
// every number), texts by UTF-16 code units, times by time. Keys of different kinds order by
// kind so that a mixed column still sorts consistently.
int compareDeskSortKeys(const DeskSortKey& a, const DeskSortKey& b);

// What the table knows of a column when it sorts.
struct DeskSortColumn {
  bool numeric = false;
  bool sortable = false;
};

struct DeskTableSortState {
  std::optional<int> column;
  bool ascending = false;
  // The sorted column's title, as the table that sorted it showed it: a table built again with
  // other columns (a narrower one drops some) finds the column by it.
  std::string label;
  // The same sort: the column and the direction.
  bool operator==(const DeskTableSortState& o) const {
    return column == o.column && ascending == o.ascending;
  }

  // A header click on column `index`: nothing for a column that does not sort; the active
  // column flips; any other becomes active, descending when numeric, ascending otherwise.
  // Returns whether anything changed.
  bool clickHeader(int index, const std::vector<DeskSortColumn>& columns);
};

// The shown order of `count` rows (indices into the caller's list): sorted by the active
// column when it exists and sorts, then capped at `maxRows`.
std::vector<std::size_t> deskRowOrder(
    std::size_t count, const DeskTableSortState& state, std::size_t columnCount,
    const std::function<bool(int column)>& sortable,
    const std::function<std::optional<DeskSortKey>(int column, std::size_t row)>& key,
    std::optional<int> maxRows);

}  // namespace veltaro
