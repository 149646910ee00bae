/*
 * Writes figures, dates and sector labels as display text. A figure passes `usable`, is rounded as
 * a magnitude by `fixed`, is grouped where the format asks for it, and gets its sign last, because
 * only the rounded digits tell whether a "-" belongs there. Dates are split into fields by
 * `local`, and the longer date forms are built from the shorter ones. Sector names lose their
 * index suffix before they are looked up in the name tables. No state is kept between calls apart
 * from those constant tables.
 */
#include "app/desk_kit/theme/desk_format.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/utils/format_npr.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

bool usable(std::optional<double> v) {
  return v && std::isfinite(*v);
}

// `magnitude` (not negative) with exactly `decimals` decimals, rounded as every figure of the
// app is: from the exact stored value, an exact half away from zero (1.005 is stored below the
// half and gives 1.00).
std::string fixed(double magnitude, int decimals) {
  return plainFixed(magnitude, decimals);
}

bool allZero(const std::string& s) {
  // True for "0", "0.00" and grouped zeros; one digit from 1 to 9 anywhere makes it false.
  return s.find_first_not_of("0.,") == std::string::npos;
}

// Indian grouping of the whole part of a plain "123456.78".
std::string grouped(const std::string& plain) {
  const auto dot = plain.find('.');
  if (dot == std::string::npos) return groupIndian(plain);
  return groupIndian(plain.substr(0, dot)) + plain.substr(dot);
}

// The sign of a written number: "-" for a negative value unless it rounded to zero.
std::string withSign(double value, const std::string& body) {
  return (value < 0 && !allZero(body) ? "-" : "") + body;
}

// Indexed by `tm_mon`, which counts from 0; the weekdays below start on Sunday, as `tm_wday` does.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Dates and times are shown on the exchange's clock, whatever the computer's zone.
std::tm local(DeskTime t) {
  return MarketTime::fields(std::chrono::system_clock::to_time_t(t));
}

std::string monthDay(const std::tm& tm) {
  return std::string(kMonths[tm.tm_mon]) + " " + std::to_string(tm.tm_mday);
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed: std::tolower is undefined for the negative values that
  // bytes above 0x7F have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimEnd(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && isSpace(s[n - 1])) --n;
  return s.substr(0, n);
}

// Whether `s` ends with `word` in any letter case.
bool endsWithWord(const std::string& s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only the text's side is lowered, so `word` must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(s[s.size() - word.size() + i])) != word[i]) {
      return false;
    }
  }
  return true;
}

// A trailing "sub index" (any case, white space or a hyphen before and between, also none).
std::string stripSubIndex(const std::string& name) {
  std::string t = trimEnd(name);
  // Without a match the name comes back as it was given, trailing spaces included. The 5 and 3 cut
  // off below are the lengths of "index" and "sub".
  if (!endsWithWord(t, "index")) return name;
  t = trimEnd(t.substr(0, t.size() - 5));
  if (!t.empty() && t.back() == '-') t = trimEnd(t.substr(0, t.size() - 1));  // "Sub-Index"
  if (!endsWithWord(t, "sub")) return name;
  return trimEnd(t.substr(0, t.size() - 3));
}

// A trailing "index" (any case) with white space before it.
std::string stripIndex(const std::string& name) {
  const std::string t = trimEnd(name);
  if (!endsWithWord(t, "index")) return name;
  const std::string head = t.substr(0, t.size() - 5);
  // The white space is required so that a longer word that merely ends in "index" stays whole, and
  // a name that is just "Index" is kept.
  if (head.empty() || !isSpace(head.back())) return name;
  return trimEnd(head);
}

}  // namespace

std::string DeskFormat::price(std::optional<double> v) {
  if (!usable(v)) return "-";
  return withSign(*v, grouped(fixed(std::fabs(*v), 2)));
}

std::string DeskFormat::whole(std::optional<double> v) {
  if (!usable(v)) return "-";
  return withSign(*v, grouped(fixed(std::fabs(*v), 0)));
}

std::string DeskFormat::compact(std::optional<double> v, int decimals) {
  if (!usable(v)) return "-";
  decimals = std::max(decimals, 0);
  const double a = std::fabs(*v);
  // The plain sign is enough for the units: each figure there is at least 1 before rounding and
  // cannot become zero. Below a thousand `withSign` decides, since -0.001 is written "0.00".
  const std::string sign = *v < 0 ? "-" : "";
  if (a >= 1e7) {
    // Grouping is asked for from a thousand crore; a figure below it has no group to mark, so
    // grouping every one also groups a figure that rounds up to a thousand ("1,000.00 Cr").
    return sign + grouped(fixed(a / 1e7, decimals)) + " Cr";
  }
  if (a >= 1e5) return sign + fixed(a / 1e5, decimals) + " L";
  // Thousands keep one decimal whatever `decimals` says. The unit follows the amount before
  // rounding, so 99,999 is written "100.0 K".
  if (a >= 1e3) return sign + fixed(a / 1e3, 1) + " K";
  return withSign(*v, fixed(a, a == std::floor(a) ? 0 : 2));
}

std::string DeskFormat::rupees(std::optional<double> v, int decimals) {
  if (!usable(v)) return "-";
  return "Rs " + compact(v, decimals);
}

std::string DeskFormat::percent(std::optional<double> v, int decimals, bool sign) {
  if (!usable(v)) return "-";
  return (sign ? signedValue(v, decimals) : fixed(std::fabs(*v), std::max(decimals, 0))) + "%";
}

std::string DeskFormat::signedValue(std::optional<double> v, int decimals) {
  if (!usable(v)) return "-";
  const std::string body = fixed(std::fabs(*v), std::max(decimals, 0));
  // A value below zero that rounds to zero is written without its "-" (no "-0.00").
  return (*v > 0 ? "+" : "") + withSign(*v, body);
}

int DeskFormat::sign(std::optional<double> v, int decimals) {
  if (!usable(v) || *v == 0) return 0;
  if (*v > 0) return 1;
  // Rounds just as `signedValue` does so that the two agree: with two decimals -0.004 gives 0 and
  // -0.006 gives -1.
  return allZero(fixed(std::fabs(*v), std::max(decimals, 0))) ? 0 : -1;
}

bool DeskFormat::thisYear(DeskTime t) {
  // Both years are read on the exchange's clock, so the switch to the short form comes at its
  // midnight, not the computer's.
  return local(t).tm_year == local(MarketTime::now()).tm_year;
}

std::string DeskFormat::date(std::optional<DeskTime> t) {
  if (!t) return "-";
  const std::tm tm = local(*t);
  std::string out = monthDay(tm);
  if (!thisYear(*t)) out += ", " + std::to_string(tm.tm_year + 1900);
  return out;
}

std::string DeskFormat::day(std::optional<DeskTime> t) {
  if (!t) return "-";
  return std::string(kWeekdays[local(*t).tm_wday]) + ", " + date(t);
}

std::string DeskFormat::time(std::optional<DeskTime> t) {
  if (!t) return "-";
  const std::tm tm = local(*t);
  // Hours 0 and 12 both show as 12: 0:05 is "12:05 AM", 12:05 is "12:05 PM" and 13:05 is "1:05
  // PM".
  const int h = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", h, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

std::string DeskFormat::dateTime(DeskTime t) {
  return day(t) + ", " + time(t);
}

std::optional<DeskTime> DeskFormat::localDate(int year, int month, int dayOfMonth) {
  if (month < 1 || month > 12 || dayOfMonth < 1 || year < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap years only when divisible by 400: February 29 exists in 2000 but not in
  // 1900. A day past the month's end gives none here, before any conversion could carry it into
  // the next month.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (dayOfMonth > last) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = dayOfMonth;
  return std::chrono::system_clock::from_time_t(MarketTime::fromFields(tm));
}

std::string DeskFormat::dataDate(const std::optional<std::string>& text) {
  if (!text) return "";
  static constexpr const char* kBlank = " \t\r\n\f\v";
  const auto first = text->find_first_not_of(kBlank);
  if (first == std::string::npos) return "";
  const std::string trimmed = text->substr(first, text->find_last_not_of(kBlank) - first + 1);
  std::vector<DeskTime> dates;
  // Does no range check of its own; the loop's `i + 10 <= trimmed.size()` keeps every index it is
  // given inside the text.
  auto digits = [&](std::size_t at, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(trimmed[at + k]))) return false;
    }
    return true;
  };
  // Every yyyy-mm-dd in the text, left to right.
  for (std::size_t i = 0; i + 10 <= trimmed.size();) {
    if (digits(i, 4) && trimmed[i + 4] == '-' && digits(i + 5, 2) && trimmed[i + 7] == '-' &&
        digits(i + 8, 2)) {
      // The digits are already checked, so std::stoi cannot fail. A well-formed date that does not
      // exist, such as 2024-02-30, adds nothing but is still stepped over as a whole.
      if (auto d = localDate(std::stoi(trimmed.substr(i, 4)), std::stoi(trimmed.substr(i + 5, 2)),
                             std::stoi(trimmed.substr(i + 8, 2)))) {
        dates.push_back(*d);
      }
      i += 10;
    } else {
      ++i;
    }
  }
  if (dates.empty()) return trimmed;
  // Several mentions of one day read as that day, with its weekday. Otherwise the first and last
  // dates in text order make the range, and those between them are not shown.
  if (dates.size() == 1 || dates.front() == dates.back()) return day(dates.front());
  return date(dates.front()) + " to " + date(dates.back());
}

std::string deskSectorName(const std::string& name, bool shortName) {
  // The longer suffix must go first: stripIndex alone would turn "Finance Sub Index" into "Finance
  // Sub", which no table entry matches.
  std::string cleaned = stripSubIndex(name);
  cleaned = stripIndex(cleaned);
  cleaned = collapsedSpaces(cleaned);
  // A name made of nothing but the suffix, such as "Sub-Index", is shown as given rather than
  // blank.
  if (cleaned.empty()) return name;

  static const std::unordered_map<std::string, std::string> kSectors = {
      // One sector, one name: the exchange's banking sub-index is its commercial banks.
      {"banking", "Commercial Banks"},
      {"commercial bank", "Commercial Banks"},
      {"commercial banks", "Commercial Banks"},
      {"hydropower", "Hydropower"},
      {"hydro power", "Hydropower"},
      {"hydro", "Hydropower"},
      {"development bank", "Development Banks"},
      {"development banks", "Development Banks"},
      {"dev banks", "Development Banks"},
      {"hotels and tourism", "Hotels & Tourism"},
      {"hotel and tourism", "Hotels & Tourism"},
      {"manufacturing and processing", "Manufacturing"},
      {"non life insurance", "Non-Life Insurance"},
      {"non-life insurance", "Non-Life Insurance"},
      {"life insurance", "Life Insurance"},
      {"microfinance", "Microfinance"},
      {"mutual fund", "Mutual Funds"},
      {"mutual funds", "Mutual Funds"},
      {"others", "Others"},
      {"trading", "Trading"},
      {"tradings", "Trading"},
      {"finance", "Finance"},
      {"investment", "Investment"},
  };
  // Keyed by the names kSectors gives, letter for letter; a name changed there must change here
  // too, or its short form is no longer found.
  static const std::unordered_map<std::string, std::string> kShort = {
      {"Commercial Banks", "Banks"},   {"Development Banks", "Dev banks"},
      {"Hotels & Tourism", "Hotels"},  {"Non-Life Insurance", "Non-life"},
      {"Life Insurance", "Life ins."}, {"Mutual Funds", "Mutual funds"},
  };
  std::string key = lower(cleaned);
  // Lets "Hotels & Tourism" and "Hotels and Tourism" share one entry. The loop ends because the
  // replacement holds no "&".
  for (std::size_t pos; (pos = key.find('&')) != std::string::npos;) key.replace(pos, 1, "and");
  // A sector missing from the table keeps its cleaned text in its own letter case; only the lookup
  // key was lowered.
  std::string result = cleaned;
  if (auto it = kSectors.find(key); it != kSectors.end()) result = it->second;
  if (shortName) {
    // Runs on the result of the first lookup: "Banking Sub-Index" becomes "Banking", then
    // "Commercial Banks", then "Banks".
    if (auto it = kShort.find(result); it != kShort.end()) result = it->second;
  }
  return result;
}

}  // namespace veltaro
