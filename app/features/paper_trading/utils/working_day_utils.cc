/*
 * Works out settlement dates, countdowns and whether the market is open, on the calendar fields
 * MarketTime gives. The day arithmetic cuts times to midnight with startOfDay, then walks one
 * calendar day at a time with nextDay and skips Saturdays. The countdown text builds on
 * daysUntilSettlement, which builds on workingDaysBetween. PaperClock is the only shared state
 * here, a replaceable clock behind a mutex.
 */
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/core/utils/market_time.h"
#include "app/features/stock/utils/market_index_utils.h"

#include <ctime>
#include <mutex>

namespace veltaro {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;

// The mutex and the clock are function-local statics, so they are created on first use, even when
// that happens during another file's static initialization.
std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}
std::function<DateTime()>& testClock() {
  static std::function<DateTime()> clock;
  return clock;
}

std::tm localParts(const DateTime& time) {
  std::int64_t micros = time.microsecondsSinceEpoch;
  std::int64_t seconds = micros / kMicrosPerSecond;
  // Rounds down rather than toward zero, so a time before 1970 with a fraction of a second does
  // not land in the following second.
  if (micros % kMicrosPerSecond < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  return MarketTime::fields(t);
}

// Midnight in Nepal of the given calendar day (the day may be out of its month's range; it
// carries over into the next month).
DateTime midnightOf(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year;
  parts.tm_mon = month;
  parts.tm_mday = day;
  const std::time_t t = MarketTime::fromFields(parts);
  return DateTime{static_cast<std::int64_t>(t) * kMicrosPerSecond, false};
}

DateTime nextDay(const DateTime& midnight) {
  const std::tm p = localParts(midnight);
  // Moves the calendar field rather than adding 24 hours; day 32 of a 31-day month becomes the 1st
  // of the next.
  return midnightOf(p.tm_year, p.tm_mon, p.tm_mday + 1);
}

}  // namespace

DateTime PaperClock::now() {
  std::lock_guard<std::mutex> lock(clockMutex());
  // The lock is held while the test clock runs, so that clock must not call PaperClock itself.
  return testClock() ? testClock()() : DateTime::now();
}

void PaperClock::setForTesting(std::function<DateTime()> clock) {
  std::lock_guard<std::mutex> lock(clockMutex());
  testClock() = std::move(clock);
}

DateTime WorkingDayUtils::startOfDay(const DateTime& time) {
  const std::tm p = localParts(time);
  return midnightOf(p.tm_year, p.tm_mon, p.tm_mday);
}

bool WorkingDayUtils::isSaturday(const DateTime& time) {
  return localParts(time).tm_wday == 6;
}

DateTime WorkingDayUtils::calculateSettlementDate(const DateTime& trade) {
  DateTime day = startOfDay(trade);
  // The trade's own day never counts. A Thursday trade counts Friday, passes over Saturday and
  // settles on Sunday.
  int left = 2;
  while (left > 0) {
    day = nextDay(day);
    if (!isSaturday(day)) --left;
  }
  return day;
}

int WorkingDayUtils::workingDaysBetween(const DateTime& start, const DateTime& end) {
  DateTime day = startOfDay(start);
  const DateTime last = startOfDay(end);
  int count = 0;
  // From Friday to Monday the loop visits Saturday, Sunday and Monday and counts two.
  while (day.microsecondsSinceEpoch < last.microsecondsSinceEpoch) {
    day = nextDay(day);
    if (!isSaturday(day)) ++count;
  }
  return count;
}

int WorkingDayUtils::daysUntilSettlement(const DateTime& settlement, const DateTime& now) {
  const DateTime today = startOfDay(now);
  const DateTime due = startOfDay(settlement);
  // A settlement due today or overdue gives 0, which the countdown shows as "Today".
  if (today.microsecondsSinceEpoch >= due.microsecondsSinceEpoch) return 0;
  return workingDaysBetween(today, due);
}

std::string WorkingDayUtils::getSettlementCountdownText(const DateTime& settlement,
                                                        const DateTime& now) {
  const int days = daysUntilSettlement(settlement, now);
  return days == 0 ? "Today" : "T+" + std::to_string(days);
}

}  // namespace veltaro

namespace veltaro {

bool paperMarketOpen(const std::optional<std::string>& summaryStatus, const DateTime& now) {
  // The match is exact: any other status, even "Open", means closed, and the hours are not
  // consulted.
  if (summaryStatus) return *summaryStatus == "open";
  const std::tm parts = localParts(now);
  return MarketIndexUtils::getMarketStatusAt(parts.tm_hour, parts.tm_min) == "Market Open";
}

}  // namespace veltaro
