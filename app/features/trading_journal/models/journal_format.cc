/*
 * Formats amounts, stage names, symbol initials and dates as display text. The functions are
 * independent and keep no state; rounding comes from `toFixed` and calendar fields from
 * `MarketTime`.
 */
#include "app/features/trading_journal/models/journal_format.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/core/utils/plain_number.h"
#include "app/features/stock/utils/number_text.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

std::string journalGrouped(double value, int decimals) {
  // Rounded as the en_US number patterns round, halves away from zero (50212.5 gives 50213).
  std::string text = toFixed(std::fabs(value), decimals);
  // The sign is decided after rounding, so -0.004 with 2 decimals prints "0.00" and not "-0.00".
  const bool negative = value < 0 && text.find_first_not_of("0.") != std::string::npos;
  const std::size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: "1234567" gets one before the 2
    // and one before the 5, giving "1,234,567". The `i > 0` test stops "123" from starting with a
    // comma.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + fraction;
}

std::string journalStatusLabel(JournalStatus status) {
  switch (status) {
    case JournalStatus::draft:
      return "Draft";
    case JournalStatus::active:
      return "Active";
    case JournalStatus::completed:
      return "Completed";
    case JournalStatus::stoppedOut:
      return "Stopped Out";
  }
  // Reached only by a value outside the enum, which then reads as a draft, as in
  // `journalStatusName`.
  return "Draft";
}

std::string journalInitials(const std::string& symbol, std::size_t count) {
  return symbol.size() <= count ? symbol : symbol.substr(0, count);
}

std::string journalDate(const DateTime& when, JournalDatePattern pattern) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // `floor` rounds down for times before 1970 too: -0.5 s becomes -1, where a plain cast would
  // give 0.
  const std::time_t seconds =
      static_cast<std::time_t>(std::floor(when.microsecondsSinceEpoch / 1e6));
  const std::tm tm = MarketTime::fields(seconds);
  char out[64];
  const char* month = kMonths[tm.tm_mon % 12];
  switch (pattern) {
    case JournalDatePattern::dayMonthYear:
      std::snprintf(out, sizeof out, "%s %02d, %04d", month, tm.tm_mday, tm.tm_year + 1900);
      break;
    case JournalDatePattern::dayMonthYearTime24:
      std::snprintf(out, sizeof out, "%s %02d, %04d \u00b7 %02d:%02d", month, tm.tm_mday,
                    tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
      break;
    case JournalDatePattern::dayMonth:
      std::snprintf(out, sizeof out, "%s %02d", month, tm.tm_mday);
      break;
    case JournalDatePattern::dayMonthYearTime12: {
      // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 01; AM or PM is
      // taken from the 24-hour value.
      const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
      std::snprintf(out, sizeof out, "%s %02d, %04d \u2022 %02d:%02d %s", month, tm.tm_mday,
                    tm.tm_year + 1900, hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
      break;
    }
  }
  return out;
}

}  // namespace veltaro
