/*
 * Replays the transactions day by day to produce a daily series of portfolio value and cost. The
 * walk runs from the day of the earliest transaction through today, even when the range shows
 * less, because units and cost on the first shown day depend on every trade before it. Each day
 * first applies the trades dated up to it, then prices the units held, then steps to the next
 * local midnight. Days are compared as integer keys, while the points carry the midnight itself.
 */
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/core/utils/market_time.h"

#include <algorithm>
#include <ctime>

namespace veltaro {

namespace {

DateTime localMidnight(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000, false};
}

DayKey keyOfParts(const std::tm& parts) {
  // 5 March 2024 becomes 20240305, so comparing two keys as integers compares the dates.
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// The local midnight after the one at `seconds`; `parts` becomes its calendar fields. A day of
// a clock change is 23 or 25 hours long.
std::int64_t nextMidnight(std::int64_t seconds, std::tm& parts) {
  std::int64_t next = seconds + 86400;
  for (int tries = 0; tries < 3; ++tries) {
    std::time_t t = static_cast<std::time_t>(next);
    parts = MarketTime::fields(t);
    if (parts.tm_hour == 0 && parts.tm_min == 0) return next;
    // Off by the clock change: step to the nearest midnight.
    const std::int64_t intoDay = parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
    // On a 25-hour day the first guess lands at 23:00 of the same day, 82800 seconds in, so it
    // moves 3600 forward. On a 23-hour day it lands at 01:00 of the next day and moves 3600 back.
    // The following pass then refreshes the calendar fields for the corrected time.
    next += intoDay >= 12 * 3600 ? 86400 - intoDay : -intoDay;
  }
  return next;
}

// The state of one symbol during the walk.
struct SymbolWalk {
  // Null when the symbol has no closes; such a symbol is worth 0 on every day but today, where a
  // live price can still value it.
  const DailyCloses* closes = nullptr;
  std::size_t cursor = 0;  // the next close not yet passed
  double units = 0;
  double invested = 0;
  double lastClose = 0;
  std::optional<double> live;
};

}  // namespace

std::optional<std::int64_t> historyWindowSeconds(HistoryRange range) {
  switch (range) {
    case HistoryRange::oneMonth:
      // The windows are fixed lengths of 30, 90, 180 and 365 days, not calendar months or years.
      return 2592000;
    case HistoryRange::threeMonths:
      return 7776000;
    case HistoryRange::sixMonths:
      return 15552000;
    case HistoryRange::oneYear:
      return 31536000;
    case HistoryRange::all:
      break;
  }
  return std::nullopt;
}

std::string historyRangeText(HistoryRange range) {
  // Indexed by the enum's value, so the names must stay in the order HistoryRange declares them.
  static const char* kNames[] = {"oneMonth", "threeMonths", "sixMonths", "oneYear", "all"};
  return std::string("HistoryRange.") + kNames[static_cast<int>(range)];
}

DateTime PortfolioHistoryBuilder::dayOf(const DateTime& time) {
  const std::tm parts = calendarParts(time);
  return localMidnight(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

std::vector<PortfolioPoint> PortfolioHistoryBuilder::build(
    const ClosesMap& closes, const std::unordered_map<std::string, double>& live,
    HistoryRange range, const std::vector<StockTransaction>& transactions, std::int64_t nowMicros) {
  std::vector<PortfolioPoint> points;
  if (transactions.empty()) return points;
  std::vector<const StockTransaction*> sorted;
  sorted.reserve(transactions.size());
  for (const StockTransaction& t : transactions) sorted.push_back(&t);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return a->date.microsecondsSinceEpoch < b->date.microsecondsSinceEpoch;
  });
  // Runs parallel to `sorted`: txDays[i] is the day of sorted[i].
  std::vector<DayKey> txDays;
  txDays.reserve(sorted.size());
  for (const StockTransaction* t : sorted) txDays.push_back(dayKeyOf(t->date));

  const DateTime start = dayOf(sorted.front()->date);
  const DateTime today = dayOf(DateTime{nowMicros, false});
  const DayKey todayKey = dayKeyOf(today);
  DayKey firstShown = dayKeyOf(start);
  if (auto window = historyWindowSeconds(range)) {
    const DayKey windowStart = dayKeyOf(dayOf(DateTime{nowMicros - *window * 1000000, false}));
    // The later of the two days wins, so a portfolio ten days old shows ten days of history even
    // under oneYear.
    firstShown = std::max(firstShown, windowStart);
  }

  // Symbols in the order they enter the walk (first buy, sell or bonus).
  std::vector<std::string> order;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<SymbolWalk> walks;
  std::size_t next = 0;

  std::int64_t midnightSeconds = start.microsecondsSinceEpoch / 1000000;
  std::tm day = calendarParts(start);
  for (;;) {
    const DateTime midnight{midnightSeconds * 1000000, false};
    const DayKey key = keyOfParts(day);
    if (key > todayKey) break;
    while (next < sorted.size() && txDays[next] <= key) {
      const StockTransaction& t = *sorted[next++];
      // Skipped before the symbol is registered, so a dividend alone never opens a walk.
      if (t.type == TransactionType::dividend) continue;
      auto [it, added] = index.emplace(t.symbol, walks.size());
      if (added) {
        SymbolWalk walk;
        auto found = closes.find(t.symbol);
        if (found != closes.end()) walk.closes = &found->second;
        auto price = live.find(t.symbol);
        if (price != live.end()) walk.live = price->second;
        walks.push_back(walk);
      }
      // Taken only after the push_back above, which may move the elements; the index map stores
      // positions for the same reason.
      SymbolWalk& w = walks[it->second];
      switch (t.type) {
        case TransactionType::buy:
          w.units += t.units;
          w.invested += t.units * t.price + t.commission;
          break;
        case TransactionType::sell: {
          const double sold = std::min(w.units, t.units);
          // Cost leaves at the average price. Buying 10 units at 100 with a commission of 10 gives
          // 1010 invested, so selling 4 removes 4 x 101 = 404 and leaves 606 for 6 units.
          const double average = w.units > 0 ? w.invested / w.units : 0;
          w.units -= t.units;
          w.invested -= sold * average;
          break;
        }
        case TransactionType::bonus:
          // Bonus units add no cost, so they lower the average that later sells use.
          w.units += t.units;
          break;
        case TransactionType::dividend:
          break;
      }
    }
    if (key >= firstShown) {
      double value = 0;
      double invested = 0;
      for (SymbolWalk& w : walks) {
        if (w.units <= 0) continue;
        invested += w.invested;
        if (w.closes != nullptr) {
          const std::vector<DayKey>& days = w.closes->days;
          while (w.cursor < days.size() && days[w.cursor] < key) ++w.cursor;
          // A day without a positive close, such as a weekend, keeps the earlier lastClose.
          if (w.cursor < days.size() && days[w.cursor] == key && w.closes->closes[w.cursor] > 0) {
            w.lastClose = w.closes->closes[w.cursor];
          }
        }
        const double price = key == todayKey && w.live ? *w.live : w.lastClose;
        value += w.units * price;
      }
      points.push_back({midnight, value, std::max(invested, 0.0)});
    }
    midnightSeconds = nextMidnight(midnightSeconds, day);
  }

  auto firstValued = std::find_if(points.begin(), points.end(),
                                  [](const PortfolioPoint& p) { return p.value > 0; });
  // If no day has a value, all the points stay, each with value 0.
  if (firstValued != points.end() && firstValued != points.begin()) {
    points.erase(points.begin(), firstValued);
  }
  return points;
}

}  // namespace veltaro
