/*
 * Converts between the texts typed into the research editors and the values they store, in both
 * directions. The field checks call the same readers that produce the values, so an entry passes
 * exactly when it can be read. The edit texts are shaped to be read back: targetsEditText undoes
 * readTargets, and joinList undoes splitList. Dates are shown and moved by calendar day.
 */
#include "app/features/admin/models/admin_editor_frame.h"

#include <cmath>
#include <cstdlib>

#include "app/core/utils/text.h"
#include "app/core/widgets_logic/table_sort.h"
#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {

namespace {

// The largest whole number a field takes: every whole number up to it reads exactly.
constexpr double kMostWhole = 9007199254740992.0;  // 2^53

}  // namespace

std::optional<double> readNumberField(const std::string& text) {
  return deskNumberRead(text, {.decimal = true, .negative = true}).value;
}

std::optional<long long> readWhole(const std::string& text) {
  // Decimals are not enabled here, unlike in readNumberField. The bounds also keep the cast below
  // within the range of long long, outside which its result would be undefined.
  const auto value =
      deskNumberRead(text, {.negative = true, .min = -kMostWhole, .max = kMostWhole}).value;
  if (!value) return std::nullopt;
  return static_cast<long long>(*value);
}

std::optional<std::string> decimalCheck(const std::string& text, bool required) {
  // Blank entries are settled before reading, or an optional field left empty would be reported as
  // "Invalid".
  if (trimmed(text).empty())
    return required ? std::optional<std::string>("Required") : std::nullopt;
  if (!readNumberField(text)) return "Invalid";
  return std::nullopt;
}

std::optional<std::string> wholeCheck(const std::string& text, bool required) {
  if (trimmed(text).empty())
    return required ? std::optional<std::string>("Required") : std::nullopt;
  if (!readWhole(text)) return "Invalid";
  return std::nullopt;
}

std::optional<std::string> numberCheck(const std::string& text,
                                       std::optional<std::string> requiredMessage,
                                       const std::string& invalidMessage) {
  // The caller's message doubles as the switch: passing none makes the field optional.
  if (trimmed(text).empty()) return requiredMessage;
  if (!readNumberField(text)) return invalidMessage;
  return std::nullopt;
}

std::vector<double> readTargets(const std::string& text) {
  std::vector<double> targets;
  for (const std::string& piece : splitList(text, ',')) {
    // "380, abc, 400.5" gives 380 and 400.5. The comma cuts first, so a grouped "1,234" becomes
    // the two targets 1 and 234.
    if (auto value = readNumberField(piece)) targets.push_back(*value);
  }
  return targets;
}

std::string targetsEditText(const std::vector<double>& targets) {
  std::vector<std::string> texts;
  for (double t : targets) {
    std::string text = numberEditText(t);
    // numberEditText writes 380 as "380.0"; the last two characters go, leaving "380", while
    // "400.5" stays.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
      text.resize(text.size() - 2);
    texts.push_back(text);
  }
  return joinList(texts, ',');
}

std::string weekFieldText(const DateTime& date) {
  const CalendarDay d = premium_fields::calendarDay(date);
  const std::string day = (d.day < 10 ? "0" : "") + std::to_string(d.day);
  return std::string(premium_fields::monthName(d.month)) + " " + day + ", " +
         std::to_string(d.year);
}

std::string numberEditText(double value, bool blankUnlessPositive) {
  // Written as a negation so that NaN, which fails every comparison, also gives an empty field.
  if (blankUnlessPositive && !(value > 0)) return "";
  if (!std::isfinite(value)) return "";
  // Fixed notation: the form reads no exponent, and a turnover of 1.25e10 must read back.
  char buffer[400];
  // Without a precision, to_chars writes the fewest digits that read back to the same double. The
  // buffer has room for the longest fixed form: the largest double alone takes 309 digits.
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "";
  std::string text(buffer, end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string wholeEditText(long long value, bool blankUnlessPositive) {
  if (blankUnlessPositive && value < 1) return "";
  return std::to_string(value);
}

std::vector<std::string> splitList(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The bound includes the end of the text, so after a trailing separator one more, empty piece is
  // read and dropped.
  while (start <= text.size()) {
    const auto end = text.find(separator, start);
    const std::string piece =
        trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!piece.empty()) items.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

std::string joinList(const std::vector<std::string>& items, char separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      text += separator;
      // Lines are joined by the bare line break, other separators get a blank after them;
      // splitList trims that blank away again.
      if (separator != '\n') text += ' ';
    }
    text += items[i];
  }
  return text;
}

std::optional<std::string> remarksFrom(const std::string& text) {
  // Only a truly empty text counts as none; blanks alone are kept.
  if (text.empty()) return std::nullopt;
  return text;
}

std::string recordDateText(const DateTime& date) {
  const CalendarDay d = premium_fields::calendarDay(date);
  return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
}

DateTime withCalendarDay(const DateTime& date, const CalendarDay& day) {
  const CalendarDay from = premium_fields::calendarDay(date);
  constexpr std::int64_t kDay = 86400LL * 1000000LL;
  // Moves by whole days: from the 5th to the 8th of a month adds 3 times 86,400,000,000
  // microseconds, which leaves the time of day alone.
  return DateTime::fromMicros(date.microsecondsSinceEpoch + (day.serial() - from.serial()) * kDay,
                              date.isUtc);
}

}  // namespace veltaro
