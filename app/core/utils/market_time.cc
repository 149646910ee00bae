#include "app/core/utils/market_time.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace veltaro {

namespace {

using namespace std::chrono;

constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Reads exactly `n` digits at `pos`.
std::optional<int> digits(std::string_view s, std::size_t pos, std::size_t n) {
  if (pos + n > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

std::optional<sys_days> date(int y, int m, int d) {
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

std::string dayPart(sys_days day) {
  const year_month_day ymd{day};
  const unsigned weekdayIndex = weekday{day}.iso_encoding() - 1;  // Monday = 0
  return std::string(kWeekdays[weekdayIndex]) + ", " + kMonths[unsigned{ymd.month()} - 1] + " " +
         std::to_string(unsigned{ymd.day()});
}

// "YYYY-MM-DDTHH:MM:SS[.fraction][zone]" with the zone Z, +hh, +hhmm or +hh:mm (or -).
std::optional<Moment> readIso(std::string_view s, bool zoned) {
  auto y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
  auto h = digits(s, 11, 2), mi = digits(s, 14, 2), se = digits(s, 17, 2);
  if (!y || !mo || !d || !h || !mi || !se || s[4] != '-' || s[7] != '-' || s[13] != ':' ||
      s[16] != ':') {
    return std::nullopt;
  }
  if (*h > 23 || *mi > 59 || *se > 59) return std::nullopt;
  auto day = date(*y, *mo, *d);
  if (!day) return std::nullopt;
  std::size_t pos = 19;
  std::int64_t micros = 0;
  if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
    ++pos;
    int count = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (count < 6) micros = micros * 10 + (s[pos] - '0');
      ++count;
      ++pos;
    }
    if (count == 0) return std::nullopt;
    for (int i = count; i < 6; ++i) micros *= 10;
  }
  Moment m = Moment{*day} + hours{*h} + minutes{*mi} + seconds{*se} + microseconds{micros};
  if (!zoned) return pos == s.size() ? std::optional<Moment>(m) : std::nullopt;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) return m;
  if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return std::nullopt;
  const int sign = s[pos] == '+' ? 1 : -1;
  ++pos;
  auto oh = digits(s, pos, 2);
  if (!oh) return std::nullopt;
  pos += 2;
  int om = 0;
  if (pos < s.size() && s[pos] == ':') ++pos;
  if (pos < s.size()) {
    auto v = digits(s, pos, 2);
    if (!v) return std::nullopt;
    om = *v;
    pos += 2;
  }
  if (pos != s.size() || *oh > 23 || om > 59) return std::nullopt;
  return m - sign * (hours{*oh} + minutes{om});
}

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}

std::function<Moment()>& testClock() {
  static std::function<Moment()> clock;
  return clock;
}

}  // namespace

Moment MarketTime::now() {
  std::function<Moment()> clock;
  {
    std::lock_guard<std::mutex> lock(clockMutex());
    clock = testClock();
  }
  if (clock) return clock();
  return time_point_cast<microseconds>(system_clock::now());
}

std::time_t MarketTime::nowSeconds() {
  return static_cast<std::time_t>(floor<seconds>(now()).time_since_epoch().count());
}

void MarketTime::setNowForTesting(std::function<Moment()> clock) {
  std::lock_guard<std::mutex> lock(clockMutex());
  testClock() = std::move(clock);
}

std::tm MarketTime::fields(std::time_t utc) {
  const std::time_t shifted = utc + static_cast<std::time_t>(kNepalOffset.count());
  std::tm tm{};
  gmtime_r(&shifted, &tm);
  return tm;
}

std::time_t MarketTime::fromFields(std::tm nepal) {
  nepal.tm_isdst = 0;
  return timegm(&nepal) - static_cast<std::time_t>(kNepalOffset.count());
}

std::optional<Moment> MarketTime::parse(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s(trim(*text));
  if (auto blank = s.find(' '); blank != std::string::npos) s[blank] = 'T';
  if (s.size() < 19 || s[10] != 'T') return std::nullopt;
  const std::string_view rest = std::string_view(s).substr(19);
  const bool zoned = rest.find_first_of("Z+-") != std::string_view::npos;
  std::optional<Moment> m = readIso(s, zoned);
  if (!m) return std::nullopt;
  return zoned ? *m : *m - kNepalOffset;
}

std::string MarketTime::label(Moment utc) {
  const auto rounded = floor<minutes>(utc + seconds{30});
  const auto nepal = rounded + kNepalOffset;
  const sys_days day = floor<days>(nepal);
  const auto sinceMidnight = duration_cast<minutes>(nepal - day).count();
  const int hour = static_cast<int>(sinceMidnight / 60);
  const int minute = static_cast<int>(sinceMidnight % 60);
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d %s", hour12, minute, hour < 12 ? "AM" : "PM");
  return dayPart(day) + ", " + clock;
}

std::optional<std::string> MarketTime::dayLabel(std::string_view text) {
  const std::string_view s = trim(text);
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
  if (!y || !m || !d) return std::nullopt;
  auto day = date(*y, *m, *d);
  if (!day) return std::nullopt;
  return dayPart(*day);
}

std::string MarketTime::dayKey(Moment utc) {
  const year_month_day ymd{floor<days>(toNepal(utc))};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                unsigned{ymd.month()}, unsigned{ymd.day()});
  return buf;
}

bool MarketTime::isTradingWeekday(Moment utc) {
  const weekday wd{floor<days>(toNepal(utc))};
  return wd != Friday && wd != Saturday;
}

bool MarketTime::inTradingHours(Moment utc) {
  if (!isTradingWeekday(utc)) return false;
  const auto nepal = toNepal(utc);
  const auto day = floor<days>(nepal);
  const auto minute = duration_cast<minutes>(nepal - day).count();
  return minute >= 660 && minute < 900;
}

bool MarketTime::sameSession(Moment earlier, Moment now) {
  return earlier <= now && inTradingHours(earlier) && inTradingHours(now) &&
         dayKey(earlier) == dayKey(now);
}

}  // namespace veltaro
