#pragma once

// The one rule of number fields, desktop and phone alike: what a field takes, what its text reads
// as and the line that names the rule when it does not. It needs no display.

#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// ----- Number field -----

// What a number field takes. A text it does not take stays as typed: the field names the rule
// under it and reads as no number, and the page keeps its Apply, Save or Add disabled.
struct DeskNumberRule {
  bool decimal = false;   // a fraction may be typed ("12.5")
  bool negative = false;  // a leading "-" may be typed; without it the least number is 0
  std::optional<double> min;
  std::optional<double> max;
  // A number beyond `min`/`max` is taken at the nearest bound, and the line under the field says
  // so; without it such a number is refused.
  bool clamp = false;
  bool required = false;  // an empty field is refused too
  // With `decimal`: at most this many digits after the point (a price: 2); none: any.
  std::optional<int> places;
  // The number must lie above this (a percentage "above 0"): the bound itself and anything below
  // are refused, never clamped, since there is no least number above it. A `min` at or under it
  // is moot.
  std::optional<double> above;
};

// The kinds of figure a person types, each with one rule wherever it is typed: a price per share
// (paisa at the finest, from one paisa up to ten lakh rupees, as the import takes prices), units
// (whole shares, from 1 up to ten billion, the import's most), a percentage (0 to 100, two
// decimals), days (a whole count from 1 up to ten years) and an amount of money (0 up to one lakh
// crore rupees, paisa at the finest).
enum class DeskFigure { price, units, percent, days, money };
inline constexpr double kDeskLeastPrice = 0.01;
inline constexpr double kDeskMostPrice = 1e6;
inline constexpr double kDeskMostUnits = 1e10;
inline constexpr double kDeskMostDays = 3650;
inline constexpr double kDeskMostMoney = 1e12;
DeskNumberRule deskFigureRule(DeskFigure figure, bool required = false);

// What a field's text reads as under its rule.
struct DeskNumberRead {
  std::optional<double> value;  // the number taken: none when empty or refused
  bool valid = true;            // false: the text is refused
  std::string message;          // the one line under the field; "" for none
  bool operator==(const DeskNumberRead&) const = default;
};

// Reads `text` (spaces around it are allowed, as pasted): an optional "-" when `negative`, digits,
// and one "." with more digits when `decimal`. The whole part may be grouped as the app writes
// figures ("1,234.50", "1,23,456") or by thousands ("1,234,567"). Anything else ("1e99",
// "12.3.4", "1 000", "1,2", "-3" in a field without a sign, "12.5" in a whole-number field, a
// number beyond the bounds) is refused with `deskNumberRuleText`.
DeskNumberRead deskNumberRead(const std::string& text, const DeskNumberRule& rule);
// The line naming a rule: "Enter a whole number between 1 and 500", "Enter a number of 0 or
// more", "Enter a number of 10 or less", "Enter a number above 0", "Enter a number above 0 and
// up to 50", "Enter a number".
std::string deskNumberRuleText(const DeskNumberRule& rule);
// Every line the field of `rule` can show under it: the rule's line and, with a clamp, the lines
// of a number taken at either bound. A field reserves the room of the longest.
std::vector<std::string> deskNumberLines(const DeskNumberRule& rule);
// The number a field's text reads as, or none ("", ".", "1.2.3"); digits and one "." only.
std::optional<double> deskNumberParse(const std::string& text);
// The text of a value given by the page: its shortest decimal form ("2.5"), a whole value as
// digits in a whole-number field ("5") and with one decimal in a decimal field ("5.0"); "" for
// none.
std::string deskNumberText(std::optional<double> value, bool decimal);
// The field's text after the page passes `next` (previously `previous`): unchanged when the
// value did not change or the text already reads as it under `rule` (a refused or emptied text
// when `next` is none, a clamped one when it is the bound), else the new value's text.
std::string deskNumberSync(const std::string& current, std::optional<double> previous,
                           std::optional<double> next, const DeskNumberRule& rule);

}  // namespace veltaro
