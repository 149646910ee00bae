// The exchange's clock: Nepal time is UTC + 5:45 all year. Reads the backend's stamps and labels
// moments in Nepal time with fixed English names. It is the app's one clock of dates: the moment
// now (`now`, which a test can set) and every date, time and "today" the app shows come from here,
// never from the computer's own time zone. Whether the market is open comes from the
// market status; the regular trading hours here only tell whether an old status can still hold.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

using Moment = std::chrono::sys_time<std::chrono::microseconds>;

class MarketTime {
 public:
  static constexpr std::chrono::seconds kNepalOffset{20700};

  // The moment now: the computer's clock (an instant, whatever its zone), unless a test has set
  // its own.
  static Moment now();
  // The same in whole seconds since the epoch.
  static std::time_t nowSeconds();
  // Tests: makes `clock` what now() reads (null puts the computer's back).
  static void setNowForTesting(std::function<Moment()> clock);
  // The moment `micros` microseconds after the epoch (a DateTime's instant).
  static Moment fromMicros(std::int64_t micros) {
    return Moment{std::chrono::microseconds{micros}};
  }

  // The moment shifted by +5:45, so that its calendar fields read as Nepal time.
  static Moment toNepal(Moment utc) { return utc + kNepalOffset; }
  // The calendar fields of a moment on Nepal's clock, whatever the computer's zone: what
  // localtime_r gives a process set to Nepal time (weekday and day of the year filled, no DST).
  // Every time and date the app shows goes through this, so one page never shows two clocks.
  static std::tm fields(std::time_t utc);
  // The moment a Nepal wall-clock time names; fields out of range carry over as with mktime.
  static std::time_t fromFields(std::tm nepal);
  // A backend stamp as a UTC moment: with a zone (Z, +hh:mm, -hh:mm) as given, without one as
  // Nepal time. "2026-01-05 15:00:00" -> 09:15 UTC. None for anything else.
  static std::optional<Moment> parse(const std::optional<std::string>& text);
  // "Mon, Jan 5, 3:23 PM": to the nearest minute, in Nepal time.
  static std::string label(Moment utc);
  // The day part ("Thu, Feb 29") of a yyyy-MM-dd text that names a real date, else none.
  static std::optional<std::string> dayLabel(std::string_view text);
  // The Nepal-time date of the moment, yyyy-MM-dd.
  static std::string dayKey(Moment utc);
  // Whether the exchange trades on the Nepal day of the moment at all: Sunday to Thursday.
  static bool isTradingWeekday(Moment utc);
  // Whether the exchange's regular session is under way at the moment by its clock: Sunday to
  // Thursday, 11:00 to 14:59 Nepal time (no holiday list).
  static bool inTradingHours(Moment utc);
  // Whether `earlier` lies in the session that is under way at `now`: both in trading hours on
  // the same Nepal day. False whenever no session is under way at `now`.
  static bool sameSession(Moment earlier, Moment now);
};

}  // namespace veltaro
