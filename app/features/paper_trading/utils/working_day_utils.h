#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The wall clock of paper trading (order times, "today" of a settlement run, countdowns): the
// device's local time, unless a test has put its own clock in place.
class PaperClock {
 public:
  static DateTime now();
  // Tests: `clock` answers now() (null puts the device's clock back).
  static void setForTesting(std::function<DateTime()> clock);
};

// The settlement calendar: an order settles two working days after the day it is placed. Every
// day but Saturday is a working day; there is no holiday list. Every routine first cuts its
// dates to local midnight, so the time of day never matters.
class WorkingDayUtils {
 public:
  // Local midnight of the settlement day of a trade made at `trade`.
  static DateTime calculateSettlementDate(const DateTime& trade);
  // Working days after `start`'s day up to and including `end`'s day; 0 when `end` is not later.
  static int workingDaysBetween(const DateTime& start, const DateTime& end);
  // Working days still to wait for a settlement due on `settlement`'s day, seen at `now`.
  static int daysUntilSettlement(const DateTime& settlement, const DateTime& now);
  static int daysUntilSettlement(const DateTime& settlement) {
    return daysUntilSettlement(settlement, PaperClock::now());
  }
  // "Today" when nothing is left to wait, else "T+" and the working days left.
  static std::string getSettlementCountdownText(const DateTime& settlement, const DateTime& now);
  static std::string getSettlementCountdownText(const DateTime& settlement) {
    return getSettlementCountdownText(settlement, PaperClock::now());
  }

  // Local midnight of `time`'s calendar day.
  static DateTime startOfDay(const DateTime& time);
  // Whether `time` falls on a Saturday, local time.
  static bool isSaturday(const DateTime& time);
};

}  // namespace veltaro

namespace veltaro {

// Whether paper orders may be placed: the live market summary's word when there is one; while it
// is missing (loading or failed), the exchange's hours on Nepal time (UTC+5:45), 11:00 to 14:59
// on any day of the week (no holiday list).
bool paperMarketOpen(const std::optional<std::string>& summaryStatus, const DateTime& now);

inline constexpr const char* kMarketClosedMessage =
    "Market is closed. Trading is only available during market hours.";

}  // namespace veltaro
