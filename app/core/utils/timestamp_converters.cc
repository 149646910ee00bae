/*
 * Turns date texts, tagged JSON objects and epoch milliseconds into microsecond instants and back.
 * One grammar parser serves the text readers, which differ in the clock they give a text without a
 * zone: the computer's or Nepal's. The converters at the end settle the forms they do not take in
 * their own ways: kept as text, read as no value, or replaced by the current moment. The isUtc
 * flag does not move an instant; it chooses the zone in which its text is written.
 */
#include "app/core/utils/timestamp_converters.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
// The date-time range: 100,000,000 days either side of the epoch, in milliseconds.
constexpr std::int64_t kMaxMillis = 8640000000000000LL;
// A cloud timestamp's seconds lie from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
constexpr std::int64_t kMinTimestampSeconds = -62135596800LL;
constexpr std::int64_t kMaxTimestampSeconds = 253402300799LL;

// C++ division cuts towards zero, so the quotient is lowered by one when the signs differ and
// something remains. For -1 over 1,000,000 that gives -1 instead of 0, and leaves 999,999
// microseconds, a remainder that is not negative.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Wall-clock fields of a local time in the device's zone to seconds since the epoch.
std::int64_t localToEpochSeconds(std::tm tm) {
  // A negative tm_isdst lets mktime work out whether daylight saving applies at that date.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

// Reads the fields as UTC, whatever the device's zone. timegm carries over fields beyond their
// range: 30 February 2024 becomes 1 March.
std::int64_t utcToEpochSeconds(std::tm tm) {
  return static_cast<std::int64_t>(timegm(&tm));
}

// A forward reader over a text it views but does not own. It does not go back by itself: callers
// save pos() and reset to it, or work on a copy.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool take(char c) {
    // peek gives '\0' at the end of the text, so done() is tested too and the end does not pass
    // for a character.
    if (peek() != c || done()) return false;
    ++pos_;
    return true;
  }
  bool digit() const { return !done() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  // Exactly `n` digits, or -1.
  int digits(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
      // Digits read before the failure stay consumed, so a caller that wants to go on must put the
      // position back.
      if (!digit()) return -1;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }
  std::size_t pos() const { return pos_; }
  void reset(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

[[noreturn]] void badText(std::string_view text) {
  throw std::invalid_argument("Invalid date format: " + std::string(text));
}

}  // namespace

DateTime DateTime::now() {
  return {MarketTime::now().time_since_epoch().count(), false};
}

std::string DateTime::toIso8601() const {
  // Floored, so micros stays within 0 to 999,999 for moments before 1970 as well, and the fraction
  // prints without a sign.
  const std::int64_t seconds = floorDiv(microsecondsSinceEpoch, kMicrosPerSecond);
  const std::int64_t micros = microsecondsSinceEpoch - seconds * kMicrosPerSecond;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (isUtc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  char yearText[16];
  // Years beyond four digits get a sign and six digits, which the parser below takes back: 12345
  // is written "+012345" and -5 "-000005".
  if (year >= 0 && year <= 9999) {
    std::snprintf(yearText, sizeof yearText, "%04lld", year);
  } else {
    std::snprintf(yearText, sizeof yearText, "%c%06lld", year < 0 ? '-' : '+',
                  year < 0 ? -year : year);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%03d", yearText, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(micros / 1000));
  std::string out = buf;
  // 1,500 microseconds print as ".001" above and gain "500" here; 1,000 stay ".001".
  if (micros % 1000 != 0) {
    std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(micros % 1000));
    out += buf;
  }
  if (isUtc) out += "Z";
  return out;
}

nlohmann::json DateTime::toJsonValue(const DateTime& value) {
  return {{"_dateTimeMicros", value.microsecondsSinceEpoch}, {"_isUtc", value.isUtc}};
}

std::optional<DateTime> DateTime::fromJsonValue(const nlohmann::json& value) {
  // The size test keeps an object with further keys from being taken for a date-time.
  if (!value.is_object() || value.size() != 2) return std::nullopt;
  auto micros = value.find("_dateTimeMicros");
  auto utc = value.find("_isUtc");
  if (micros == value.end() || utc == value.end() || !micros->is_number_integer() ||
      !utc->is_boolean()) {
    return std::nullopt;
  }
  return DateTime{micros->get<std::int64_t>(), utc->get<bool>()};
}

DateTime CloudTimestamp::toLocalDateTime() const {
  return {seconds * kMicrosPerSecond + nanoseconds / 1000, false};
}

nlohmann::json CloudTimestamp::toJsonValue(const CloudTimestamp& value) {
  return encodeTimestamp({value.seconds, value.nanoseconds});
}

std::optional<CloudTimestamp> CloudTimestamp::fromJsonValue(const nlohmann::json& value) {
  auto parts = decodeTimestamp(value);
  if (!parts) return std::nullopt;
  return CloudTimestamp{parts->seconds, parts->nanoseconds};
}

namespace {

// The date-time text grammar; a text without a zone is a wall-clock time in the computer's zone
// (the texts this app stored before it kept one clock), or with `nepalWithoutZone` in Nepal's.
DateTime parseText(std::string_view text, bool nepalWithoutZone) {
  Cursor c(text);
  // Date: optional sign, four to six digits of year, optional "-", month, optional "-", day.
  int sign = 1;
  if (c.take('-')) {
    sign = -1;
  } else {
    c.take('+');
  }
  long long year = 0;
  int yearDigits = 0;
  // Six digits at most, so a compact date loses its month to the year here until the loop below
  // returns it.
  while (c.digit() && yearDigits < 6) {
    year = year * 10 + (c.peek() - '0');
    c.reset(c.pos() + 1);
    ++yearDigits;
  }
  // A compact date (yyyyMMdd) leaves month and day digits behind the year: give them back.
  int month = -1;
  int day = -1;
  // For "20240115" the year first takes 202401. Giving back none leaves "15", a month without a
  // day; giving back one leaves "115", again no full day; giving back two leaves "0115", so the
  // year is 2024, the month 1 and the day 15. The bound keeps at least four digits for the year,
  // and with fewer than four the loop does not run.
  for (int giveBack = 0; giveBack <= yearDigits - 4; ++giveBack) {
    const std::size_t start = c.pos() - giveBack;
    long long y = year;
    for (int i = 0; i < giveBack; ++i) y /= 10;
    // Each try moves a copy, so a failed one leaves the main cursor where the year ended.
    Cursor attempt = c;
    attempt.reset(start);
    attempt.take('-');
    const int m = attempt.digits(2);
    if (m < 0) continue;
    attempt.take('-');
    const int d = attempt.digits(2);
    if (d < 0) continue;
    year = y;
    month = m;
    day = d;
    c = attempt;
    break;
  }
  if (yearDigits < 4 || month < 0) badText(text);
  // The sign goes on last, once the give-back has settled which digits belong to the year.
  year *= sign;

  int hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
  bool hasZone = false;
  int zoneOffsetMinutes = 0;
  if (c.peek() == 'T' || c.peek() == ' ') {
    const std::size_t beforeTime = c.pos();
    c.reset(c.pos() + 1);
    hour = c.digits(2);
    if (hour < 0) {
      // Back on the separator, so the done() test at the end refuses "2024-01-15T"; without this
      // the dangling "T" would pass as a plain date.
      c.reset(beforeTime);
    } else {
      // Saved before the colon: in "10+05:45" no minutes follow the hour, and the zone is read
      // from here. A dangling colon stays unread and is refused at the end.
      std::size_t mark = c.pos();
      c.take(':');
      const int m = c.digits(2);
      if (m < 0) {
        c.reset(mark);
      } else {
        minute = m;
        mark = c.pos();
        c.take(':');
        const int s = c.digits(2);
        if (s < 0) {
          c.reset(mark);
        } else {
          second = s;
          mark = c.pos();
          if (c.take('.') || c.take(',')) {
            if (!c.digit()) {
              c.reset(mark);
            } else {
              int count = 0;
              while (c.digit()) {
                // Digits after the sixth are read but dropped, so ".1234567" gives 123,456.
                if (count < 6) micros = micros * 10 + (c.peek() - '0');
                ++count;
                c.reset(c.pos() + 1);
              }
              // Short fractions are filled up to microseconds: ".5" has one digit and is
              // multiplied by ten five times, giving 500,000.
              for (; count < 6; ++count) micros *= 10;
            }
          }
        }
      }
      // Zone: optional blank, then Z/z or a sign with hours and optional minutes.
      mark = c.pos();
      c.take(' ');
      if (c.take('Z') || c.take('z')) {
        hasZone = true;
      } else if (c.peek() == '+' || c.peek() == '-') {
        const int zoneSign = c.peek() == '-' ? -1 : 1;
        c.reset(c.pos() + 1);
        const int zh = c.digits(2);
        // A sign without two hour digits is refused at once, while the minutes may be missing:
        // "+0545" and "+05:45" give 345 minutes, "+05" gives 300.
        if (zh < 0) badText(text);
        int zm = 0;
        const std::size_t beforeMinutes = c.pos();
        c.take(':');
        const int parsed = c.digits(2);
        if (parsed < 0) {
          c.reset(beforeMinutes);
        } else {
          zm = parsed;
        }
        hasZone = true;
        zoneOffsetMinutes = zoneSign * (zh * 60 + zm);
      } else {
        // Gives back the optional blank, so a text that ends in a blank is refused below.
        c.reset(mark);
      }
    }
  }
  // Whatever the steps above left unread makes the whole text invalid.
  if (!c.done()) badText(text);

  std::tm tm{};
  // std::tm counts years from 1900 and, on the next line, months from 0.
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  if (hasZone) {
    // The offset is taken away to reach UTC: 05:45 at +05:45 is 20,700 seconds into the day less
    // 345 * 60, which is midnight UTC.
    const std::int64_t seconds = utcToEpochSeconds(tm) - zoneOffsetMinutes * 60LL;
    return {seconds * kMicrosPerSecond + micros, true};
  }
  if (nepalWithoutZone) {
    return {static_cast<std::int64_t>(MarketTime::fromFields(tm)) * kMicrosPerSecond + micros,
            true};
  }
  return {localToEpochSeconds(tm) * kMicrosPerSecond + micros, false};
}

}  // namespace

DateTime parseDateTimeText(std::string_view text) {
  return parseText(text, false);
}

DateTime parseBackendDateTimeText(std::string_view text) {
  return parseText(text, true);
}

DateTime parseStoredDateTimeText(std::string_view text) {
  // The flag of this first pass tells whether the text named a zone, since without Nepal time only
  // a zone sets it.
  const DateTime zoned = parseText(text, false);
  if (zoned.isUtc) return zoned;
  // The second pass reads the same fields on Nepal's clock. It comes back flagged as UTC, so only
  // its microseconds are kept.
  return {parseText(text, true).microsecondsSinceEpoch, false};
}

DateTime readStoredInstant(std::string_view text) {
  return {parseStoredDateTimeText(text).microsecondsSinceEpoch, false};
}

std::string storedInstantText(const DateTime& value) {
  // Only the flag changes, not the moment; it makes toIso8601 write UTC.
  return DateTime{value.microsecondsSinceEpoch, true}.toIso8601();
}

std::string storedWallText(const DateTime& value) {
  if (value.isUtc) return value.toIso8601();
  // Moving the instant by Nepal's offset and writing it as UTC yields Nepal's wall-clock fields
  // without touching the device's zone. With 5 h 45 min, midnight UTC is written as 05:45. The
  // shifted value is no real instant and serves only for this text.
  const std::int64_t nepalMicros =
      value.microsecondsSinceEpoch +
      std::chrono::duration_cast<std::chrono::microseconds>(MarketTime::kNepalOffset).count();
  std::string text = DateTime{nepalMicros, true}.toIso8601();
  text.pop_back();  // the "Z" of a UTC text
  return text;
}

std::string StockTimestampConverter::fromJson(const nlohmann::json& value) const {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (auto ts = CloudTimestamp::fromJsonValue(value)) {
    // The exchange's wall-clock time, without a zone: how every zone-less stamp of a stock is
    // read back (MarketTime::parse), whatever the computer's zone.
    return storedWallText(ts->toLocalDateTime());
  }
  if (value.is_number_integer()) return std::to_string(jsonfield::truncateToInt(value));
  if (value.is_number_float()) return valueText(value.get<double>());
  return value.dump();
}

std::optional<DateTime> UserTimestampConverter::fromJson(const nlohmann::json& value) const {
  if (value.is_null()) return std::nullopt;
  // A tagged date-time keeps the zone flag it was stored with; a cloud timestamp comes back as a
  // local value.
  if (auto dt = DateTime::fromJsonValue(value)) return dt;
  if (auto ts = CloudTimestamp::fromJsonValue(value)) return ts->toLocalDateTime();
  if (value.is_string()) {
    try {
      return parseStoredDateTimeText(value.get<std::string>());
    } catch (const std::invalid_argument&) {
      return std::nullopt;
    }
  }
  // Numbers end here too: epoch milliseconds are not read by this converter.
  return std::nullopt;
}

nlohmann::json UserTimestampConverter::toJson(const std::optional<DateTime>& value) const {
  // No value becomes JSON null, which fromJson reads as no value again.
  return value ? DateTime::toJsonValue(*value) : nlohmann::json();
}

DateTime PortfolioTimestampConverter::fromJson(const nlohmann::json& value) const {
  if (auto ts = CloudTimestamp::fromJsonValue(value)) return ts->toLocalDateTime();
  // A text without a zone is a Nepal wall time, not the computer's.
  if (value.is_string()) return readStoredInstant(value.get<std::string>());
  if (value.is_number_integer()) {
    const std::int64_t millis = jsonfield::truncateToInt(value);
    // Tested before the multiplication: at the limit, the product is 8.64e18 microseconds, which
    // still fits the 64-bit maximum of about 9.22e18.
    if (millis > kMaxMillis || millis < -kMaxMillis) {
      throw std::out_of_range("Milliseconds out of the date-time range: " + std::to_string(millis));
    }
    return {millis * 1000, false};
  }
  // Null, a flag or a fractional number reads as the current moment instead of failing.
  return DateTime::now();
}

nlohmann::json PortfolioTimestampConverter::toJson(const DateTime& value) const {
  // Floored so that the nanoseconds are not negative: -1 microsecond is written as second -1 with
  // 999,999,000 nanoseconds.
  const std::int64_t seconds = floorDiv(value.microsecondsSinceEpoch, kMicrosPerSecond);
  if (seconds < kMinTimestampSeconds || seconds > kMaxTimestampSeconds) {
    throw std::invalid_argument("Timestamp seconds out of range: " + std::to_string(seconds));
  }
  const auto nanos =
      static_cast<std::int32_t>((value.microsecondsSinceEpoch - seconds * kMicrosPerSecond) * 1000);
  return CloudTimestamp::toJsonValue({seconds, nanos});
}

DateTime NoteTimestampConverter::fromJson(const nlohmann::json& value) const {
  if (auto ts = CloudTimestamp::fromJsonValue(value)) return ts->toLocalDateTime();
  // Texts written before the stamps kept their zone are Nepal wall times.
  // Read as the moment it names, like a cloud timestamp: the text is written in UTC.
  if (value.is_string()) return readStoredInstant(value.get<std::string>());
  // A number gives the current moment here, unlike in the portfolio converter, which reads it as
  // epoch milliseconds.
  return DateTime::now();
}

nlohmann::json NoteTimestampConverter::toJson(const DateTime& value) const {
  return storedInstantText(value);
}

}  // namespace veltaro
