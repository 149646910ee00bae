/*
 * Formats quantities, amounts and percentages as short texts and strips company suffixes from
 * broker names. The number functions mostly test their units from the largest down and fall back
 * to plain or grouped digits. They differ in how they treat the sign: some drop it, some keep it
 * with the unit, and some compare the signed value, so a negative figure is written out in full
 * digits. The name functions work from the end of the text towards its start, with shortBrokerName
 * repeating withoutSuffix on its own result.
 */
#include "app/features/brokers/models/broker_formats.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "app/core/utils/text.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// `value` with up to `decimals` decimals: trailing zeros and then a bare point dropped.
std::string trimmedDecimals(double value, int decimals) {
  std::string text = toFixed(value, decimals);
  // Without a point the zeros belong to the number: "100" must not shrink to "1".
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Value in the first unit whose size it reaches (by absolute value), with `decimals` decimals
// and `sep` between number and unit; none when it reaches no unit.
struct Unit {
  // Both the divisor and the smallest absolute value written in this unit.
  double size;
  const char* name;
};

}  // namespace

std::string groupedWhole(std::int64_t n) {
  // The value passes through a double, which holds whole numbers exactly up to 2^53.
  return groupedFixed(static_cast<double>(n), 0);
}

std::string groupedMoney(double value) {
  return groupedFixed(value, 2);
}

std::string topBrokersQty(double value) {
  // The signed value is compared, so -5,000,000 reaches no unit and is written as "-5,000,000".
  if (value > 999'999) return toFixed(value / 1'000'000, 2) + "M";
  if (value > 999) return toFixed(value / 1'000, 2) + "K";
  return groupedFixed(value, 0);
}

std::string topBrokersAmount(double value) {
  if (value >= 1e7) return toFixed(value / 1e7, 2) + " Cr";
  if (value >= 1e5) return toFixed(value / 1e5, 2) + " L";
  if (value >= 1e3) return toFixed(value / 1e3, 2) + " K";
  return groupedFixed(value, 0);
}

std::string shareCardQty(double value) {
  const double v = std::fabs(value);
  if (v > 9'999'999) return toFixed(v / 1e7, 2) + " Cr";
  if (v > 99'999) return toFixed(v / 1e5, 2) + " L";
  // Any fraction is cut off, not rounded: 1,234.9 gives "1,234".
  return groupedFixed(std::trunc(v), 0);
}

std::string biQty(std::int64_t n) {
  // Converting before taking the absolute value matters: the smallest 64-bit integer has no
  // positive counterpart and would overflow if negated as an integer.
  const double m = std::fabs(static_cast<double>(n));
  if (m >= 10'000'000) return toFixed(m / 10'000'000, 2) + " Cr";
  if (m >= 100'000) return toFixed(m / 100'000, 2) + " L";
  // Tested before the K line, which takes what remains: 12,500 falls through and gives "12.5 K".
  if (m < 1'000) return toFixed(m, 0);
  return toFixed(m / 1'000, 1) + " K";
}

std::string brokerRupees(double amount) {
  const double a = std::fabs(amount);
  // The units must run from largest to smallest, because the first that fits wins; with K in
  // front, every larger amount would be written in K.
  for (const Unit& unit : {Unit{1e9, "Ar"}, Unit{1e7, "Cr"}, Unit{1e5, "L"}, Unit{1e3, "K"}}) {
    // The size is tested without the sign but the signed amount is divided, so -15,000,000 becomes
    // "Rs -1.5Cr".
    if (a >= unit.size) return "Rs " + trimmedDecimals(amount / unit.size, 2) + unit.name;
  }
  return "Rs " + groupedFixed(amount, 0);
}

std::string brokerShares(double count) {
  const double a = std::fabs(count);
  for (const Unit& unit : {Unit{1e7, "Cr"}, Unit{1e5, "L"}, Unit{1e3, "K"}}) {
    if (a >= unit.size) {
      std::string text = toFixed(count / unit.size, 1);
      // Only a lone zero decimal is dropped: 12,000 gives "12.0" and then "12K", while 120,000
      // stays "1.2L". The length test keeps size() - 2 from wrapping below zero.
      if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
      return text + unit.name;
    }
  }
  return groupedFixed(count, 0);
}

namespace {

// One word of a company suffix: whether a point may follow it, and whether at least one blank
// must stand between it and the word before.
struct SuffixWord {
  std::string_view word;
  bool point = false;
  bool blankBefore = false;
};

// Where `words` (in order, blanks after the last free) end `lower`; none when they do not. The
// first word may start inside a longer word: "unlimited" ends in "limited".
std::optional<std::size_t> wordsAtEnd(const std::string& lower,
                                      std::initializer_list<SuffixWord> words) {
  // pos marks the end of the text not yet matched and only moves left. For "abc pvt. ltd." it goes
  // from 13 to 9 past "ltd.", to 8 past the blank and to 4 past "pvt.", and 4 is returned.
  std::size_t pos = lower.size();
  while (pos > 0 && lower[pos - 1] == ' ') --pos;
  const SuffixWord* first = words.begin();
  // Words are matched last to first because the suffix is anchored at the end of the text.
  for (const SuffixWord* w = words.end(); w != first;) {
    --w;
    if (w + 1 != words.end()) {
      std::size_t blanks = 0;
      while (pos > 0 && lower[pos - 1] == ' ') --pos, ++blanks;
      // w + 1 is the word matched just before, to the right. "pvtltd" passes as two words, but
      // "privatelimited" does not, since "limited" asks for a blank.
      if ((w + 1)->blankBefore && blanks == 0) return std::nullopt;
    }
    if (w->point && pos > 0 && lower[pos - 1] == '.') --pos;
    // The length is tested first; otherwise the unsigned subtraction would wrap when less text is
    // left than the word needs.
    if (pos < w->word.size() || lower.compare(pos - w->word.size(), w->word.size(), w->word) != 0)
      return std::nullopt;
    pos -= w->word.size();
  }
  return pos;
}

// Where a "(P)", "(Pvt)" or "( pvt. )" ends `lower` (blanks after it free).
std::optional<std::size_t> parenthesisedPvtAtEnd(const std::string& lower) {
  std::size_t end = lower.size();
  while (end > 0 && lower[end - 1] == ' ') --end;
  if (end == 0 || lower[end - 1] != ')') return std::nullopt;
  const std::size_t open = lower.rfind('(', end - 1);
  if (open == std::string::npos) return std::nullopt;
  // The view spans what lies between the brackets and is empty for "()". It points into `lower`,
  // which outlives it here.
  std::string_view inside(lower.data() + open + 1, end - 1 - open - 1);
  while (!inside.empty() && inside.front() == ' ') inside.remove_prefix(1);
  while (!inside.empty() && inside.back() == ' ') inside.remove_suffix(1);
  if (!inside.empty() && inside.back() == '.') inside.remove_suffix(1);
  // Anything else in brackets, such as a place name, is part of the firm's name and stays.
  if (inside == "p" || inside == "pvt") return open;
  return std::nullopt;
}

// `text` without one trailing company suffix and the blanks and commas before it.
std::optional<std::string> withoutSuffix(const std::string& text) {
  // Offsets found in `lower` are used to cut `text` below, so the two must stay equal in length;
  // each change here replaces one character with one character.
  std::string lower = asciiLower(text);
  for (char& c : lower) {
    // The cast is needed because std::isspace is undefined for negative values, which bytes beyond
    // ASCII can have where char is signed.
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
  }
  // Longer suffixes first: each starts before the shorter ones it ends with.
  std::optional<std::size_t> at = parenthesisedPvtAtEnd(lower);
  for (auto words : {std::initializer_list<SuffixWord>{{"pvt", true}, {"ltd", true}},
                     std::initializer_list<SuffixWord>{{"private"}, {"limited", false, true}},
                     std::initializer_list<SuffixWord>{{"co", true}, {"ltd", true}},
                     std::initializer_list<SuffixWord>{{"company"}, {"limited", false, true}},
                     std::initializer_list<SuffixWord>{{"limited"}},
                     std::initializer_list<SuffixWord>{{"ltd", true}},
                     std::initializer_list<SuffixWord>{{"pvt", true}}}) {
    // The first match ends the search, so one call removes one suffix and a bracketed one takes
    // precedence.
    if (at) break;
    at = wordsAtEnd(lower, words);
  }
  if (!at) return std::nullopt;
  // Moves the cut back over separators: "ABC, Ltd" matches at 5, drops back to 3 and leaves "ABC".
  std::size_t end = *at;
  while (end > 0 && (lower[end - 1] == ' ' || lower[end - 1] == ',')) --end;
  return text.substr(0, end);
}

}  // namespace

std::string shortBrokerName(const std::string& name) {
  std::string text = trimmed(name);
  // Suffixes can be stacked: "Alpha (P) Ltd" loses "Ltd" in the first round and "(P)" in the
  // second, and the third finds nothing and stops.
  for (int i = 0; i < 3; ++i) {
    auto shorter = withoutSuffix(text);
    if (!shorter) break;
    text = trimmed(*shorter);
  }
  // A name made up of suffixes alone, such as "Pvt Ltd", would end up empty, so the name is
  // returned as it was passed in.
  return text.empty() ? name : text;
}

std::string dominancePeriodPhrase(AccDistTimeframe timeframe) {
  switch (timeframe) {
    case AccDistTimeframe::oneDay:
      return "on the day";
    case AccDistTimeframe::threeDay:
      return "over 3 days";
    case AccDistTimeframe::oneWeek:
      return "over the week";
    case AccDistTimeframe::oneMonth:
      return "over the month";
    default:
      return "over " + asciiLower(accDistTimeframeLabel(timeframe));
  }
}

std::string floorSheetAmount(double amount) {
  if (amount >= 10'000'000) return "Rs " + toFixed(amount / 10'000'000, 2) + " Cr";
  if (amount >= 100'000) return "Rs " + toFixed(amount / 100'000, 2) + " L";
  return "Rs " + groupedFixed(amount, 2);
}

std::string floorSheetNumber(std::int64_t n) {
  // The cast comes before the division; whole-number division would lose the decimals and turn
  // 12,500,000 into 1 instead of 1.25.
  if (n >= 10'000'000) return toFixed(static_cast<double>(n) / 10'000'000, 2) + " Cr";
  if (n >= 100'000) return toFixed(static_cast<double>(n) / 100'000, 2) + " L";
  return groupedWhole(n);
}

std::string accDistQty(double value) {
  const double v = std::fabs(value);
  if (v > 999'999) return toFixed(v / 1'000'000, 2) + "M";
  // Truncated, so 999.9 shares read "999" and not "1000".
  if (v < 1'000) return toFixed(std::trunc(v), 0);
  return toFixed(v / 1'000, 2) + "K";
}

std::string accDistAmount(double value) {
  const double v = std::fabs(value);
  if (v >= 10'000'000) return toFixed(v / 10'000'000, 2) + " Cr";
  if (v >= 100'000) return toFixed(v / 100'000, 2) + " L";
  if (v >= 1'000) return toFixed(v / 1'000, 1) + "K";
  return toFixed(v, 0);
}

std::string compareMoney(double value) {
  return "Rs " + groupedFixed(value, 2);
}

std::string compareChange(double value) {
  // Only the plus is added here, since the number brings its own minus, which lands after "Rs ".
  // Zero counts as a gain: "+Rs 0.00".
  return (value >= 0 ? "+" : "") + compareMoney(value);
}

std::string comparePercent(double value) {
  return (value >= 0 ? "+" : "") + toFixed(value, 2) + "%";
}

std::string compareLargeCount(double value) {
  if (value >= 1e7) return toFixed(value / 1e7, 2) + " Cr";
  if (value >= 1e5) return toFixed(value / 1e5, 2) + " L";
  if (value >= 1e3) return toFixed(value / 1e3, 2) + " K";
  return groupedFixed(value, 2);
}

std::string compareLargeAmount(double value) {
  return "Rs " + compareLargeCount(value);
}

std::string shareOfTotalText(double part, double total) {
  // Also keeps the division below from running with a zero total.
  if (total <= 0) return "0%";
  const double p = part / total * 100;
  // Keeps a small but real share from reading "0%": 3 of 1,000 is 0.3 and gives "Under 1%", while
  // a part of 0 still gives "0%".
  if (p > 0 && p < 1) return "Under 1%";
  return toFixed(std::round(p), 0) + "%";
}

}  // namespace veltaro
