/*
 * Turns microsecond timestamps into headings and clock texts for a list of notifications. Both
 * public functions first convert the moment to calendar fields through localOf. Grouping then
 * reduces those fields to a day number, so that "yesterday" is a plain subtraction that holds
 * across month and year ends.
 */
#include "app/features/notifications/utils/notification_days.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

// The Nepal calendar fields of a moment (the inbox dates its items on the exchange's clock).
std::tm localOf(std::int64_t micros) {
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  // Division truncates toward zero, so moments before the epoch are moved down: -500000 gives 0,
  // then -1.
  if (micros < 0 && micros % 1000000 != 0) --seconds;
  return MarketTime::fields(seconds);
}

// Days since the epoch of the local calendar date.
long dayNumber(const std::tm& tm) {
  // Days from civil (proleptic Gregorian).
  int y = tm.tm_year + 1900;
  const unsigned m = static_cast<unsigned>(tm.tm_mon + 1);
  const unsigned d = static_cast<unsigned>(tm.tm_mday);
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts the count so that 1970-01-01 is 0: era 4 and doe 135080 give 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

std::string dateText(const std::tm& tm) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d, %04d", kMonths[tm.tm_mon], tm.tm_mday,
                tm.tm_year + 1900);
  return text;
}

}  // namespace

NotificationDayGroups groupNotificationsByDay(const std::vector<AppNotification>& items,
                                              std::int64_t nowMicros) {
  const long today = dayNumber(localOf(nowMicros));
  NotificationDayGroups groups;
  for (const AppNotification& n : items) {
    const std::tm tm = localOf(n.createdAt.microsecondsSinceEpoch);
    const long day = dayNumber(tm);
    // An item dated after today matches neither test and gets its date as heading.
    const std::string heading =
        day == today ? "Today" : (day == today - 1 ? "Yesterday" : dateText(tm));
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return g.first == heading; });
    if (it == groups.end()) {
      groups.push_back({heading, {}});
      // push_back may reallocate, so the iterator is taken anew.
      it = groups.end() - 1;
    }
    it->second.push_back(n);
  }
  return groups;
}

std::string notificationTimeText(const DateTime& time) {
  const std::tm tm = localOf(time.microsecondsSinceEpoch);
  int hour = tm.tm_hour % 12;
  // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM" and 12:05 becomes "12:05 PM".
  if (hour == 0) hour = 12;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return text;
}

}  // namespace veltaro
