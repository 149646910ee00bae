/*
 * Turns numbers into field and summary text and back, and prepares typed values for the shared
 * calculators. Text goes through deskFieldParse() or deskNumberRead() to an optional number, and
 * deskFieldText() makes the way back. The calculator helpers check or convert these optionals,
 * then pass them to the rules in calculator_rules and repack the answer for the desktop. An empty
 * optional means "nothing usable entered" throughout.
 */
#include "app/features/trade_tools/kit/desk_tool_rules.h"

#include <charconv>
#include <cmath>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro::trade_desk {

std::string deskRs(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "-";
  if (*value < 0) return "-Rs " + DeskFormat::price(-*value);
  // Negative zero compares equal to 0, so it is replaced by plain 0.0 and cannot print a minus
  // sign.
  return "Rs " + DeskFormat::price(*value == 0 ? 0.0 : *value);
}

std::optional<DeskFieldNumber> deskFieldNum(std::optional<double> value) {
  if (!value) return std::nullopt;
  const double v = *value;
  // The bound keeps the cast to int64 in range, where it would otherwise be undefined, and stays
  // where doubles hold whole numbers exactly.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
    return DeskFieldNumber{static_cast<std::int64_t>(v)};
  }
  return DeskFieldNumber{v};
}

std::string deskFieldText(std::optional<double> value) {
  const auto n = deskFieldNum(value);
  if (!n) return "";
  if (const auto* whole = std::get_if<std::int64_t>(&*n)) return std::to_string(*whole);
  char buf[64];
  // Without a precision std::to_chars writes the shortest text that reads back to the same double.
  // It adds no terminating null, so the string is built from the end pointer.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(*n));
  if (ec != std::errc()) return "";
  return std::string(buf, end);
}

// Accepts only digits and points, so a sign, a space, a grouping comma or an exponent is refused:
// "-5", "1,000" and "1e3" all give none.
std::optional<double> deskFieldParse(const std::string& text) {
  int digits = 0;
  int points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // At least one digit is certain from here on, so the calls to back() and front() below never
  // meet an empty string.
  if (digits == 0 || points > 1) return std::nullopt;
  // "12." and ".5" read as 12 and 0.5.
  std::string body = text;
  if (body.back() == '.') body.pop_back();
  if (body.front() == '.') body.insert(body.begin(), '0');
  double v = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  // A number too large for a double is reported as an error by from_chars and becomes none.
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

DeskNumberRule deskFieldRule(bool decimal) {
  return {.decimal = decimal};
}

std::string deskFieldSync(const std::string& current, std::optional<double> previous,
                          std::optional<double> next, const DeskNumberRule& rule) {
  if (previous == next) return current;
  // Keeps what the user is typing. Without this check "12." would be rewritten to "12" as soon as
  // the owner passed 12 back, and the decimals could not be typed.
  if (deskNumberRead(current, rule).value == next) return current;
  return deskFieldText(next);
}

std::string deskPctOf(double part, double whole) {
  // The negated test also catches a NaN whole.
  if (!(whole > 0)) return "";
  return DeskFormat::percent(part / whole * 100, 2, false);
}

Color deskToolHairline(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}

Color deskToolAccent(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

CalculatorFees deskCalcFees(std::optional<double> sebonPercent, std::optional<double> brokerPercent,
                            std::optional<double> dpFee) {
  // The fields hold percentages and the calculators take fractions, so 0.33 becomes 0.0033; the DP
  // fee is an amount and is not divided. Only an empty field takes its default, so a typed 0 stays
  // 0.
  return {sebonPercent.value_or(kDefaultSebonPercent) / 100,
          brokerPercent.value_or(kDefaultBrokerPercent) / 100, dpFee.value_or(kDefaultDpFee)};
}

namespace {
bool positive(std::optional<double> v) {
  return v && std::isfinite(*v) && *v > 0;
}
}  // namespace

std::optional<BuyCalculationInput> deskBuyInput(std::optional<double> units,
                                                std::optional<double> price,
                                                const CalculatorFees& fees) {
  if (!positive(units) || !positive(price)) return std::nullopt;
  return BuyCalculationInput{*units, *price, fees.sebonRate, fees.brokerRate, fees.dpFee};
}

std::optional<SellCalculationInput> deskSellInput(std::optional<double> units,
                                                  std::optional<double> buyPrice,
                                                  std::optional<double> sellPrice,
                                                  SellerType seller, HoldTime hold,
                                                  const CalculatorFees& fees) {
  if (!positive(units) || !positive(buyPrice) || !positive(sellPrice)) return std::nullopt;
  // Filled by position: units, buy price and sell price are all doubles, so a swapped pair would
  // compile unnoticed.
  return SellCalculationInput{*units, *buyPrice,      *sellPrice,      seller,
                              hold,   fees.sebonRate, fees.brokerRate, fees.dpFee};
}

std::optional<DeskSipPlan> DeskCalcMath::sip(std::optional<double> annualReturnPercent,
                                             std::optional<double> monthlyAmount,
                                             std::optional<double> years) {
  // sipPlanOf() takes the amount before the return, the reverse of this function's own order.
  const SipOutcome outcome = sipPlanOf(monthlyAmount, annualReturnPercent, years);
  if (!outcome.plan) return std::nullopt;
  DeskSipPlan plan;
  plan.months.reserve(outcome.plan->schedule.size());
  for (const SipRow& r : outcome.plan->schedule) {
    plan.months.push_back({r.period, r.sipAmount, r.returnOnInvestment, r.balanceAmount});
  }
  plan.invested = outcome.plan->totalInvested;
  plan.value = outcome.plan->totalExpected;
  plan.gain = outcome.plan->totalGain;
  return plan;
}

bool DeskCalcMath::sipTooLong(std::optional<double> years) {
  // The limit itself is still allowed, and a missing number of years is not too long.
  return years && *years > kSipMaxYears;
}

std::optional<std::pair<double, double>> DeskCalcMath::average(
    const std::vector<std::pair<std::optional<double>, std::optional<double>>>& pairs) {
  const auto r = averageOfNumbers(pairs);
  if (!r) return std::nullopt;
  return std::pair{r->totalUnits, r->averagePrice};
}

std::vector<int> deskSipYearLabels(int monthCount) {
  std::vector<int> years;
  if (monthCount <= 0) return years;
  // A started year counts as whole, so 13 months make 2 years. Both divisions round up: 20 years
  // give step 4 and the labels 4, 8, 12, 16, 20, while 13 years give step 3 and end at 12, leaving
  // the last year unlabelled.
  const int y = (monthCount + 11) / 12;
  const int step = y <= 6 ? 1 : (y + 5) / 6;
  for (int year = step; year <= y; year += step) years.push_back(year);
  return years;
}

double deskSipMonthX(int i, int n, double width) {
  // A single month sits at the right edge, which also avoids dividing by zero below. Otherwise the
  // first month stands at the gutter and the last at `width`: with 13 months and width 658, index
  // 6 lands at 58 + 6 * 600 / 12 = 358.
  if (n <= 1) return width;
  return kSipChartGutter + i * (width - kSipChartGutter) / (n - 1);
}

}  // namespace veltaro::trade_desk
