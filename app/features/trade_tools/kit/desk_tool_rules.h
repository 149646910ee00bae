#pragma once

// What the desktop trade tools decide without a display: the money text of their summaries, the
// text a number field shows and keeps while the user types, where a form and its summary stand,
// and the calculators' own arithmetic (the SIP plan, the average price, the adjustment and the
// Graham number over typed numbers).
//
// These live in `trade_desk`: the alerts and portfolio kits have form parts and a money text of
// the same names that are other things.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/trade_tools/models/calculator_rules.h"

namespace veltaro::trade_desk {

// "Rs 12,34,567.50", "-Rs 1,250.00"; none, NaN and infinities give "-"; -0 gives "Rs 0.00".
std::string deskRs(std::optional<double> value);

// The number a field shows: a whole value under 1e15 in magnitude as an integer (25.0 shows as
// 25), anything else unchanged; none stays none.
using DeskFieldNumber = std::variant<std::int64_t, double>;
std::optional<DeskFieldNumber> deskFieldNum(std::optional<double> value);
// The field's text of a value: an integer without a point, another number in the shortest form
// that reads back as itself ("0.0015"), "" for none.
std::string deskFieldText(std::optional<double> value);
// The number a field's text reads as: none for "", ".", "1.2.3" and any other non-number.
std::optional<double> deskFieldParse(const std::string& text);
// A form field's rule: a number of 0 or more, whole unless `decimal` (see DeskNumberRule; a
// refused text stays as typed and is named under the field).
DeskNumberRule deskFieldRule(bool decimal);
// The field's text once its owner passes `next` (before: `previous`): unchanged when the value
// did not change or the text already reads as it under `rule` ("12." for 12, a refused text for
// none), else `next`'s text.
std::string deskFieldSync(const std::string& current, std::optional<double> previous,
                          std::optional<double> next, const DeskNumberRule& rule);

// Whether a form layout offered `width` puts form and summary side by side.
inline bool deskFormSideBySide(double width, double breakWidth) {
  return width >= breakWidth;
}
// "0.43%" of part / whole x 100, unsigned; "" when `whole` is not above 0.
std::string deskPctOf(double part, double whole);
// The hairline between the kit's rows: white at 8 % (dark) or slate at 8 % (light).
Color deskToolHairline(const DeskPalette& p);
// The trade tools' accent green: 0x009E72 on dark, 0x007A58 on light.
Color deskToolAccent(const DeskPalette& p);

// ----- Calculator arithmetic -----

// The three fee fields (percent, percent, rupees); an empty one takes the default of
// `calculator_rules` (the regulator's 0.015 %, 0.33 %, Rs 25).
CalculatorFees deskCalcFees(std::optional<double> sebonPercent, std::optional<double> brokerPercent,
                            std::optional<double> dpFee);
std::optional<BuyCalculationInput> deskBuyInput(std::optional<double> units,
                                                std::optional<double> price,
                                                const CalculatorFees& fees);
std::optional<SellCalculationInput> deskSellInput(std::optional<double> units,
                                                  std::optional<double> buyPrice,
                                                  std::optional<double> sellPrice,
                                                  SellerType seller, HoldTime hold,
                                                  const CalculatorFees& fees);

struct DeskSipMonth {
  int month = 0;
  double amount = 0;    // the monthly contribution
  double interest = 0;  // the return credited this month
  double balance = 0;   // after this month
  bool operator==(const DeskSipMonth&) const = default;
};
struct DeskSipPlan {
  std::vector<DeskSipMonth> months;
  double invested = 0;
  double value = 0;
  double gain = 0;
  bool operator==(const DeskSipPlan&) const = default;
};

struct DeskCalcMath {
  // None unless all three are above 0, and none past `kSipMaxYears` (`sipTooLong` says so).
  static std::optional<DeskSipPlan> sip(std::optional<double> annualReturnPercent,
                                        std::optional<double> monthlyAmount,
                                        std::optional<double> years);
  static bool sipTooLong(std::optional<double> years);
  // (total units, average price) of the pairs whose units and price are above 0.
  static std::optional<std::pair<double, double>> average(
      const std::vector<std::pair<std::optional<double>, std::optional<double>>>& pairs);
};

// The SIP chart's years to label: step 1 up to 6 years, else ceil(Y / 6).
std::vector<int> deskSipYearLabels(int monthCount);
// The x of month index `i` of `n` in a chart `width` wide with a 58 px gutter.
double deskSipMonthX(int i, int n, double width);
inline constexpr double kSipChartGutter = 58;

}  // namespace veltaro::trade_desk
