/*
 * Turns a header click into a sort state, and a sort state into a list of row indices. clickHeader
 * changes the state; deskRowOrder then starts from the caller's order, reads the active column's
 * keys through a callback, sorts with compareDeskSortKeys and caps the result. Rows themselves are
 * not touched, only indices into them, and the state passed in is all that lasts between calls.
 */
#include "app/desk_kit/kit/desk_table_sort.h"

#include <numeric>

namespace veltaro {

namespace {

// UTF-8 to UTF-16 code units, for the comparison a person's table expects of texts.
std::u16string utf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c >> 5) == 0x6) {
      cp = c & 0x1F, len = 2;
    } else if ((c >> 4) == 0xE) {
      cp = c & 0x0F, len = 3;
    } else if ((c >> 3) == 0x1E) {
      cp = c & 0x07, len = 4;
    } else {
      cp = 0xFFFD, len = 1;
    }
    if (i + len > s.size()) {
      // A sequence cut off by the end of the text becomes one U+FFFD and ends the loop; the check
      // also keeps `s[i + k]` in range.
      cp = 0xFFFD, len = s.size() - i;
    } else {
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

template <typename T>
int cmp(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int compareDeskSortKeys(const DeskSortKey& a, const DeskSortKey& b) {
  if (a.index() != b.index()) return cmp(a.index(), b.index());
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    const bool nx = std::isnan(*x), ny = std::isnan(y);
    // Settled before the values are compared: `<` is false both ways for not-a-number, so cmp
    // would call it equal to every number and break the ordering a sort needs.
    if (nx || ny) return cmp(nx, ny);
    return cmp(*x, y);
  }
  if (const auto* x = std::get_if<std::string>(&a)) {
    // Byte order would differ: U+1F600 starts with the unit 0xD83D and sorts before U+FF01, yet
    // its UTF-8 bytes sort after. Equal texts skip the conversion.
    return *x == std::get<std::string>(b) ? 0 : cmp(utf16(*x), utf16(std::get<std::string>(b)));
  }
  return cmp(std::get<2>(a), std::get<2>(b));
}

bool DeskTableSortState::clickHeader(int index, const std::vector<DeskSortColumn>& columns) {
  if (index < 0 || index >= static_cast<int>(columns.size()) || !columns[index].sortable) {
    return false;
  }
  if (column == index) {
    ascending = !ascending;
  } else {
    column = index;
    ascending = !columns[index].numeric;
  }
  return true;
}

std::vector<std::size_t> deskRowOrder(
    std::size_t count, const DeskTableSortState& state, std::size_t columnCount,
    const std::function<bool(int)>& sortable,
    const std::function<std::optional<DeskSortKey>(int, std::size_t)>& key,
    std::optional<int> maxRows) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  if (state.column && *state.column >= 0 && static_cast<std::size_t>(*state.column) < columnCount &&
      sortable(*state.column)) {
    const int col = *state.column;
    // Keys are read once per row, not once per comparison.
    std::vector<std::optional<DeskSortKey>> keys(count);
    // A number that is not a number sorts with the missing keys, last either way.
    for (std::size_t i = 0; i < count; ++i) {
      keys[i] = key(col, i);
      if (keys[i]) {
        if (const auto* d = std::get_if<double>(&*keys[i]); d && std::isnan(*d)) keys[i].reset();
      }
    }
    const bool asc = state.ascending;
    // Descending flips the test instead of reversing the list, so rows with equal keys, and rows
    // without one, keep the caller's order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto& ka = keys[a];
      const auto& kb = keys[b];
      if (!ka || !kb) return ka.has_value() && !kb.has_value();  // keyless rows last
      const int c = compareDeskSortKeys(*ka, *kb);
      return asc ? c < 0 : c > 0;
    });
  }
  // Capped after the sort, so the first rows of the whole sorted list remain; a negative cap gives
  // no rows.
  if (maxRows && *maxRows < static_cast<int>(order.size())) {
    order.resize(static_cast<std::size_t>(std::max(*maxRows, 0)));
  }
  return order;
}

}  // namespace veltaro
