/*
 * Reads a calendar month's seasonal statistics and the current calendar date from JSON, and
 * prepares season texts and percentages for display. Statistics stay optional, so an absent figure
 * is not mistaken for a zero result, while counts and flags fall back to 0 and false. The headline
 * figure is chosen between mean and median by one shared test.
 */
#include "app/features/signals/models/season_month.h"

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// The search resumes behind the inserted text, so a replacement is never scanned again. `from`
// must not be empty: an empty pattern matches at every position and the loop would not end.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// Plain comparisons do not depend on the locale and accept the negative char values that UTF-8
// bytes can have, which std::isspace does not.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Case is ignored, so "STRONG" is strong. Missing or unknown words fall to the lowest grade, so an
// unexpected value never overstates the reliability.
SeasonalReliability parseSeasonalReliability(std::string_view word) {
  const std::string w = asciiLower(word);
  if (w == "strong") return SeasonalReliability::strong;
  if (w == "moderate") return SeasonalReliability::moderate;
  if (w == "weak") return SeasonalReliability::weak;
  return SeasonalReliability::insufficient;
}

std::string reliabilityName(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return "Strong";
    case SeasonalReliability::moderate:
      return "Moderate";
    case SeasonalReliability::weak:
      return "Weak";
    default:
      return "Not enough data";
  }
}

std::int64_t SeasonalMonth::bsMonth() const {
  return asInt(member(raw, "bsMonth")).value_or(0);
}
std::string SeasonalMonth::monthName() const {
  return asString(member(raw, "monthName"));
}
std::string SeasonalMonth::monthNameNe() const {
  return asString(member(raw, "monthNameNe"));
}
std::optional<double> SeasonalMonth::avgPct() const {
  return asDouble(member(raw, "avgPct"));
}
std::optional<double> SeasonalMonth::medianPct() const {
  return asDouble(member(raw, "medianPct"));
}
std::optional<double> SeasonalMonth::bestPct() const {
  return asDouble(member(raw, "bestPct"));
}
std::optional<double> SeasonalMonth::worstPct() const {
  return asDouble(member(raw, "worstPct"));
}
std::optional<double> SeasonalMonth::stdevPct() const {
  return asDouble(member(raw, "stdevPct"));
}
std::optional<double> SeasonalMonth::pValue() const {
  return asDouble(member(raw, "pValue"));
}
// Only the JSON value true counts; a missing or mistyped field reads as not significant.
bool SeasonalMonth::significant() const {
  const auto* v = member(raw, "significant");
  return v && v->is_boolean() && v->get<bool>();
}
std::string SeasonalMonth::reliabilityRaw() const {
  return asString(member(raw, "reliability"));
}
std::int64_t SeasonalMonth::years() const {
  return asInt(member(raw, "years")).value_or(0);
}
std::optional<double> SeasonalMonth::hitRatePct() const {
  return asDouble(member(raw, "hitRatePct"));
}
bool SeasonalMonth::medianDivergence() const {
  const auto* v = member(raw, "medianDivergence");
  return v && v->is_boolean() && v->get<bool>();
}
// With a mean of 6.0, a median of 1.5 and the divergence flag set, the result is 1.5; without the
// flag it is 6.0. It is empty when the chosen figure is missing.
std::optional<double> SeasonalMonth::headlinePct() const {
  return headlineIsMedian() ? medianPct() : avgPct();
}
// The flag alone is not enough: without a median the headline stays with the mean. A caption that
// names the figure should use this test, so that it agrees with headlinePct().
bool SeasonalMonth::headlineIsMedian() const {
  return medianDivergence() && medianPct().has_value();
}
SeasonalReliability SeasonalMonth::reliability() const {
  return parseSeasonalReliability(asString(member(raw, "reliability")));
}

// Optional, unlike the month number of SeasonalMonth, so an unknown date does not turn into year
// 0.
std::optional<std::int64_t> BsToday::bsYear() const {
  return asInt(member(raw, "bsYear"));
}
std::optional<std::int64_t> BsToday::bsMonth() const {
  return asInt(member(raw, "bsMonth"));
}
std::string BsToday::monthName() const {
  return asString(member(raw, "monthName"));
}

std::string plainSeasonText(std::string_view text) {
  if (text.empty()) return {};
  std::string s(text);
  replaceAll(s, " \u2014 ", ", ");
  replaceAll(s, "\u2014", ", ");
  replaceAll(s, " \u2013 ", ", ");
  replaceAll(s, "\u2013", "-");
  // A comma, optional blanks and another comma become one comma, in one pass from left to right
  // (the second comma is used up by its match: ", , ," keeps ", ,").
  std::string folded;
  for (size_t i = 0; i < s.size(); ++i) {
    folded.push_back(s[i]);
    if (s[i] != ',') continue;
    size_t k = i + 1;
    while (k < s.size() && isSpace(s[k])) ++k;
    // Jumping to the second comma drops it together with the blanks before it: "a, , b" gives "a,
    // b". With no second comma, i stays put and the blanks are copied as usual.
    if (k < s.size() && s[k] == ',') i = k;
  }
  return collapsedSpaces(folded);
}

std::string pctSigned(std::optional<double> value) {
  if (!value) return "--";
  // Only a value above zero gets a sign here; zero has no plus, and the minus of a negative value
  // comes with the formatted number.
  return (*value > 0 ? "+" : "") + plainFixed(*value, 1) + "%";
}

}  // namespace veltaro
