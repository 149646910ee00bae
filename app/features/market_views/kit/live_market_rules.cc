/*
 * Decides what the desktop live-market tables show and how they react to input, without touching a
 * widget. Field lists pair each column with a priority; deskFitStockFields drops the less
 * important groups for a given width, and the fields it keeps are what the column widths and
 * initial sorts are worked out from. The live list has two sorts: a shared one, and a local one
 * for fields the shared sort lacks. DeskLiveNepseSort switches between them, and deskLiveNepseRows
 * applies the local one over rows that arrive in shared order. Besides that sort, only the click
 * tracker remembers anything between calls.
 */
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market/utils/change_summary.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "app/core/utils/text.h"

namespace veltaro {

bool atUpperCircuit(const StockModel& stock) {
  return inChangeClass(stock, ChangeClass::positiveCircuit);
}

bool atLowerCircuit(const StockModel& stock) {
  return inChangeClass(stock, ChangeClass::negativeCircuit);
}

// Returns row indices in display order and leaves the rows where they are. Presorted rows, or no
// sort, keep their given order.
std::vector<std::size_t> deskMarketOrder(
    std::size_t count, const std::optional<DeskSort>& sort, bool presorted, std::size_t columnCount,
    const std::function<bool(int column)>& sortable,
    const std::function<std::optional<DeskSortKey>(int column, std::size_t row)>& key,
    const std::function<std::string(std::size_t row)>& keyOf) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  if (presorted || !sort) return order;
  const int column = sort->column;
  const bool inRange = column >= 0 && static_cast<std::size_t>(column) < columnCount;
  // Without a usable key, as for a column out of range, every key stays empty and the rows fall
  // back to the order of their ids.
  const bool hasKey = inRange && sortable && sortable(column) && key;
  std::vector<std::optional<DeskSortKey>> keys(count);
  std::vector<std::string> ids(count);
  // Keys and ids are fetched once per row up front, because the comparator runs many times and the
  // callbacks may build strings.
  for (std::size_t i = 0; i < count; ++i) {
    if (hasKey) keys[i] = key(column, i);
    ids[i] = keyOf ? keyOf(i) : std::string();
  }
  const bool ascending = sort->ascending;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& ka = keys[a];
    const auto& kb = keys[b];
    // Rows without a key go last whichever way the column is sorted, so these two tests come
    // before the direction is looked at.
    if (!ka && kb) return false;
    if (ka && !kb) return true;
    if (ka && kb) {
      const int c = compareDeskSortKeys(*ka, *kb);
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    // Ties are broken by ascending id even in a descending sort, so equal rows don't swap about
    // when the direction flips.
    return ids[a] < ids[b];
  });
  return order;
}

std::vector<int> deskShownRanks(
    std::size_t count, const std::optional<DeskSort>& sort, std::size_t columnCount,
    const std::function<bool(int column)>& sortable,
    const std::function<std::optional<DeskSortKey>(int column, std::size_t row)>& key,
    const std::function<std::string(std::size_t row)>& keyOf) {
  // Passes presorted as false, so the ranks follow the sort even where the rows themselves came
  // already ordered.
  const std::vector<std::size_t> order =
      deskMarketOrder(count, sort, false, columnCount, sortable, key, keyOf);
  std::vector<int> ranks(count, 0);
  // Inverts the order into 1-based ranks by row: order {2, 0, 1} gives ranks {2, 3, 1}.
  for (std::size_t place = 0; place < order.size(); ++place)
    ranks[order[place]] = static_cast<int>(place) + 1;
  return ranks;
}

DeskSort deskMarketHeaderTap(const std::optional<DeskSort>& current, int column, bool numeric) {
  if (current && current->column == column) {
    return DeskSort{.column = column, .ascending = !current->ascending};
  }
  // A newly chosen numeric column starts with its largest values on top, a text column at A.
  return DeskSort{.column = column, .ascending = !numeric};
}

DeskMarketClicks::Outcome DeskMarketClicks::tap(const std::string& key, TimePoint now,
                                                bool immediate, bool hasPreview) {
  // Both taps must hit the same key less than kWindow apart; a tap on another row starts a new
  // pair.
  const bool isDouble = lastKey_ && *lastKey_ == key && lastAt_ && now - *lastAt_ < kWindow;
  if (isDouble) {
    // Forgetting the pair makes a third quick tap count as a first one, so it doesn't open the row
    // again.
    lastKey_.reset();
    lastAt_.reset();
  } else {
    lastKey_ = key;
    lastAt_ = now;
  }
  // The tap is recorded above even in this mode, so the tracker stays right if the mode changes
  // between taps.
  if (immediate) return Outcome{.select = true, .open = true};
  if (isDouble) return Outcome{.open = true};
  return Outcome{.select = true, .startPreview = hasPreview};
}

DeskKeyOutcome deskMarketKey(DeskTableKey key, std::optional<std::size_t> cursor,
                             std::size_t rowCount, int pageSize) {
  if (rowCount == 0 || key == DeskTableKey::other) return {};
  if (key == DeskTableKey::enter) {
    // Enter with no cursor is left unhandled, so the key remains free for other use.
    if (!cursor) return {};
    return DeskKeyOutcome{.handled = true, .open = true};
  }
  const long long last = static_cast<long long>(rowCount) - 1;
  // -1 stands for no cursor. Down or up then lands on the first row, while page down goes to row
  // pageSize, held to the last.
  const long long b = cursor ? static_cast<long long>(*cursor) : -1;
  long long target = 0;
  switch (key) {
    case DeskTableKey::down:
      target = b >= 0 ? b + 1 : 0;
      break;
    case DeskTableKey::up:
      target = b >= 0 ? b - 1 : 0;
      break;
    case DeskTableKey::pageDown:
      target = b >= 0 ? b + pageSize : pageSize;
      break;
    case DeskTableKey::pageUp:
      target = b >= 0 ? b - pageSize : -pageSize;
      break;
    case DeskTableKey::home:
      target = 0;
      break;
    case DeskTableKey::end:
      target = last;
      break;
    default:
      return {};
  }
  target = std::clamp(target, 0LL, last);
  // At either end the key is still reported as handled but with no move, so the cursor's row isn't
  // set again.
  if (target == b) return DeskKeyOutcome{.handled = true};
  return DeskKeyOutcome{.handled = true, .moveTo = static_cast<std::size_t>(target)};
}

int deskMarketPageSize(std::optional<double> viewport, double rowHeight) {
  if (!viewport || rowHeight <= 0) return 10;
  // One row less than fits, so a page step keeps a row of context: a 400 px viewport with 36 px
  // rows gives 10. A viewport shorter than two rows still moves by 1.
  return std::max(1, static_cast<int>(std::floor(*viewport / rowHeight)) - 1);
}

// Gives the smallest scroll that shows the whole row, or none if it is already in view. Row 10 at
// 40 px in a 300 px viewport at offset 0 ends at 440, so the offset becomes 140.
std::optional<double> deskMarketReveal(std::size_t index, double rowHeight, double offset,
                                       double viewport, double maxExtent) {
  const double top = static_cast<double>(index) * rowHeight;
  double to = 0;
  if (top < offset) {
    to = top;
  } else if (top + rowHeight > offset + viewport) {
    to = top + rowHeight - viewport;
  } else {
    return std::nullopt;
  }
  return std::clamp(to, 0.0, std::max(0.0, maxExtent));
}

double deskStockFieldWidth(DeskStockField field) {
  switch (field) {
    case DeskStockField::symbol:
      // Symbol has no fixed width; it lives in whatever the other columns leave, which is why the
      // fitting and scaling below hold space back.
      return 0;
    case DeskStockField::ltp:
    case DeskStockField::open:
    case DeskStockField::high:
    case DeskStockField::low:
    case DeskStockField::turnover:
      return 84;
    case DeskStockField::ch:
    case DeskStockField::trades:
      return 72;
    case DeskStockField::chPct:
      return 78;
    case DeskStockField::pClose:
      return 88;
    case DeskStockField::volume:
      return 76;
    case DeskStockField::range:
      return 96;
  }
  return 0;
}

std::vector<DeskStockField> deskFitStockFields(
    const std::vector<std::pair<DeskStockField, int>>& fields, double width) {
  std::set<int> priorities;
  // The set orders the priorities and drops duplicates, so fields sharing a number are kept or
  // dropped together.
  for (const auto& [field, priority] : fields) priorities.insert(priority);
  std::set<int> kept;
  double used = 0;
  for (int q : priorities) {
    double group = 0;
    for (const auto& [field, priority] : fields) {
      if (priority == q) group += deskStockFieldWidth(field);
    }
    // Priority 0 stays at any width; the others must leave 150 px free. For
    // deskChangeSummaryFields at 400, group 0 takes 162 and group 1 takes 72, leaving 166, but
    // group 2 would leave 90. Stopping there, instead of skipping on, keeps a less important group
    // from showing without a more important one.
    if (q != 0 && width - used - group < 150) break;
    kept.insert(q);
    used += group;
  }
  std::vector<DeskStockField> out;
  // Walks the given list again so the columns keep their listed order, not the order of priority.
  for (const auto& [field, priority] : fields) {
    if (kept.count(priority) != 0) out.push_back(field);
  }
  return out;
}

DeskStockColumnWidths deskStockColumnWidths(const std::vector<DeskStockField>& fields, double width,
                                            double extraFixed) {
  const double avail = width - 28 - extraFixed;
  double base = 0;
  for (DeskStockField f : fields) base += deskStockFieldWidth(f);
  DeskStockColumnWidths out;
  // Once more than 380 px would be left over, the columns grow until 380 remain, up to 1.8 times.
  // With 972 available and a base of 400 the scale is 1.48. A base of zero is ruled out because it
  // divides.
  if (base > 0 && avail - base > 380) out.scale = std::min((avail - 380) / base, 1.8);
  out.showNames = avail - base * out.scale >= 170;
  for (DeskStockField f : fields) out.widths.push_back(deskStockFieldWidth(f) * out.scale);
  return out;
}

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A trailing ",? *H:MM ?AM" (or PM): where the match starts and the time it holds.
struct TimeAtEnd {
  // Covers the comma and spaces before the time as well, so the text cut here is the bare date.
  std::size_t start = 0;
  std::string time;
};
// Reads backward from the end, so whatever precedes the time needs no known form. "Mar 5, 2:05 PM"
// gives start 5 and time "2:05 PM".
std::optional<TimeAtEnd> timeAtEnd(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && isSpace(s[e - 1])) --e;
  if (e < 2 || s[e - 1] != 'M' || (s[e - 2] != 'A' && s[e - 2] != 'P')) return std::nullopt;
  std::size_t p = e - 2;
  if (p > 0 && isSpace(s[p - 1])) --p;
  // Four characters are the shortest time, H:MM; testing p first keeps the indexing inside the
  // string.
  if (p < 4 || !isDigit(s[p - 1]) || !isDigit(s[p - 2]) || s[p - 3] != ':' || !isDigit(s[p - 4])) {
    return std::nullopt;
  }
  p -= 4;
  // Takes the tens digit of an hour such as 12 when there is one.
  if (p > 0 && isDigit(s[p - 1])) --p;
  std::size_t q = p;
  while (q > 0 && isSpace(s[q - 1])) --q;
  if (q > 0 && s[q - 1] == ',') --q;
  return TimeAtEnd{.start = q, .time = s.substr(p, e - p)};
}

}  // namespace

std::optional<std::string> DeskMarketClock::day() const {
  if (!asOf) return std::nullopt;
  const std::string text = trimmed(*asOf);
  if (text.empty()) return std::nullopt;
  const auto m = timeAtEnd(text);
  // With no time at the end the whole text counts as the day; a text that is only a time leaves
  // nothing and gives none.
  const std::string rest = trimmed(m ? text.substr(0, m->start) : text);
  if (rest.empty()) return std::nullopt;
  return rest;
}

std::optional<std::string> DeskMarketClock::time() const {
  if (!asOf) return std::nullopt;
  const auto m = timeAtEnd(*asOf);
  if (!m) return std::nullopt;
  return m->time;
}

std::optional<double> deskRangePosition(std::optional<double> low, std::optional<double> high,
                                        double value) {
  // The negated comparisons also turn away NaN, and a high equal to the low, which would divide by
  // zero. With 200 to 300, a value of 250 gives 0.5.
  if (!low || !high || !(*high > *low) || !(value > 0)) return std::nullopt;
  return std::clamp((value - *low) / (*high - *low), 0.0, 1.0);
}

double deskPerChange(std::optional<double> percent, double change, double value) {
  // A reported 0 is treated like a missing percent and worked out from the change: value 110 with
  // change 10 means a previous 100, so 10 %.
  if (percent && *percent != 0 && std::isfinite(*percent)) return *percent;
  const double previous = value - change;
  if (previous == 0 || !std::isfinite(previous) || !std::isfinite(change)) return 0;
  const double out = change / previous * 100;
  return std::isfinite(out) ? out : 0;
}

DeskBreadth deskBreadthOf(const std::vector<StockModel>& stocks) {
  DeskBreadth b;
  for (const StockModel& s : stocks) {
    if (s.change > 0) {
      ++b.advanced;
    } else if (s.change < 0) {
      ++b.declined;
    } else if (s.change == 0) {
      // Tested explicitly instead of with a plain else, so a NaN change is counted nowhere.
      ++b.unchanged;
    }
    // Circuits are counted on top of the three groups above, so the five counts overlap and don't
    // add up to the number of stocks.
    if (atUpperCircuit(s)) ++b.upperCircuit;
    if (atLowerCircuit(s)) ++b.lowerCircuit;
  }
  return b;
}

std::string deskSearchNeedle(const std::string& query) {
  return asciiLower(trimmed(query));
}

// Lowers only the stock's own texts, so the needle has to come from deskSearchNeedle. An empty
// needle matches every stock.
bool deskStockMatches(const StockModel& stock, const std::string& needle) {
  if (needle.empty()) return true;
  for (const std::string* text : {&stock.symbol, &stock.companyName, &stock.securityName}) {
    if (asciiLower(*text).find(needle) != std::string::npos) return true;
  }
  return false;
}

std::optional<SortColumn> deskPhoneColumn(DeskStockField field) {
  switch (field) {
    case DeskStockField::symbol:
      return SortColumn::symbol;
    case DeskStockField::ltp:
      return SortColumn::ltp;
    case DeskStockField::ch:
      return SortColumn::ch;
    case DeskStockField::chPct:
      return SortColumn::chPercent;
    case DeskStockField::high:
      return SortColumn::high;
    case DeskStockField::low:
      return SortColumn::low;
    case DeskStockField::pClose:
      return SortColumn::pClose;
    default:
      // No shared column exists for open, volume, turnover, trades and range; tapping one of these
      // starts the local sort.
      return std::nullopt;
  }
}

DeskStockField DeskLiveNepseSort::active(const LiveNepseSortState& shared) const {
  // The local sort wins while it is set; the shared one stays untouched underneath.
  if (extra) return *extra;
  // Searches the enum up to range, so a field added after range would not be found here.
  for (int i = 0; i <= static_cast<int>(DeskStockField::range); ++i) {
    const auto f = static_cast<DeskStockField>(i);
    if (deskPhoneColumn(f) == shared.column) return f;
  }
  return DeskStockField::chPct;
}

// Returns the column to hand to the shared sort, or none when the tap is settled here. With the
// shared sort on ltp, a tap on volume sorts locally descending, a second turns it ascending, a tap
// on ltp only drops the local sort, and the next tap on ltp returns it.
std::optional<SortColumn> DeskLiveNepseSort::tap(DeskStockField field,
                                                 const LiveNepseSortState& shared) {
  const auto phone = deskPhoneColumn(field);
  if (!phone) {
    if (extra == field) {
      extraAscending = !extraAscending;
    } else {
      extra = field;
      extraAscending = false;
    }
    return std::nullopt;
  }
  const bool hadExtra = extra.has_value();
  extra.reset();
  // Leaving a local sort through the shared sort's own column restores it as it was.
  if (hadExtra && shared.column == *phone) return std::nullopt;
  return phone;
}

double deskLiveNepseExtraKey(DeskStockField field, const StockModel& s) {
  switch (field) {
    case DeskStockField::open:
      return s.openPrice;
    case DeskStockField::volume:
      return static_cast<double>(s.totalTradeQuantity);
    case DeskStockField::turnover:
      return s.totalTradeValue;
    case DeskStockField::trades:
      // -1 lies below any real count, so stocks without one come last when descending and first
      // when ascending. The range position below does the same, since it is otherwise between 0
      // and 1.
      return s.totalTrades ? static_cast<double>(*s.totalTrades) : -1;
    case DeskStockField::range:
      return deskRangePosition(s.fiftyTwoWeekLow, s.fiftyTwoWeekHigh, s.ltp).value_or(-1);
    default:
      return 0;
  }
}

std::vector<StockModel> deskLiveNepseRows(const std::vector<StockModel>& sorted,
                                          const DeskLiveNepseSort& sort, const std::string& query) {
  const std::string needle = deskSearchNeedle(query);
  // Positions of the matching stocks, re-sorted by their local key when there is one, so that
  // each stock is copied once.
  std::vector<std::size_t> keep;
  keep.reserve(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (deskStockMatches(sorted[i], needle)) keep.push_back(i);
  }
  if (sort.extra) {
    const DeskStockField f = *sort.extra;
    const bool ascending = sort.extraAscending;
    // Sized for all stocks, because the comparator looks keys up by position in `sorted`, not in
    // `keep`.
    std::vector<double> keys(sorted.size());
    for (std::size_t i : keep) keys[i] = deskLiveNepseExtraKey(f, sorted[i]);
    std::stable_sort(keep.begin(), keep.end(), [&](std::size_t a, std::size_t b) {
      // Equal keys go by symbol in both directions.
      if (keys[a] == keys[b]) return sorted[a].symbol < sorted[b].symbol;
      return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
  }
  std::vector<StockModel> out;
  out.reserve(keep.size());
  for (std::size_t i : keep) out.push_back(sorted[i]);
  return out;
}

std::vector<std::pair<DeskStockField, int>> deskTopListFields(DeskTopList list) {
  using F = DeskStockField;
  // The second number is the priority for deskFitStockFields. The figure a list is ranked by gets
  // 0, so no width can drop it.
  return {{F::symbol, 0},
          {F::ltp, 0},
          {F::ch, 1},
          {F::chPct, 0},
          {F::high, 4},
          {F::low, 4},
          {F::turnover, list == DeskTopList::turnover ? 0 : 3},
          {F::volume, list == DeskTopList::volume ? 0 : 2},
          {F::range, 5}};
}

DeskStockField deskTopListMainField(DeskTopList list) {
  switch (list) {
    case DeskTopList::turnover:
      return DeskStockField::turnover;
    case DeskTopList::volume:
      return DeskStockField::volume;
    default:
      return DeskStockField::chPct;
  }
}

std::optional<DeskSort> deskTopListInitialSort(DeskTopList list,
                                               const std::vector<DeskStockField>& fitted) {
  const auto it = std::find(fitted.begin(), fitted.end(), deskTopListMainField(list));
  // A missing main field gives -1 and so column 0; otherwise the sort column is one past its place
  // among the fitted fields.
  const int i = it == fitted.end() ? -1 : static_cast<int>(it - fitted.begin());
  // Losers ascend so that the most negative percent comes first.
  return DeskSort{.column = i + 1, .ascending = list == DeskTopList::losers};
}

std::map<std::string, long long> deskTopListCounts(DeskTopList list,
                                                   const std::vector<StockModel>& stocks) {
  std::map<std::string, long long> out;
  for (const StockModel& s : stocks) {
    if (s.sectorName.empty()) continue;
    // Gainers and losers count only their own sign, leaving out 0; the turnover and volume lists
    // count every stock with a sector.
    if (list == DeskTopList::gainers && !(s.changePercent > 0)) continue;
    if (list == DeskTopList::losers && !(s.changePercent < 0)) continue;
    ++out[s.sectorName];
  }
  return out;
}

std::string deskTopListCountTitle(DeskTopList list, std::size_t count) {
  const char* one = "stock";
  const char* many = "stocks";
  if (list == DeskTopList::gainers) {
    one = "gainer";
    many = "gainers";
  } else if (list == DeskTopList::losers) {
    one = "loser";
    many = "losers";
  }
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

Desk52WeekColumns desk52WeekColumns(double width) {
  const double x = width - 28;
  double used = 252;
  Desk52WeekColumns out;
  // Each accepted column adds to `used`, so the calls below must stay in order of importance. At
  // width 600, x is 572: the two 84 px columns bring `used` to 420 and leave 152, and the range
  // column no longer fits.
  auto fits = [&](double w) {
    if (x - used - w < 150) return false;
    used += w;
    return true;
  };
  out.fromHigh = fits(84);
  out.fromLow = fits(84);
  out.range = fits(100);
  if (x - used > 380) out.scale = std::min((x - 380) / used, 1.8);
  out.showNames = x - used * out.scale >= 170;
  return out;
}

std::string desk52WeekLabel(Nepse52WeekTab tab) {
  switch (tab) {
    case Nepse52WeekTab::all:
      return "All stocks";
    case Nepse52WeekTab::nearHigh:
      return "Near 52W high";
    case Nepse52WeekTab::nearLow:
      return "Near 52W low";
    case Nepse52WeekTab::highEqualsLtp:
      return "At 52W high";
    case Nepse52WeekTab::lowEqualsLtp:
      return "At 52W low";
  }
  return "";
}

std::string desk52WeekHeadline(Nepse52WeekTab tab, std::size_t count) {
  std::string out = std::to_string(count) + (count == 1 ? " stock" : " stocks");
  switch (tab) {
    case Nepse52WeekTab::all:
      break;
    case Nepse52WeekTab::nearHigh:
      out += " near 52W high";
      break;
    case Nepse52WeekTab::nearLow:
      out += " near 52W low";
      break;
    case Nepse52WeekTab::highEqualsLtp:
      out += " at 52W high";
      break;
    case Nepse52WeekTab::lowEqualsLtp:
      out += " at 52W low";
      break;
  }
  return out;
}

DeskChangeGroup deskChangeGroupOf(int tab) {
  // The group's value is its tab position, so a tab outside 0 to 4 lands on the first or last
  // group.
  return static_cast<DeskChangeGroup>(std::clamp(tab, 0, 4));
}

bool deskChangeGroupHas(DeskChangeGroup group, const StockModel& s) {
  switch (group) {
    case DeskChangeGroup::advanced:
      return s.change > 0;
    case DeskChangeGroup::declined:
      return s.change < 0;
    case DeskChangeGroup::unchanged:
      return s.change == 0;
    case DeskChangeGroup::upper:
      return atUpperCircuit(s);
    case DeskChangeGroup::lower:
      return atLowerCircuit(s);
  }
  return false;
}

std::string deskChangeGroupLabel(DeskChangeGroup group) {
  // Indexed by the group's value, as are the endings in deskChangeGroupHeadline; reordering the
  // enum means reordering both arrays.
  static const char* kLabels[] = {"Advanced", "Declined", "Unchanged", "Upper circuit",
                                  "Lower circuit"};
  return kLabels[static_cast<int>(group)];
}

std::string deskChangeGroupHeadline(DeskChangeGroup group, std::size_t count) {
  static const char* kEndings[] = {" advanced", " declined", " unchanged", " at upper circuit",
                                   " at lower circuit"};
  return std::to_string(count) + (count == 1 ? " stock" : " stocks") +
         kEndings[static_cast<int>(group)];
}

std::vector<std::pair<DeskStockField, int>> deskChangeSummaryFields() {
  using F = DeskStockField;
  return {{F::symbol, 0}, {F::ltp, 0},    {F::ch, 1},     {F::chPct, 0},    {F::high, 3},
          {F::low, 3},    {F::pClose, 5}, {F::volume, 2}, {F::turnover, 4}, {F::range, 6}};
}

namespace {

// Groups in which the biggest fall leads, so their percent column ascends.
bool falling(DeskChangeGroup g) {
  return g == DeskChangeGroup::declined || g == DeskChangeGroup::lower;
}

}  // namespace

DeskSort deskChangeGroupSort(DeskChangeGroup group, const std::vector<DeskStockField>& fitted) {
  if (group == DeskChangeGroup::unchanged) return DeskSort{.column = 0, .ascending = true};
  // The percent column has priority 0 in deskChangeSummaryFields, so it is found at any width as
  // long as `fitted` comes from there.
  const auto it = std::find(fitted.begin(), fitted.end(), DeskStockField::chPct);
  return DeskSort{.column = static_cast<int>(it - fitted.begin()), .ascending = falling(group)};
}

// Finds the stock that leads the group's initial order in one pass, without sorting: the strongest
// percent, with ties by symbol, or the first symbol alone for unchanged stocks. Its rule has to
// stay in step with deskChangeGroupSort.
std::optional<std::string> deskChangeGroupFirst(DeskChangeGroup group,
                                                const std::vector<StockModel>& rows) {
  if (rows.empty()) return std::nullopt;
  const StockModel* best = &rows.front();
  for (const StockModel& s : rows) {
    bool better = false;
    if (group == DeskChangeGroup::unchanged) {
      better = s.symbol < best->symbol;
    } else if (s.changePercent != best->changePercent) {
      better = falling(group) ? s.changePercent < best->changePercent
                              : s.changePercent > best->changePercent;
    } else {
      better = s.symbol < best->symbol;
    }
    if (better) best = &s;
  }
  return best->symbol;
}

}  // namespace veltaro
