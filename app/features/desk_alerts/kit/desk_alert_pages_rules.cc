/*
 * Turns alert, journal and market data into plain values that tables and a dialog can show,
 * without touching any widget. Row builders join each alert with its stock and its pending switch,
 * and the row methods then derive status and distance from that joined copy. Sort keys, filters
 * and counts build on the status, so a change there reaches all of them. Missing data travels as
 * an empty optional, while small negative numbers serve as ordering marks in the sort keys. The
 * functions keep no state between calls, apart from one constant table of column widths.
 */
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// plain char can hold for non-ASCII bytes.
std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Text of nothing but blanks returns early, as there is no first position to cut from. For " ab "
// the bounds are 1 and 2, giving a length of 2.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// A zero or negative price counts as no price, so no distance is measured from it.
std::optional<double> positiveLtp(const std::optional<StockModel>& stock) {
  if (stock && stock->ltp > 0) return stock->ltp;
  return std::nullopt;
}

}  // namespace

// The index's own time is preferred; the summary's text is used when the index is absent or its
// time cannot be parsed. With neither, the stamp stays empty but the live flag is still reported.
std::optional<DeskAlertsFreshness> deskAlertsFreshness(
    const std::optional<MarketSummary>& summary, const std::optional<MarketIndexModel>& nepse) {
  if (!summary) return std::nullopt;
  const bool live = summary->marketStatus == "open";
  std::optional<std::string> stamp;
  if (const auto at = nepse ? MarketTime::parse(nepse->generatedTime) : std::nullopt) {
    stamp = MarketTime::label(*at);
  } else if (summary->asOf && !summary->asOf->empty()) {
    stamp = summary->asOf;
  }
  return DeskAlertsFreshness{.live = live, .text = deskFreshnessPart(stamp, live)};
}

// Pass the noun in the singular; the plural s is added here. A total of 0 reads "0 alerts".
std::string deskShownTitle(std::size_t shown, std::size_t total, const std::string& noun) {
  if (shown < total) {
    return std::to_string(shown) + " of " + std::to_string(total) + " " + noun + "s";
  }
  return std::to_string(total) + " " + noun + (total == 1 ? "" : "s");
}

// One field containing the query anywhere is enough. The fields are lower-cased like the query but
// not trimmed.
bool deskQueryMatches(const std::string& query, const std::vector<std::string>& fields) {
  const std::string q = lowered(trimmed(query));
  if (q.empty()) return true;
  for (const std::string& f : fields) {
    if (lowered(f).find(q) != std::string::npos) return true;
  }
  return false;
}

// The map holds pointers into the caller's vector, so the vector must not be changed or
// reallocated while the index is in use. A null list gives an index that finds nothing. emplace
// leaves an existing key alone, which is how the first of two equal symbols wins.
DeskStockIndex::DeskStockIndex(const std::vector<StockModel>* stocks) {
  if (stocks == nullptr) return;
  bySymbol_.reserve(stocks->size());
  for (const StockModel& s : *stocks) bySymbol_.emplace(upper(s.symbol), &s);
}

// Returns a copy, so a row can outlive both the index and the stock list.
std::optional<StockModel> DeskStockIndex::find(const std::string& symbol) const {
  const auto it = bySymbol_.find(upper(symbol));
  if (it == bySymbol_.end()) return std::nullopt;
  return *it->second;
}

std::string DeskStockIndex::upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---- stock alerts ----

std::string StockAlertRow::name() const {
  if (stock && !stock->companyName.empty()) return stock->companyName;
  if (stock && !stock->securityName.empty()) return stock->securityName;
  return item.stockName;
}

// Falls back to the price stored with the item when the live one is missing or not positive.
std::optional<double> StockAlertRow::ltp() const {
  if (stock && stock->ltp > 0) return stock->ltp;
  return item.lastTradedPrice;
}

// Unlike the price, a live value of zero is accepted here, since an unchanged stock is a real
// reading.
std::optional<double> StockAlertRow::changePercent() const {
  if (stock) return stock->changePercent;
  return item.changePercent;
}

// Off is tested first, so an alert that has fired and is then switched off counts as off.
DeskAlertStatus StockAlertRow::status() const {
  if (!enabled) return DeskAlertStatus::off;
  if (item.alertTriggered) return DeskAlertStatus::triggered;
  return DeskAlertStatus::active;
}

// Works from the condition alone and ignores the switch and the triggered flag; distanceSortKey
// deals with those.
std::optional<double> StockAlertRow::toGo() const {
  if (!item.alertValue) return std::nullopt;
  const double v = *item.alertValue;
  // The -1 marks a price already reached and sorts before any remaining distance of zero or more.
  auto price = [](const DeskDistance& d) -> std::optional<double> {
    if (!d.percent) return std::nullopt;
    if (d.reached) return -1.0;
    return d.percent;
  };
  switch (item.alertType) {
    case AlertType::priceAbove:
      return price(DeskDistance::above(ltp(), v));
    case AlertType::priceBelow:
      return price(DeskDistance::below(ltp(), v));
    case AlertType::percentageChange: {
      const auto change = changePercent();
      if (!change) return std::nullopt;
      // The direction of the move does not matter: an alert at 5 with a change of -3.2 has 1.8
      // left. A move past the limit gives 0, not a negative number.
      return std::max(0.0, v - std::abs(*change));
    }
    case AlertType::volumeChange:
      // A target of zero or less is refused because it is the divisor below. With 10000 wanted and
      // 7500 traded, 25 % is still missing.
      if (!stock || v <= 0) return std::nullopt;
      return std::max(0.0, (v - static_cast<double>(stock->totalTradeQuantity)) / v * 100);
    case AlertType::none:
      return std::nullopt;
  }
  return std::nullopt;
}

// The -2 puts fired alerts ahead of the -1 that toGo gives for a reached price, and both ahead of
// real distances.
std::optional<double> StockAlertRow::distanceSortKey() const {
  switch (status()) {
    case DeskAlertStatus::triggered:
      return -2.0;
    case DeskAlertStatus::off:
      return std::nullopt;
    default:
      return toGo();
  }
}

// Joins the two lists into rows that own copies of their data, so the index over `stocks` is
// needed only during the call.
std::vector<StockAlertRow> stockAlertRows(const std::vector<WatchlistItem>& items,
                                          const std::vector<WatchlistItem>& switchedOff,
                                          const std::map<std::string, bool>& pending,
                                          const std::vector<StockModel>* stocks) {
  std::vector<StockAlertRow> rows;
  std::set<std::string> seen;
  const DeskStockIndex index(stocks);
  // A pending toggle wins over the default, which depends on the list: on for current items, off
  // for those switched off. An item in the first list with a pending false is therefore shown as
  // off at once.
  auto pendingOr = [&pending](const std::string& key, bool fallback) {
    const auto it = pending.find(key);
    return it == pending.end() ? fallback : it->second;
  };
  for (const WatchlistItem& item : items) {
    seen.insert(item.key());
    rows.push_back(
        {.item = item, .stock = index.find(item.symbol), .enabled = pendingOr(item.key(), true)});
  }
  for (const WatchlistItem& item : switchedOff) {
    // An alert still in the first list is not added again, and the insert below also drops repeats
    // within the switched-off list. Repeats within the first list are kept.
    if (seen.contains(item.key())) continue;
    seen.insert(item.key());
    rows.push_back(
        {.item = item, .stock = index.find(item.symbol), .enabled = pendingOr(item.key(), false)});
  }
  return rows;
}

bool stockAlertShown(const StockAlertRow& row, DeskAlertStatus filter, const std::string& query) {
  if (filter != DeskAlertStatus::all && row.status() != filter) return false;
  return deskQueryMatches(query, {row.item.symbol, row.name()});
}

// Both the -1 for a reached price and a remaining distance of 0 read "Reached".
std::string stockAlertCloseness(std::optional<double> toGo) {
  if (!toGo) return "-";
  if (*toGo <= 0) return "Reached";
  return DeskFormat::percent(*toGo, *toGo < 10 ? 1 : 0, false);
}

const char* stockAlertConditionLabel(AlertType type) {
  switch (type) {
    case AlertType::priceAbove:
      return "Price above";
    case AlertType::priceBelow:
      return "Price below";
    case AlertType::percentageChange:
      return "Moves by";
    case AlertType::volumeChange:
      return "Volume above";
    case AlertType::none:
      return "No alert";
  }
  return "";
}

std::string stockAlertConditionValue(AlertType type, std::optional<double> value) {
  if (!value) return "-";
  switch (type) {
    case AlertType::priceAbove:
    case AlertType::priceBelow:
      return DeskFormat::price(value);
    case AlertType::percentageChange:
      // A value equal to its floor has no fraction: 5 is shown without decimals, 2.5 with two.
      return DeskFormat::percent(value, std::floor(*value) == *value ? 0 : 2, false);
    case AlertType::volumeChange:
      return DeskFormat::compact(value, 1);
    case AlertType::none:
      return "-";
  }
  return "-";
}

// Calendar days are compared, not elapsed time: something from 23:50 seen at 00:10 is already
// shown by date. `now` is cast to the precision of Moment so that both sides go through the same
// day calculation.
std::optional<std::string> stockAlertWhen(const std::optional<DateTime>& at,
                                          std::chrono::system_clock::time_point now) {
  if (!at) return std::nullopt;
  const Moment moment{std::chrono::microseconds(at->microsecondsSinceEpoch)};
  if (MarketTime::dayKey(moment) ==
      MarketTime::dayKey(std::chrono::time_point_cast<Moment::duration>(now))) {
    return DeskFormat::time(moment);
  }
  const std::string date = DeskFormat::date(moment);
  // "Dec 12" (the year is left out: the tag is short).
  const auto comma = date.find(',');
  return comma == std::string::npos ? date : date.substr(0, comma);
}

// ---- target alerts ----

std::string TargetAlertRow::name() const {
  if (stock && !stock->companyName.empty()) return stock->companyName;
  return alert.stockName;
}

// There is no stored price to fall back on here, so without a live positive price the distance is
// worked out from an empty value.
std::optional<double> TargetAlertRow::ltp() const {
  return positiveLtp(stock);
}

// The level is returned by value, so it does not depend on the list built for the loop.
std::optional<PriceLevel> TargetAlertRow::next() const {
  for (const PriceLevel& l : alert.sortedLevels()) {
    if (!l.triggered) return l;
  }
  return std::nullopt;
}

// Triggered needs every level hit; two of three still counts as active. The check for more than
// zero levels keeps an alert without levels from passing as triggered through 0 == 0.
DeskAlertStatus TargetAlertRow::status() const {
  if (!enabled) return DeskAlertStatus::off;
  if (alert.totalLevels() > 0 && alert.triggeredCount() == alert.totalLevels()) {
    return DeskAlertStatus::triggered;
  }
  return DeskAlertStatus::active;
}

// Measures to the next open level only, upwards for a target and downwards otherwise. With no open
// level left the result is a default distance.
DeskDistance TargetAlertRow::distance() const {
  const auto n = next();
  if (!n) return {};
  return alert.alertType == TargetAlertType::target ? DeskDistance::above(ltp(), n->price)
                                                    : DeskDistance::below(ltp(), n->price);
}

// Here a fired alert gets a large key, the opposite of stock alerts, so that in ascending order it
// follows alerts less than 1000 % away.
std::optional<double> TargetAlertRow::distanceSortKey() const {
  switch (status()) {
    case DeskAlertStatus::triggered:
      return 1000.0;
    case DeskAlertStatus::off:
      return std::nullopt;
    default: {
      const DeskDistance d = distance();
      if (d.reached) return -1.0;
      return d.percent;
    }
  }
}

// Gives one row per alert in the given order. A pending toggle, looked up by alert id, overrides
// the stored switch.
std::vector<TargetAlertRow> targetAlertRows(const std::vector<TargetAlert>& alerts,
                                            const std::map<std::string, bool>& pending,
                                            const std::vector<StockModel>* stocks) {
  std::vector<TargetAlertRow> rows;
  rows.reserve(alerts.size());
  const DeskStockIndex index(stocks);
  for (const TargetAlert& a : alerts) {
    const auto it = pending.find(a.id);
    rows.push_back({.alert = a,
                    .stock = index.find(a.symbol),
                    .enabled = it == pending.end() ? a.enabled : it->second});
  }
  return rows;
}

bool targetAlertShown(const TargetAlertRow& row, DeskAlertStatus filter, const std::string& query) {
  if (filter != DeskAlertStatus::all && row.status() != filter) return false;
  return deskQueryMatches(query, {row.alert.symbol, row.name()});
}

std::string targetLevelChipText(double price) {
  return DeskFormat::price(price);
}

// Places chips from the left until one would not fit with the room kept for a remainder mark. With
// three plain texts 40 wide, each chip is 56: a cell of 120 takes one (91 fits, 152 does not), 160
// takes two, and 180 takes all three because the last needs just 122 + 56 = 178. A missing
// triggered flag counts as not triggered.
std::size_t targetLevelChipsFit(const std::vector<double>& textWidths,
                                const std::vector<bool>& triggered, double cellWidth) {
  double used = 0;
  std::size_t placed = 0;
  for (std::size_t i = 0; i < textWidths.size(); ++i) {
    const double chip = textWidths[i] + 16 + (i < triggered.size() && triggered[i] ? 15 : 0);
    const double need = used + chip + (i + 1 < textWidths.size() ? 35 : 0);
    // The first chip is placed even when it is too wide, so the count is 0 only for an empty list.
    if (need > cellWidth && placed > 0) break;
    used += chip + 5;
    ++placed;
  }
  return placed;
}

std::string targetAlertDeleteMessage(TargetAlertType type, const std::string& symbol) {
  return std::string("Remove the ") + (type == TargetAlertType::target ? "target" : "stop loss") +
         " alert for " + symbol + "?";
}

// On return `prices` is filled only when ok() is true; each failing path clears it, so a caller
// cannot save part of the input.
TargetLevelCheck targetLevelCheck(const std::vector<std::string>& texts, bool needsStock,
                                  bool hasStock) {
  TargetLevelCheck check;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string t = trimmed(texts[i]);
    // Blank boxes are skipped but still count in the index, so an error stays with the box it
    // belongs to.
    if (t.empty()) continue;
    const auto v = deskAlertValueParse(t);
    if (!v || deskAlertTypedRefusal(t, AlertType::priceAbove)) {
      check.rowErrors[static_cast<int>(i)] = "Invalid price";
    } else {
      check.prices.push_back(*v);
    }
  }
  // Form errors are looked at only once each row is readable, so `stockMissing` stays false on
  // this path.
  if (!check.rowErrors.empty()) {
    check.prices.clear();
    return check;
  }
  // Duplicates are found by comparing parsed numbers, not the typed text; a set smaller than the
  // list means a repeat.
  std::set<double> distinct(check.prices.begin(), check.prices.end());
  if (check.prices.empty()) {
    check.formError = "Add at least one price level";
  } else if (distinct.size() != check.prices.size()) {
    check.formError = "Remove duplicate price levels";
  } else if (needsStock && !hasStock) {
    check.formError = "Pick a stock first";
  }
  if (check.formError) {
    // Set for whichever form error was chosen, so a form lacking both prices and a stock can mark
    // the stock as well.
    check.stockMissing = needsStock && !hasStock;
    check.prices.clear();
  }
  return check;
}

// Checks run from strongest to weakest: a refused text, a level already hit, then the distance.
TargetLevelStatus targetLevelStatus(const std::string& text, bool isTarget,
                                    std::optional<double> ltp,
                                    const std::vector<PriceLevel>& storedLevels) {
  if (auto rule = deskAlertTypedRefusal(text, AlertType::priceAbove)) {
    return {.text = *rule, .refused = true};
  }
  const auto v = deskAlertValueParse(trimmed(text));
  if (v) {
    // Comes before the price check, so "Hit" shows even when no last price is known. The typed
    // price must equal the stored one exactly.
    for (const PriceLevel& l : storedLevels) {
      if (l.triggered && l.price == *v) return {.text = "Hit", .hit = true};
    }
  }
  if (!v || *v <= 0 || !ltp || *ltp <= 0) return {};
  const DeskDistance d = isTarget ? DeskDistance::above(ltp, *v) : DeskDistance::below(ltp, *v);
  // Only a warning: targetLevelCheck does not look at the last price, so it does not reject such a
  // level.
  if (d.reached) return {.text = isTarget ? "Below LTP" : "Above LTP", .warning = true};
  // The sign comes from the kind of alert, plus for a target and minus for a stop loss.
  return {.text = std::string(isTarget ? "+" : "-") + DeskFormat::percent(d.percent, 1, false) +
                  " from LTP"};
}

// ---- trading journal ----

std::vector<JournalFigures> journalVisible(const std::vector<JournalFigures>& all,
                                           std::optional<JournalStatus> filter,
                                           const std::string& query) {
  std::vector<JournalFigures> shown;
  for (const JournalFigures& f : all) {
    const TradingJournalModel& j = f.journal();
    if (filter && j.status != *filter) continue;
    if (!deskQueryMatches(query, {j.stockSymbol, j.title, j.stockName})) continue;
    shown.push_back(f);
  }
  return shown;
}

// A column that does not fit is skipped and narrower ones after it are still tried. At width 480,
// profit and ltp bring the use to 390, capital (490) and status (498) fail, ratio (466) fits and
// the rest do not. Below 266 no column fits; from 1010 all nine do.
std::vector<JournalColumn> journalColumns(double width) {
  struct Fit {
    JournalColumn column;
    double width;
  };
  // By fit priority.
  static const Fit kByPriority[] = {
      {JournalColumn::profit, 104}, {JournalColumn::ltp, 92},   {JournalColumn::capital, 100},
      {JournalColumn::status, 108}, {JournalColumn::ratio, 76}, {JournalColumn::stopLoss, 88},
      {JournalColumn::target, 88},  {JournalColumn::wacc, 88},  {JournalColumn::shares, 72},
  };
  double used = 194;
  std::set<JournalColumn> shown;
  for (const Fit& f : kByPriority) {
    if (used + f.width <= width) {
      used += f.width;
      shown.insert(f.column);
    }
  }
  // JournalColumn is declared in display order.
  return {shown.begin(), shown.end()};
}

// Capital, profit and switched-on alerts count active plans only, while pending alerts and the
// mean ratio cover all plans.
JournalTotals journalTotals(const std::vector<JournalFigures>& all) {
  JournalTotals t;
  double pnl = 0;
  double capital = 0;
  bool anyProfit = false;
  double ratioSum = 0;
  int ratios = 0;
  for (const JournalFigures& f : all) {
    const TradingJournalModel& j = f.journal();
    const bool active = j.status == JournalStatus::active;
    if (active) {
      ++t.active;
      t.capital += f.capital();
      if (j.hasAlerts()) ++t.alertsOn;
      if (f.showsProfit()) {
        anyProfit = true;
        pnl += f.pnl();
        // Kept apart from t.capital so the percentage compares profit with the capital that earned
        // it. A plan of 1000 with a profit of 50 beside one of 3000 that shows none gives 5 %,
        // although the total capital is 4000.
        capital += f.capital();
      }
    }
    if (j.alertsPending) ++t.pending;
    if (const auto r = f.ratio()) {
      ratioSum += *r;
      ++ratios;
    }
  }
  // Without any plan showing profit both values stay empty, which differs from a real profit of 0.
  if (anyProfit) {
    t.pnl = pnl;
    t.pnlPercent = capital > 0 ? pnl / capital * 100 : 0;
  }
  // Plans without a ratio are left out of the divisor too, so they do not pull the mean down.
  if (ratios > 0) t.meanRatio = ratioSum / ratios;
  return t;
}

// Nothing is remembered here: the caller stores the last id and time, and unless it clears them a
// third quick tap counts again. A gap of exactly 350 ms is too long.
bool deskIsDoubleTap(const std::optional<std::string>& lastId,
                     std::optional<std::chrono::steady_clock::time_point> lastAt,
                     const std::string& id, std::chrono::steady_clock::time_point now) {
  return lastId && *lastId == id && lastAt && now - *lastAt < std::chrono::milliseconds(350);
}

}  // namespace veltaro
