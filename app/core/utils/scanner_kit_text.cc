/*
 * Turns scanner data into the text and day choices a screen shows, with no display involved. Copy
 * from the backend is rewritten by replacing dashes, trimming the ends and then raising letters,
 * in that order, since each step works on the result of the one before. The date labels share the
 * month table, and the picker's start day is found by testing days against the same range rule
 * that says which can be chosen.
 */
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace veltaro {

namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues after the inserted text, so a replacement that contains `from` is not matched
    // again.
    at += to.size();
  }
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The clamp keeps the index inside the table: month 0 reads as "Jan" and 13 as "Dec".
std::string monthName(int month) {
  return kMonths[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)];
}

std::string clockText(const std::tm& t) {
  // Hours 0 and 12 both show as 12, so 0:05 gives "12:05 AM" and 13:45 gives "1:45 PM".
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char minutes[4];
  std::snprintf(minutes, sizeof minutes, "%02d", t.tm_min);
  return std::to_string(hour12) + ":" + minutes + (t.tm_hour < 12 ? " AM" : " PM");
}

}  // namespace

std::string plainCopy(const std::string& text) {
  std::string s = text;
  // The dash with blanks goes first; replacing the bare dash first would leave a blank before the
  // full stop. An en dash is replaced only between blanks, so "5–10" stays a range.
  replaceAll(s, " \u2014 ", ". ");
  replaceAll(s, "\u2014", ". ");
  replaceAll(s, " \u2013 ", ". ");
  replaceAll(s, "  ", " ");
  const auto first = std::find_if_not(s.begin(), s.end(), isSpace);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), isSpace).base();
  // For text of blanks alone, `first` is the end and `last` the beginning, so the test yields an
  // empty string instead of a reversed range.
  s = first < last ? std::string(first, last) : std::string();
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The blank after the full stop is required, so the letter in "2.x" is left as it is.
    const bool sentenceStart = i == 0 || (i >= 2 && isSpace(s[i - 1]) && s[i - 2] == '.');
    if (sentenceStart && s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
  return s;
}

std::string ordinalDay(int day) {
  const int lastTwo = day % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (day % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(day) + suffix;
}

std::string scannerDateSelectorLabel(const std::optional<CalendarDay>& day) {
  if (!day) return "Latest";
  return ordinalDay(day->day) + " " + monthName(day->month);
}

std::string scannerDatePillLabel(const std::optional<CalendarDay>& day) {
  if (!day) return "Latest";
  return monthName(day->month) + " " + std::to_string(day->day);
}

bool scannerDateSelectorClears(const std::optional<CalendarDay>& day, bool isLatest) {
  return !isLatest && day.has_value();
}

bool TradingDayRange::selectable(const CalendarDay& day) const {
  // Both ends count as inside. Weekdays run from 0 for Sunday, so 6 is Saturday and Sundays can be
  // chosen.
  return first <= day && day <= last && day.weekdayFromSunday() != 6;
}

TradingDayRange TradingDayRange::endingOn(const CalendarDay& today) {
  // Normalised because the same date may not exist two years earlier: 29 February never does.
  return {CalendarDay::normalised(today.year - 2, today.month, today.day), today};
}

CalendarDay tradingDayPickerStart(const std::optional<CalendarDay>& current,
                                  const CalendarDay& today) {
  const TradingDayRange range = TradingDayRange::endingOn(today);
  CalendarDay day = current.value_or(today);
  if (day > range.last) day = range.last;
  if (day < range.first) day = range.first;
  // Looks outwards a day at a time, earlier side first. A Saturday gives the Friday before it,
  // unless it is the first day of the range; then Friday is outside and Sunday is taken.
  for (int step = 1; !range.selectable(day) && step <= 7; ++step) {
    if (range.selectable(day.plusDays(-step))) return day.plusDays(-step);
    if (range.selectable(day.plusDays(step))) return day.plusDays(step);
  }
  return day;
}

std::optional<std::string> liveFreshnessLabel(const std::optional<CalendarDay>& date,
                                              const std::optional<std::time_t>& asOf, bool live,
                                              bool marketOpen) {
  // Live results never fall back to `date`: without a stamp there is no label, even when a day is
  // given.
  if (live) {
    if (!asOf) return std::nullopt;
    const std::tm t = MarketTime::fields(*asOf);
    const std::string stamp =
        monthName(t.tm_mon + 1) + " " + std::to_string(t.tm_mday) + ", " + clockText(t);
    return std::string(marketOpen ? "Live \u00B7 " : "Last session \u00B7 ") + stamp;
  }
  if (!date) return std::nullopt;
  return monthName(date->month) + " " + std::to_string(date->day) + ", " +
         std::to_string(date->year);
}

std::string liveResultNoun(int count, const std::string& noun) {
  return count == 1 ? noun : noun + "s";
}

long long volumePacePercent(double pace) {
  return std::llround(pace * 100);
}

std::string signedPct(double value) {
  // The magnitude is formatted without its sign, so the sign added below is the only one.
  const std::string magnitude = plainFixed(std::fabs(value), 1) + "%";
  if (value > 0) return "+" + magnitude;
  if (value < 0) return "\u2212" + magnitude;
  return magnitude;
}

}  // namespace veltaro
