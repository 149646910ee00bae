/*
 * Turns scanner values into short display texts and a few bar measures, keeping no state between
 * calls. Several functions show "-" for a missing value, but they differ in what counts as
 * missing: a zero price does, a zero percentage does not. Dates and prices are written by
 * DeskFormat, percentages by plainFixed, and numbers for a field by deskNumberText unless they are
 * whole.
 */
#include "app/desk_kit/kit/desk_scan_words.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

std::string deskPct1(std::optional<double> value) {
  if (!value || std::isnan(*value)) return "-";
  // The sign is picked here and the size written from the absolute value, so a minus isn't written
  // twice.
  const char* sign = *value > 0 ? "+" : *value < 0 ? "-" : "";
  return sign + plainFixed(std::fabs(*value), 1) + "%";
}

std::string deskIsoDay(const std::optional<std::string>& text) {
  if (!text || text->empty()) return "-";
  const auto day = parseIsoDay(*text);
  // Text that doesn't parse as a day is shown as it came, not hidden behind a dash.
  if (!day) return *text;
  const std::chrono::year_month_day ymd(*day);
  return DeskFormat::date(DeskFormat::localDate(static_cast<int>(ymd.year()),
                                                static_cast<int>(unsigned(ymd.month())),
                                                static_cast<int>(unsigned(ymd.day()))));
}

std::string deskIsoDayC(const std::string& text) {
  return deskIsoDay(text);
}

std::string deskPriceC(std::optional<double> value) {
  if (!value || *value == 0) return "-";
  return DeskFormat::price(*value);
}

std::string deskPlainPctC(std::optional<double> value) {
  if (!value || std::isnan(*value)) return "-";
  return plainFixed(*value, 1) + "%";
}

double deskRangeMarkerPosition(double position) {
  // NaN has no place in the range and must be caught before the clamp; the marker then stands in
  // the middle.
  if (std::isnan(position)) return 0.5;
  return std::clamp(position, 0.0, 1.0);
}

std::string deskDaysAgo(std::optional<std::int64_t> days) {
  if (!days) return "-";
  // Zero and negative counts both read as Today.
  if (*days < 1) return "Today";
  if (*days == 1) return "Yesterday";
  return std::to_string(*days) + " days ago";
}

std::string deskMonthFirst(const std::string& text) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // A day of one or two digits that starts a word, a blank and a month that ends one.
    if (isDigit(text[i]) && (i == 0 || !isWordChar(text[i - 1]))) {
      std::size_t end = i + 1;
      if (end < text.size() && isDigit(text[end])) ++end;
      // In "5 Feb" `end` is 1 and `end + 4` is the length, so the month may close the text. "3
      // March" is left alone because a letter follows "Mar".
      if (end + 4 <= text.size() && text[end] == ' ' &&
          (end + 4 == text.size() || !isWordChar(text[end + 4]))) {
        const std::string month = text.substr(end + 1, 3);
        if (std::find(std::begin(kMonths), std::end(kMonths), month) != std::end(kMonths)) {
          out += month + " " + text.substr(i, end - i);
          i = end + 4;
          continue;
        }
      }
      // Digits that are no such day are copied whole, so "123 Jan" stays.
      std::size_t run = i;
      while (run < text.size() && isWordChar(text[run])) ++run;
      out += text.substr(i, run - i);
      i = run;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string deskLabelSentence(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    // Splits at each single blank, so a double blank gives an empty word and the spacing survives
    // the join.
    const std::size_t at = text.find(' ', start);
    words.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string w = words[i];
    if (i > 0) {
      // Looks past the first letter: "Above" is lowered, while "EMA" and "52W" stay. The min keeps
      // the start inside an empty word.
      const bool restLower =
          std::none_of(w.begin() + std::min<std::size_t>(1, w.size()), w.end(),
                       [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; });
      if (w.size() < 2 || restLower) {
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      out += ' ';
    }
    out += w;
  }
  return out;
}

std::string deskScanFieldText(std::optional<double> value, bool decimal) {
  // Whole values go without ".0" even in a decimal field: 5 gives "5" where deskNumberText would
  // write "5.0". The size limit keeps the cast within long long.
  if (value && std::isfinite(*value) && std::fabs(*value) < 1e15 && *value == std::trunc(*value)) {
    return std::to_string(static_cast<long long>(*value));
  }
  return deskNumberText(value, decimal);
}

std::string deskNoticeProgressLabel(double progress, const std::optional<std::string>& label) {
  if (label) return *label;
  // Rounds to the nearest whole percent: 0.256 gives "26%".
  return std::to_string(static_cast<long long>(std::llround(progress * 100))) + "%";
}

double deskFillBarFill(double value, double width) {
  const double v = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
  // Never under 3, so even a value of 0 or NaN leaves a mark.
  return std::max(3.0, v * width);
}

bool deskShareBarStacked(double width) {
  return width < kDeskShareBarWideWidth;
}

std::vector<double> deskShareSegmentWidths(const std::vector<std::int64_t>& counts, double width) {
  std::vector<double> out(counts.size(), 0);
  std::int64_t total = 0;
  int shown = 0;
  for (std::int64_t c : counts) {
    if (c > 0) {
      total += c;
      ++shown;
    }
  }
  if (total <= 0) return out;
  // Each gap between shown segments takes 2: counts 3, 0, 1 in a width of 102 leave 100, split as
  // 75, 0 and 25. A bar too narrow for its gaps gets zero widths, not negative ones.
  const double room = std::max(0.0, width - 2.0 * (shown - 1));
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] > 0) out[i] = room * static_cast<double>(counts[i]) / static_cast<double>(total);
  }
  return out;
}

}  // namespace veltaro
