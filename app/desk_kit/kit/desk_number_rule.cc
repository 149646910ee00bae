/*
 * Turns typed text into a number under a DeskNumberRule and writes numbers and rules back as text.
 * deskNumberRead is the centre: it trims, strips grouping commas through ungrouped, checks the
 * characters, parses with deskNumberParse and applies the bounds last, answering with
 * deskNumberRuleText when it refuses. deskNumberSync relies on that reading to decide whether a
 * field's text may stay. The wording and the reading work out their bounds separately from the
 * same rule fields, so a change to min, above, negative or clamp has to be made in both.
 */
#include "app/desk_kit/kit/desk_number_rule.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace veltaro {

std::optional<double> deskNumberParse(const std::string& text) {
  if (text.empty() || text == ".") return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, v, std::chars_format::fixed);
  // from_chars stops at the first character it can't use, so "1.2.3" leaves the pointer short of
  // the end. It also accepts "inf" and "nan", which the finite check turns away.
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string deskNumberText(std::optional<double> value, bool decimal) {
  if (!value || !std::isfinite(*value)) return "";
  // Fixed notation writes out all the digits: the largest double takes 309 and the tiniest over
  // 300 after the point, so 512 bytes hold any finite value with its sign.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, *value, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  // A whole-number field writes whole values as digits; a fraction is never rounded away.
  if (decimal && s.find('.') == std::string::npos) s += ".0";
  return s;
}

std::string deskNumberSync(const std::string& current, std::optional<double> previous,
                           std::optional<double> next, const DeskNumberRule& rule) {
  if (previous == next) return current;
  // Keeps the person's own spelling of a value: "5" in a decimal field stays when `next` is 5,
  // where deskNumberText would write "5.0".
  if (deskNumberRead(current, rule).value == next) return current;
  return deskNumberText(next, rule.decimal);
}

namespace {

// A bound as the line under a field writes it: its shortest form, whole values as digits, the
// whole part grouped the Indian way from 1,000 up ("10,00,000"), as the app writes figures.
std::string boundText(double v) {
  std::string s = deskNumberText(v, false);
  const std::size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
  std::size_t end = s.find('.');
  if (end == std::string::npos) end = s.size();
  if (end - sign <= 3) return s;
  std::string grouped = s.substr(end);
  std::size_t k = end;
  grouped.insert(0, s.substr(k - 3, 3));
  k -= 3;
  // After the last three digits come pairs, then a lone digit if one is left: "1000000" grows as
  // "000", "00,000", "10,00,000".
  while (k > sign) {
    const std::size_t n = k - sign >= 2 ? 2 : 1;
    grouped.insert(0, s.substr(k - n, n) + ",");
    k -= n;
  }
  return s.substr(0, sign) + grouped;
}

// The whole part of a typed number without its grouping commas: "1,234" and "1,23,456" (the
// Indian way the app writes figures) or "1,234,567" (thousands); none when commas stand anywhere
// else ("1,2", ",123", "12,34", "1,234,56", "1.2,3").
std::optional<std::string> ungrouped(const std::string& digits) {
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  if (whole.find(',') == std::string::npos) return digits;
  if (point != std::string::npos && digits.find(',', point) != std::string::npos) {
    return std::nullopt;
  }
  std::vector<std::size_t> groups;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = whole.find(',', from);
    groups.push_back((comma == std::string::npos ? whole.size() : comma) - from);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (groups.front() < 1 || groups.front() > 3 || groups.back() != 3) return std::nullopt;
  // The groups between the first and the last must share one size, 2 or 3, so "1,23,456,789"
  // (lengths 1, 2, 3, 3) mixes the two styles and is refused.
  for (std::size_t g = 1; g + 1 < groups.size(); ++g) {
    if (groups[g] != groups[1] || (groups[g] != 2 && groups[g] != 3)) return std::nullopt;
  }
  // The first group may not be longer than the middle ones: "123,45,678" is refused, since pairs
  // would have made it "1,23,45,678".
  if (groups.size() > 2 && groups.front() > groups[1]) return std::nullopt;
  // Only the commas have been judged so far; deskNumberRead checks that what is left is digits.
  std::string plain;
  for (char c : digits) {
    if (c != ',') plain += c;
  }
  return plain;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// Sets neither negative nor clamp, so a figure out of range is refused, not moved to a bound. A
// price's line reads "Enter a number between 0.01 and 10,00,000, with at most 2 decimals".
DeskNumberRule deskFigureRule(DeskFigure figure, bool required) {
  switch (figure) {
    case DeskFigure::price:
      return {.decimal = true,
              .min = kDeskLeastPrice,
              .max = kDeskMostPrice,
              .required = required,
              .places = 2};
    case DeskFigure::units:
      return {.min = 1, .max = kDeskMostUnits, .required = required};
    case DeskFigure::percent:
      return {.decimal = true, .min = 0, .max = 100, .required = required, .places = 2};
    case DeskFigure::days:
      return {.min = 1, .max = kDeskMostDays, .required = required};
    case DeskFigure::money:
      return {.decimal = true, .min = 0, .max = kDeskMostMoney, .required = required, .places = 2};
  }
  return {};
}

std::string deskNumberRuleText(const DeskNumberRule& rule) {
  const std::string kind = rule.decimal ? "a number" : "a whole number";
  std::optional<double> low = rule.min;
  // Without a sign nothing under 0 can be typed, so a missing or negative min is named as 0.
  if (!rule.negative && (!low || *low < 0)) low = 0.0;
  // An exclusive bound at or over the least number replaces it. With a clamp the bounds take a
  // number beyond them, so the exclusive bound is the least one named.
  const bool above = rule.above && (rule.clamp || !low || *rule.above >= *low);
  const std::optional<double> high = rule.max;
  std::string text = "Enter " + kind;
  if (above) {
    text += " above " + boundText(*rule.above);
    if (high) text += " and up to " + boundText(*high);
  } else if (low && high) {
    text += " between " + boundText(*low) + " and " + boundText(*high);
  } else if (low) {
    text += " of " + boundText(*low) + " or more";
  } else if (high) {
    text += " of " + boundText(*high) + " or less";
  }
  if (rule.decimal && rule.places) {
    text += ", with at most " + std::to_string(*rule.places) +
            (*rule.places == 1 ? " decimal" : " decimals");
  }
  return text;
}

static std::string takenAtText(double bound, bool under) {
  return "Taken as " + boundText(bound) + (under ? ", the least" : ", the most") + " allowed";
}

std::vector<std::string> deskNumberLines(const DeskNumberRule& rule) {
  std::vector<std::string> lines{deskNumberRuleText(rule)};
  if (rule.clamp) {
    // The same lower bound as in deskNumberRead: a signed field without a min has none, so it gets
    // no "least" line.
    const double low = rule.min ? *rule.min : 0.0;
    if (rule.min || !rule.negative) lines.push_back(takenAtText(low, true));
    if (rule.max) lines.push_back(takenAtText(*rule.max, false));
  }
  return lines;
}

DeskNumberRead deskNumberRead(const std::string& text, const DeskNumberRule& rule) {
  const DeskNumberRead refused{
      .value = std::nullopt, .valid = false, .message = deskNumberRuleText(rule)};
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && isSpace(text[from])) ++from;
  while (to > from && isSpace(text[to - 1])) --to;
  const std::string typed = text.substr(from, to - from);
  if (typed.empty()) return rule.required ? refused : DeskNumberRead{};
  const bool minus = typed[0] == '-';
  if (minus && !rule.negative) return refused;
  const std::size_t i = minus ? 1 : 0;
  const std::optional<std::string> plain = ungrouped(typed.substr(i));
  if (!plain) return refused;
  const std::string t = typed.substr(0, i) + *plain;
  std::size_t digits = 0;
  std::size_t dots = 0;
  std::size_t fraction = 0;
  for (std::size_t k = i; k < t.size(); ++k) {
    if (t[k] >= '0' && t[k] <= '9') {
      ++digits;
      if (dots > 0) ++fraction;
    } else if (t[k] == '.') {
      ++dots;
    } else {
      return refused;  // a letter, a space inside, an exponent, a second sign
    }
  }
  if (digits == 0 || dots > 1) return refused;
  // Counts the digits typed, not the value, so "1.500" is refused at two places though it equals
  // 1.5.
  if (rule.decimal && rule.places && fraction > static_cast<std::size_t>(*rule.places)) {
    return refused;
  }
  std::optional<double> parsed = deskNumberParse(t.substr(i));
  // A run of digits too large for a double parses as none and is refused here, even with a clamp.
  if (!parsed) return refused;
  double v = minus ? -*parsed : *parsed;
  if (v == 0) v = 0;  // "-0" is 0
  // Tests the value, not the spelling, so "12.0" passes in a whole-number field.
  if (!rule.decimal && v != std::floor(v)) return refused;
  // Has to run before the clamp: with above 0, max 50 and clamp set, "0" is refused while "60" is
  // taken as 50.
  if (rule.above && !(v > *rule.above)) return refused;
  const double low = rule.min ? *rule.min : (rule.negative ? -HUGE_VAL : 0.0);
  const double high = rule.max ? *rule.max : HUGE_VAL;
  if (v < low || v > high) {
    if (!rule.clamp) return refused;
    const bool under = v < low;
    const double bound = under ? low : high;
    return {.value = bound, .valid = true, .message = takenAtText(bound, under)};
  }
  return {.value = v};
}

}  // namespace veltaro
