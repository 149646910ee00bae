/*
 * Holds the watchlist table's rules apart from any widget: it joins saved items with market stocks
 * into rows, then filters, sorts, counts and labels them. deskWlRows builds the rows, and
 * deskWlVisibleRows filters them before sorting. Filters, sort keys and the summary read prices
 * through the DeskWlRow getters, so they agree on when live data replaces the saved figures.
 * Absent figures travel as empty optionals rather than zeros. Column widths, keyboard moves, alert
 * texts and the time label are separate functions that depend only on their arguments.
 */
#include "app/features/desk_watchlist/kit/desk_watchlist_rules.h"

#include <algorithm>
#include <string_view>

#include "app/core/utils/text.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"

namespace veltaro {

namespace {

// A live figure of zero or less counts as no quote, and the item's own figure is used. With a live
// price of 0 and a saved one of 250 the result is 250; without a saved one it is empty.
std::optional<double> liveFirst(const std::optional<StockModel>& stock, double live,
                                std::optional<double> own) {
  if (stock && live > 0) return live;
  return own;
}

}  // namespace

std::optional<double> DeskWlRow::ltp() const {
  return liveFirst(stock, stock ? stock->ltp : 0, item.lastTradedPrice);
}
std::optional<double> DeskWlRow::prevClose() const {
  return liveFirst(stock, stock ? stock->previousClose : 0, item.previousClose);
}
std::optional<double> DeskWlRow::high() const {
  return liveFirst(stock, stock ? stock->highPrice : 0, item.high);
}
std::optional<double> DeskWlRow::low() const {
  return liveFirst(stock, stock ? stock->lowPrice : 0, item.low);
}
bool DeskWlRow::hasPrice() const {
  const auto p = ltp();
  return p && *p > 0;
}
// Zero and negative numbers are real changes, so there is no test for a positive value here: as
// soon as a stock is attached its figure counts, even 0.
std::optional<double> DeskWlRow::change() const {
  if (stock) return stock->change;
  return item.change;
}
std::optional<double> DeskWlRow::changePercent() const {
  if (stock) return stock->changePercent;
  return item.changePercent;
}
// An empty name counts as no sector at either source, so callers never receive an empty string as
// a sector.
std::optional<std::string> DeskWlRow::sector() const {
  if (stock && !stock->sectorName.empty()) return stock->sectorName;
  if (item.sector && !item.sector->empty()) return item.sector;
  return std::nullopt;
}
// The first non-empty name wins: company, then security, then the name saved with the item, which
// is returned even if empty.
std::string DeskWlRow::name() const {
  if (stock) {
    if (!stock->companyName.empty()) return stock->companyName;
    if (!stock->securityName.empty()) return stock->securityName;
  }
  return item.stockName;
}
// Places the price within the 52-week span as a fraction: low 100, high 300 and price 250 give 150
// / 200 = 0.75.
std::optional<double> DeskWlRow::yearPosition() const {
  if (!stock || !stock->fiftyTwoWeekHigh || !stock->fiftyTwoWeekLow) return std::nullopt;
  const auto price = ltp();
  if (!price) return std::nullopt;
  const double hi = *stock->fiftyTwoWeekHigh, lo = *stock->fiftyTwoWeekLow;
  // Equal bounds would divide by zero and swapped ones would turn the scale round, so both give no
  // position.
  if (!(hi > lo)) return std::nullopt;
  // The price may lie outside the stored span: 320 against a high of 300 gives 1.1 before the
  // clamp and 1.0 after it.
  return std::clamp((*price - lo) / (hi - lo), 0.0, 1.0);
}
// A priced row without a change figure counts as 0 and so falls under "No Change". A status not
// named here, such as "All Status", lets the row through.
bool DeskWlRow::matches(const std::string& status) const {
  const double cp = changePercent().value_or(0);
  if (status == "Positive") return hasPrice() && cp > 0;
  if (status == "Negative") return hasPrice() && cp < 0;
  if (status == "No Change") return hasPrice() && cp == 0;
  if (status == "No Data") return !hasPrice();
  if (status == "Favorites") return starred;
  if (status == "With Alerts") return item.alertEnabled;
  return true;
}

// Returns one row per item in the items' order. A null `stocks` is allowed and leaves the rows
// with their saved figures only.
std::vector<DeskWlRow> deskWlRows(const std::vector<WatchlistItem>& items,
                                  const std::vector<StockModel>* stocks,
                                  const std::map<std::string, bool>& stars) {
  // The list is short and the market long: the list's symbols are looked up as the market's
  // stocks go by, the first stock of a symbol counting.
  std::map<std::string_view, std::vector<std::size_t>> wanted;
  // The keys are views into the items' own symbols, so `items` must stay unchanged while the map
  // is in use. Each symbol keeps a list of indexes because it may occur more than once, and every
  // occurrence then gets the stock.
  for (std::size_t i = 0; i < items.size(); ++i) wanted[items[i].symbol].push_back(i);
  std::vector<const StockModel*> found(items.size(), nullptr);
  if (stocks != nullptr) {
    for (const StockModel& s : *stocks) {
      auto it = wanted.find(s.symbol);
      if (it == wanted.end()) continue;
      for (std::size_t i : it->second) {
        if (found[i] == nullptr) found[i] = &s;
      }
    }
  }
  std::vector<DeskWlRow> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const WatchlistItem& item = items[i];
    DeskWlRow row{.item = item};
    // The stock is copied into the row, so the row does not depend on the market list afterwards.
    if (found[i] != nullptr) row.stock = *found[i];
    auto star = stars.find(item.symbol);
    // An entry in `stars` overrides the item in both directions: a stored false unstars a row
    // whose item is still a favourite.
    row.starred = star != stars.end() ? star->second : item.isFavorite;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Drops an override once the item itself says the same, so that later changes of the item show
// again. With an override of true the entry stays while the item says false and goes when it says
// true. Symbols that are not in `items` keep theirs.
void deskWlSettleStars(std::map<std::string, bool>& stars,
                       const std::vector<WatchlistItem>& items) {
  for (const WatchlistItem& item : items) {
    auto it = stars.find(item.symbol);
    if (it != stars.end() && it->second == item.isFavorite) stars.erase(it);
  }
}

// The keys must match the status strings that DeskWlRow::matches() compares; a status without an
// entry is shown as it is.
std::string deskWlStatusLabel(const std::string& status) {
  static const std::map<std::string, std::string> labels{
      {"All Status", "All"},        {"Positive", "Up"},      {"Negative", "Down"},
      {"No Change", "Unchanged"},   {"No Data", "No price"}, {"Favorites", "Starred"},
      {"With Alerts", "With alert"}};
  auto it = labels.find(status);
  return it != labels.end() ? it->second : status;
}

// Status, sector and query must all pass. A row without a sector fails any sector filter. The
// query is trimmed and compared without regard to ASCII case, as a part of either the symbol or
// the name.
bool deskWlVisible(const DeskWlRow& row, const DeskWlFilter& filter) {
  if (!row.matches(filter.status)) return false;
  if (filter.sector && row.sector() != filter.sector) return false;
  const std::string q = asciiLower(trimmed(filter.query));
  if (q.empty()) return true;
  return asciiLower(row.symbol()).find(q) != std::string::npos ||
         asciiLower(row.name()).find(q) != std::string::npos;
}

// Rows without a sector are left out, so the counts can add up to less than the number of rows.
std::map<std::string, int> deskWlSectorCounts(const std::vector<DeskWlRow>& rows) {
  std::map<std::string, int> counts;
  for (const DeskWlRow& r : rows) {
    if (auto s = r.sector()) ++counts[*s];
  }
  return counts;
}

// The table is indexed by the enumerator's value, so it must keep the order and the length of
// DeskWlCol.
std::string toString(DeskWlCol col) {
  static const char* names[] = {"stock", "ltp", "ch",       "chPct", "high", "low",
                                "prev",  "vol", "turnover", "range", "alert"};
  return std::string("_Col.") + names[static_cast<int>(col)];
}

// Tapping the current column flips its direction. A new column starts descending, largest first,
// except stock and alert: alert's keys are 0 for enabled and 1 for not, so ascending brings the
// rows with alerts to the top.
DeskWlSort DeskWlSort::tapped(DeskWlCol tappedCol) const {
  if (tappedCol == col) return {col, !ascending};
  return {tappedCol, tappedCol == DeskWlCol::stock || tappedCol == DeskWlCol::alert};
}

// An empty key means the row has nothing to compare in this column, and deskWlSorted puts it last.
// The price and both change columns need a valid price, so a change without a price does not rank.
std::optional<DeskSortKey> deskWlSortKey(DeskWlCol col, const DeskWlRow& row) {
  auto num = [](std::optional<double> v) -> std::optional<DeskSortKey> {
    if (!v) return std::nullopt;
    return DeskSortKey{*v};
  };
  switch (col) {
    case DeskWlCol::stock:
      return DeskSortKey{row.symbol()};
    case DeskWlCol::ltp:
      return row.hasPrice() ? num(row.ltp()) : std::nullopt;
    case DeskWlCol::ch:
      return row.hasPrice() ? num(row.change()) : std::nullopt;
    case DeskWlCol::chPct:
      return row.hasPrice() ? num(row.changePercent()) : std::nullopt;
    case DeskWlCol::high:
      return num(row.high());
    case DeskWlCol::low:
      return num(row.low());
    case DeskWlCol::prev:
      return num(row.prevClose());
    case DeskWlCol::vol:
      if (!row.stock) return std::nullopt;
      return DeskSortKey{static_cast<double>(row.stock->totalTradeQuantity)};
    case DeskWlCol::turnover:
      if (!row.stock) return std::nullopt;
      return DeskSortKey{row.stock->totalTradeValue};
    case DeskWlCol::range:
      return num(row.yearPosition());
    case DeskWlCol::alert:
      return DeskSortKey{row.item.alertEnabled ? 0.0 : 1.0};
  }
  return std::nullopt;
}

std::vector<DeskWlRow> deskWlSorted(std::vector<DeskWlRow> rows, const DeskWlSort& sort) {
  // Rows without a key stay at the bottom in both directions, because those two tests come before
  // `ascending` is consulted. Equal keys fall back to the symbol, always ascending, and the stable
  // sort keeps equal symbols in their incoming order.
  std::stable_sort(rows.begin(), rows.end(), [&](const DeskWlRow& a, const DeskWlRow& b) {
    const auto ka = deskWlSortKey(sort.col, a), kb = deskWlSortKey(sort.col, b);
    if (!ka && kb) return false;
    if (ka && !kb) return true;
    if (ka && kb) {
      const int c = compareDeskSortKeys(*ka, *kb);
      if (c != 0) return sort.ascending ? c < 0 : c > 0;
    }
    return a.symbol() < b.symbol();
  });
  return rows;
}

std::vector<DeskWlRow> deskWlVisibleRows(const std::vector<DeskWlRow>& rows,
                                         const DeskWlFilter& filter, const DeskWlSort& sort) {
  std::vector<DeskWlRow> visible;
  for (const DeskWlRow& r : rows) {
    if (deskWlVisible(r, filter)) visible.push_back(r);
  }
  return deskWlSorted(std::move(visible), sort);
}

// Rows without a price count towards rows, stars and alerts, but not towards the average or the
// up, down and flat figures. Changes of +2, -1 and 0 give one each of up, down and flat and an
// average of about 0.33.
DeskWlSummary deskWlSummary(const std::vector<DeskWlRow>& rows) {
  DeskWlSummary s;
  s.rows = static_cast<int>(rows.size());
  double sum = 0;
  std::optional<double> hi, lo;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const DeskWlRow& r = rows[i];
    if (r.starred) ++s.starred;
    if (r.item.alertEnabled) ++s.alerts;
    if (!r.hasPrice()) continue;
    const double cp = r.changePercent().value_or(0);
    ++s.priced;
    sum += cp;
    if (cp > 0) ++s.up;
    if (cp < 0) ++s.down;
    // `best` and `worst` are indexes into the vector passed in, so they hold only for that vector
    // in that order. The strict comparisons let the first row win a tie.
    if (!hi || cp > *hi) {
      hi = cp;
      s.best = i;
    }
    if (!lo || cp < *lo) {
      lo = cp;
      s.worst = i;
    }
  }
  s.flat = s.priced - s.up - s.down;
  if (s.priced > 0) s.average = sum / s.priced;
  // With one priced row, or the same change everywhere, both indexes name the same row, and it is
  // reported as best only.
  if (s.worst == s.best) s.worst.reset();
  return s;
}

// Zero counts are left out: 2 and 1 give "2 starred · 1 alert", and two zeros give an empty
// string.
std::string deskWlStocksSub(int starred, int alerts) {
  std::vector<std::string> parts;
  if (starred > 0) parts.push_back(std::to_string(starred) + " starred");
  if (alerts > 0) parts.push_back(std::to_string(alerts) + (alerts == 1 ? " alert" : " alerts"));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " · ") + p;
  return out;
}

std::string deskWlCountText(std::size_t visible, std::size_t total) {
  if (visible != total) {
    return std::to_string(visible) + " of " + std::to_string(total) + " stocks";
  }
  return std::to_string(total) + (total == 1 ? " stock" : " stocks");
}

// Chooses the optional columns that fit and shares out the rest of the width. Flags and widths are
// parallel arrays in order of priority.
DeskWlColumns deskWlColumns(double width) {
  DeskWlColumns c;
  bool* flags[] = {&c.ch, &c.vol, &c.alert, &c.hl, &c.prev, &c.turnover, &c.range};
  const double widths[] = {72, 80, 104, 156, 88, 92, 112};
  double used = 264;
  int shared = 2;
  for (int i = 0; i < 7; ++i) {
    // The first column that does not fit ends the loop, so a narrower one further on is not shown
    // in its place. The first optional column needs 264 + 72 + 180 + 24 = 540.
    if (used + widths[i] + 180 > width - 24) break;
    *flags[i] = true;
    used += widths[i];
    if (flags[i] != &c.alert) ++shared;
    if (flags[i] == &c.hl) ++shared;
  }
  const double spare = std::max(0.0, width - 24 - used - 180);
  // Spare width goes to the stock column first, up to 120, and then evenly to the shares. At width
  // 1472 all seven fit: used is 968, spare 300, and the remaining 180 over 9 shares gives 20 each.
  c.stockExtra = std::min(spare, 120.0);
  c.share = (spare - c.stockExtra) / shared;
  return c;
}

// Splits a stamp into its time when live and its date otherwise: "Mon, 3:45 PM" gives "3:45 PM" or
// "Mon". The text is read backwards from the end, and one that does not fit the pattern is
// returned whole, only trimmed.
std::optional<std::string> deskAsOfLabel(const std::optional<std::string>& text, bool live) {
  if (!text) return std::nullopt;
  const std::string t = trimmed(*text);
  if (t.empty()) return std::nullopt;
  // "<date>,<blanks><h:mm><blanks>AM|PM": the last comma before the time splits.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::size_t i = t.size();
  if (i < 2 || t[i - 1] != 'M' || (t[i - 2] != 'A' && t[i - 2] != 'P')) return t;
  i -= 2;
  while (i > 0 && space(t[i - 1])) --i;
  if (i < 4 || !digit(t[i - 1]) || !digit(t[i - 2]) || t[i - 3] != ':') return t;
  i -= 3;
  std::size_t start = i;
  int hourDigits = 0;
  // Takes at most two hour digits; a third one, as in "123:45 PM", fails the check below and
  // leaves the text unsplit.
  while (start > 0 && digit(t[start - 1]) && hourDigits < 2) {
    --start;
    ++hourDigits;
  }
  if (hourDigits == 0 || (start > 0 && digit(t[start - 1]))) return t;
  std::size_t j = start;
  while (j > 0 && space(t[j - 1])) --j;
  if (j == 0 || t[j - 1] != ',') return t;
  // `j` stands just past the comma, so j - 1 leaves the comma out of the date.
  return live ? t.substr(start) : t.substr(0, j - 1);
}

// Without a selection, down and up both go to the first row. The clamp stops at the ends instead
// of wrapping and also pulls in an outdated selection: with 5 rows, up from index 9 gives 8 and
// then 4.
std::optional<int> deskWlKeyTarget(DeskWlKey key, std::optional<int> selected, int count) {
  if (count <= 0) return std::nullopt;
  int target = 0;
  switch (key) {
    case DeskWlKey::down:
      target = selected ? *selected + 1 : 0;
      break;
    case DeskWlKey::up:
      target = selected ? *selected - 1 : 0;
      break;
    case DeskWlKey::home:
      target = 0;
      break;
    case DeskWlKey::end:
      target = count - 1;
      break;
  }
  return std::clamp(target, 0, count - 1);
}

// An enabled alert of type none counts as no alert, and a trigger flag matters only on an active
// one. An inactive alert returns early with just the "Set alert" tooltip.
DeskWlAlertLook deskWlAlertLook(const WatchlistItem& item) {
  DeskWlAlertLook look;
  look.active = item.alertEnabled && item.alertType != AlertType::none;
  look.hit = look.active && item.alertTriggered;
  if (!look.active) {
    look.tooltip = "Set alert";
    return look;
  }
  look.label = deskAlertShortLabel(item.alertType, item.alertValue);
  look.tooltip = look.hit ? "Hit: " + look.label : look.label;
  look.text = look.hit ? "Hit " + asciiLower(look.label) : look.label;
  return look;
}

// Picks the list to show once `deletingId` is gone: the default list wherever it stands, otherwise
// the first one left, or nothing if no other list exists.
std::optional<std::string> deskWlSelectionAfterDelete(const std::vector<Watchlist>& lists,
                                                      const std::string& deletingId) {
  std::optional<std::string> first;
  for (const Watchlist& w : lists) {
    if (w.id == deletingId) continue;
    if (w.isDefault) return w.id;
    if (!first) first = w.id;
  }
  return first;
}

std::string deskWlDeleteListMessage(const std::string& name) {
  return "Delete \"" + name + "\"? The stocks in it are removed too. This cannot be undone.";
}

std::string deskWlRemoveMessage(const std::string& symbol, bool hasAlert) {
  return "Remove " + symbol + " from this list?" + (hasAlert ? " Its price alert goes too." : "");
}

}  // namespace veltaro
