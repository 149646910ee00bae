/*
 * Sorts table rows by reading numbers back out of their display text. tapHeader derives the next
 * TableSortState, and displayedRowOrder turns a state into a list of row indices, leaving the rows
 * themselves untouched. Both key functions try readSpecial first and then readOrZero, so a cell
 * without a readable number sorts as zero instead of failing. cellSign and the numeric keys share
 * keepNumberChars and readDecimal.
 */
#include "app/core/widgets_logic/table_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro {
namespace {

// The result is a view into s, so it must not outlive the caller's text.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\n\r\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Drops grouping commas, spaces and letters: "1,234.50" becomes "1234.50". The order of what is
// kept is unchanged, so a minus from mid-text stays in the middle and makes readDecimal refuse it.
std::string keepNumberChars(std::string_view s, bool keepPlus) {
  std::string out;
  for (char c : s) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-' || (keepPlus && c == '+')) out += c;
  }
  return out;
}

// Infinity and not-a-number as a formatter writes them ("Infinity", "-∞", "Rs NaN"), or none.
// Only a cell that is nothing else than such a word counts.
std::optional<double> readSpecial(std::string_view text) {
  std::string compact;
  for (char c : asciiLower(text)) {
    if (c != ' ' && c != '\t') compact += c;
  }
  // The prefix goes before the sign is read, so "Rs -Infinity" is recognised and "-Rs Infinity" is
  // not.
  if (compact.starts_with("rs")) compact.erase(0, 2);
  bool negative = false;
  if (!compact.empty() && (compact[0] == '-' || compact[0] == '+')) {
    negative = compact[0] == '-';
    compact.erase(0, 1);
  }
  if (compact == "infinity" || compact == "inf" || compact == "\xE2\x88\x9E") {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (compact == "nan") return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

double readOrZero(std::string_view text, double unit) {
  auto v = readDecimal(keepNumberChars(text, true));
  // Text that does not form one number, such as "1.2.3" or a lone "-", counts as 0.
  return v ? *v * unit : 0.0;
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (std::size_t j = i; j < text.size(); ++j) {
    char c = text[j];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      // A second point, an inner sign or an exponent rejects the whole text; no leading part is
      // read.
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  std::string s(text);
  // "5." passes the check above but loses its point before parsing. digits being true means s is
  // not empty, which back() needs.
  if (s.back() == '.') s.pop_back();
  return plainParse(s).value_or(0);
}

double numericSortKey(std::string_view cell) {
  std::string_view t = trim(cell);
  struct Unit {
    std::string_view suffix;
    double factor;
  };
  static constexpr Unit kUnits[] = {{"Arab", 1e9}, {"Cr", 1e7}, {"L", 1e5}, {"K", 1e3}};
  std::string_view body = t;
  double factor = 1.0;
  for (const auto& u : kUnits) {
    // Suffixes match by exact case and the first match wins: "2.5 Cr" gives 2.5 × 1e7 = 25000000.
    // Without a suffix the factor stays 1.
    if (endsWith(t, u.suffix)) {
      body = t.substr(0, t.size() - u.suffix.size());
      factor = u.factor;
      break;
    }
  }
  // This must come before readOrZero, which would strip the letters of "NaN" and return 0.
  if (auto special = readSpecial(body)) return *special;
  return readOrZero(body, factor);
}

double percentageSortKey(std::string_view cell) {
  std::string noPercent;
  for (char c : cell) {
    if (c != '%') noPercent += c;
  }
  if (auto special = readSpecial(trim(noPercent))) return *special;
  return readOrZero(noPercent, 1.0);
}

// Callers settle NaN beforehand: it is neither less nor greater than a number, so here it would
// pass as equal or be ordered by its sign bit.
int compareKeys(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  // Equal as numbers: only the zeros' signs can still differ.
  bool na = std::signbit(a), nb = std::signbit(b);
  if (na == nb) return 0;
  return na ? -1 : 1;
}

std::optional<SortType> sortTypeOf(const std::vector<SortableColumn>& columns, int columnIndex) {
  for (const auto& c : columns) {
    if (c.columnIndex == columnIndex) return c.type;
  }
  return std::nullopt;
}

int compareCells(std::string_view a, std::string_view b, SortType type) {
  if (type == SortType::string) {
    int c = a.compare(b);
    // compare() promises only a sign, so its result is reduced to -1, 0 or 1. The order is by
    // bytes, which puts capitals before small letters.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  double ka = type == SortType::numeric ? numericSortKey(a) : percentageSortKey(a);
  double kb = type == SortType::numeric ? numericSortKey(b) : percentageSortKey(b);
  bool nanA = std::isnan(ka), nanB = std::isnan(kb);
  // NaN ranks after any number, and two NaN are equal.
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  return compareKeys(ka, kb);
}

TableSortState TableSortState::initial(std::optional<int> column, TableSortOrder order) {
  if (!column) return {};
  return {column, order};
}

std::optional<TableSortState> tapHeader(const TableSortState& state, int column,
                                        const std::vector<SortableColumn>& columns) {
  auto type = sortTypeOf(columns, column);
  if (!type) return std::nullopt;
  if (state.column == column) {
    // A second tap flips the direction; an order of none on this column becomes ascending.
    return TableSortState{column, state.order == TableSortOrder::ascending
                                      ? TableSortOrder::descending
                                      : TableSortOrder::ascending};
  }
  // A newly chosen column starts with text ascending and numbers descending, so the largest come
  // first.
  return TableSortState{
      column, *type == SortType::string ? TableSortOrder::ascending : TableSortOrder::descending};
}

std::vector<std::size_t> displayedRowOrder(const std::vector<TableRow>& rows,
                                           const std::vector<SortableColumn>& columns,
                                           const TableSortState& state) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) order[i] = i;
  // A negative column has to be turned away before the cast to size_t below, which would make it a
  // huge index.
  if (!state.column || state.order == TableSortOrder::none || *state.column < 0) return order;
  auto type = sortTypeOf(columns, *state.column);
  if (!type) return order;
  const auto col = static_cast<std::size_t>(*state.column);
  const bool descending = state.order == TableSortOrder::descending;
  static const std::string kEmpty;
  auto cell = [&](std::size_t r) -> const std::string& {
    // A row too short for the column sorts as an empty cell, which is 0 in a number column, though
    // displayCell shows "-" for it.
    return col < rows[r].size() ? rows[r][col] : kEmpty;
  };
  // Numbers are read once per row rather than once per comparison.
  std::vector<double> keys;
  if (*type != SortType::string) {
    keys.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      keys[r] = *type == SortType::numeric ? numericSortKey(cell(r)) : percentageSortKey(cell(r));
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    int c;
    if (*type == SortType::string) {
      c = compareCells(cell(a), cell(b), SortType::string);
    } else {
      bool nanA = std::isnan(keys[a]), nanB = std::isnan(keys[b]);
      // Cells that are not a number stay at the end in either direction.
      if (nanA || nanB) return !nanA && nanB;
      c = compareKeys(keys[a], keys[b]);
    }
    // Flipping the test, not reversing the finished list, lets the stable sort keep equal rows in
    // their given order in both directions.
    return descending ? c > 0 : c < 0;
  });
  return order;
}

// The reference points into row, or to a static string when the row is too short, so it holds only
// while row lives unchanged.
const std::string& displayCell(const TableRow& row, std::size_t column) {
  static const std::string kMissing = "-";
  return column < row.size() ? row[column] : kMissing;
}

std::vector<CellAlign> effectiveAlignments(std::size_t columnCount,
                                           const std::vector<CellAlign>& given) {
  // A list of the wrong length is ignored as a whole, not padded or cut.
  if (given.size() == columnCount) return given;
  std::vector<CellAlign> out(columnCount, CellAlign::right);
  if (columnCount > 0) out[0] = CellAlign::left;
  return out;
}

CellSign cellSign(std::string_view cell) {
  std::string kept = keepNumberChars(cell, false);
  // A cell with no digit, point or minus has no sign, even if it holds a plus or a triangle.
  if (kept.empty()) return CellSign::none;
  // The plus was left out of kept, so "+1.5%" parses as 1.5. Zero counts as positive.
  if (auto v = readDecimal(kept)) return *v >= 0 ? CellSign::positive : CellSign::negative;
  // Cells holding two figures get here: "+12.5 (-0.3%)" is kept as "12.5-0.3", which is no number.
  // The plus is looked for first, so this cell is positive despite its minus.
  std::string_view whole = cell;
  if (whole.find('+') != std::string_view::npos || whole.starts_with("\xE2\x96\xB2")) {
    return CellSign::positive;
  }
  if (whole.find('-') != std::string_view::npos || whole.starts_with("\xE2\x96\xBC")) {
    return CellSign::negative;
  }
  return CellSign::none;
}

}  // namespace veltaro
