/*
 * Turns the text of the calculator fields into checked numbers and works out the adjustment,
 * Graham, SIP and averaging results from them. Text goes through readTypedNumber, and `positive`
 * then drops what is not above 0, so bad input reaches the caller as an empty optional rather than
 * an exception. The text forms of those four calculations only read their fields and hand over to
 * the forms taking numbers, which hold the checks and the arithmetic. Buy and sell inputs are only
 * assembled here, from rates that calculatorFees has already made fractions.
 */
#include "app/features/trade_tools/models/calculator_rules.h"

#include <cctype>
#include <cmath>

#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

bool blank(char c) {
  // std::isspace is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII text, hence the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A number that must be above 0 to count.
std::optional<double> positive(std::optional<double> v) {
  // Written as `!(*v > 0)` so that NaN, for which every comparison is false, is refused as well.
  if (!v || !(*v > 0) || !std::isfinite(*v)) return std::nullopt;
  return v;
}
std::optional<double> positive(const std::string& text) {
  return positive(readTypedNumber(text));
}

}  // namespace

std::optional<double> readTypedNumber(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  // A view into `text`, not a copy, so it must not outlive this call.
  const std::string_view body(text.data() + begin, end - begin);
  // Decimal numbers only: hexadecimal forms are no typed amount.
  for (char c : body) {
    if (c == 'x' || c == 'X') return std::nullopt;
  }
  std::size_t used = 0;
  const auto value = plainParse(body, &used);
  // `used` has to cover the whole trimmed body, so text that is a number only at its start gives
  // none.
  if (!value || used != body.size() || !std::isfinite(*value)) return std::nullopt;
  return value;
}

CalculatorFees calculatorFees(const std::string& sebonPercent, const std::string& brokerPercent,
                              const std::string& dpFee) {
  // Defaults are in percent like the typed rates, so both go through the same division: an empty
  // broker field gives 0.33 / 100 = 0.0033. The depository fee is an amount and is not divided.
  return {readTypedNumber(sebonPercent).value_or(kDefaultSebonPercent) / 100,
          readTypedNumber(brokerPercent).value_or(kDefaultBrokerPercent) / 100,
          readTypedNumber(dpFee).value_or(kDefaultDpFee)};
}

std::optional<BuyCalculationInput> buyInputFrom(const std::string& units, const std::string& price,
                                                const CalculatorFees& fees) {
  const auto u = positive(units);
  const auto p = positive(price);
  if (!u || !p) return std::nullopt;
  // The values go in by position and are all doubles, so a swapped pair would still compile.
  return BuyCalculationInput{*u, *p, fees.sebonRate, fees.brokerRate, fees.dpFee};
}

std::optional<SellCalculationInput> sellInputFrom(const std::string& units,
                                                  const std::string& purchasePrice,
                                                  const std::string& sellingPrice,
                                                  SellerType seller, HoldTime hold,
                                                  const CalculatorFees& fees) {
  const auto u = positive(units);
  const auto bought = positive(purchasePrice);
  const auto sold = positive(sellingPrice);
  if (!u || !bought || !sold) return std::nullopt;
  return SellCalculationInput{*u,   *bought,        *sold,           seller,
                              hold, fees.sebonRate, fees.brokerRate, fees.dpFee};
}

std::optional<double> adjustedPrice(AdjustmentKind kind, const std::string& marketPrice,
                                    const std::string& percent,
                                    const std::string& subscriptionPrice) {
  return adjustedPriceOf(kind, readTypedNumber(marketPrice), readTypedNumber(percent),
                         readTypedNumber(subscriptionPrice));
}

std::optional<double> adjustedPriceOf(AdjustmentKind kind, std::optional<double> marketPrice,
                                      std::optional<double> percent,
                                      std::optional<double> subscriptionPrice) {
  const auto market = positive(marketPrice);
  const auto pct = positive(percent);
  if (!market || !pct) return std::nullopt;
  const double ratio = *pct / 100;
  // A bonus ignores the subscription price, which may be missing: 500 with 25 % gives 500 / 1.25 =
  // 400.
  if (kind == AdjustmentKind::bonus) return *market / (1 + ratio);
  // Checked by hand because `positive` would refuse a subscription price of 0, which is allowed.
  if (!subscriptionPrice || !std::isfinite(*subscriptionPrice) || *subscriptionPrice < 0) {
    return std::nullopt;
  }
  // Each old share brings `ratio` new ones paid at the subscription price: 500 with 25 % at 100
  // gives (500 + 25) / 1.25 = 420.
  return (*market + *subscriptionPrice * ratio) / (1 + ratio);
}

std::optional<double> grahamNumber(const std::string& eps, const std::string& bookValue) {
  return grahamNumberOf(readTypedNumber(eps), readTypedNumber(bookValue));
}

std::optional<double> grahamNumberOf(std::optional<double> eps, std::optional<double> bookValue) {
  const auto e = positive(eps);
  const auto b = positive(bookValue);
  // Each factor is checked on its own, since two negative ones would multiply to a positive
  // product and pass for a result. EPS 10 and book value 100 give the root of 22500, which is 150.
  if (!e || !b) return std::nullopt;
  return std::sqrt(*e * 22.5 * *b);
}

SipOutcome sipPlan(const std::string& amount, const std::string& annualReturn,
                   const std::string& years) {
  return sipPlanOf(readTypedNumber(amount), readTypedNumber(annualReturn), readTypedNumber(years));
}

SipOutcome sipPlanOf(std::optional<double> amount, std::optional<double> annualReturn,
                     std::optional<double> years) {
  const auto a = positive(amount);
  const auto r = positive(annualReturn);
  const auto y = positive(years);
  if (!a || !r || !y) return {};
  // Comes before the cast and the reserve, so the schedule never exceeds 50 * 12 = 600 rows.
  if (*y > kSipMaxYears) return {std::nullopt, true};
  // The cast drops a part month: 1.3 years are 15.6 months and give 15 rows.
  const int periods = static_cast<int>(*y * 12);
  const double rate = *r / 100 / 12;
  SipPlan plan;
  plan.schedule.reserve(static_cast<std::size_t>(periods));
  double balance = 0;
  for (int i = 1; i <= periods; ++i) {
    // Taken on the balance before this month's payment is added, so the first row earns 0. With
    // 1000 a month at 12 % the rate is 0.01 and the balances run 1000, 2010, 3030.10.
    const double earned = rate * balance;
    balance = balance + *a + earned;
    plan.schedule.push_back({i, *a, earned, balance});
  }
  plan.totalInvested = *a * periods;
  plan.totalExpected = balance;
  plan.totalGain = balance - *a * periods;
  return {std::move(plan), false};
}

std::optional<AveragingResult> averageOf(
    const std::vector<std::pair<std::string, std::string>>& unitsAndPrices) {
  std::vector<std::pair<std::optional<double>, std::optional<double>>> numbers;
  numbers.reserve(unitsAndPrices.size());
  for (const auto& [unitsText, priceText] : unitsAndPrices) {
    // Unreadable text stays in the list as none; averageOfNumbers decides which rows count.
    numbers.emplace_back(readTypedNumber(unitsText), readTypedNumber(priceText));
  }
  return averageOfNumbers(numbers);
}

std::optional<AveragingResult> averageOfNumbers(
    const std::vector<std::pair<std::optional<double>, std::optional<double>>>& unitsAndPrices) {
  double units = 0;
  double cost = 0;
  bool counted = false;
  for (const auto& [unitsValue, priceValue] : unitsAndPrices) {
    const auto u = positive(unitsValue);
    const auto p = positive(priceValue);
    // A half-filled row is skipped whole, so it neither adds units without cost nor spoils the
    // other rows.
    if (!u || !p) continue;
    units += *u;
    cost += *u * *p;
    counted = true;
  }
  if (!counted || !(units > 0)) return std::nullopt;
  // Weighted by units: 10 at 100 and 30 at 200 give 7000 / 40 = 175, not the plain mean of 150.
  return AveragingResult{units, cost / units};
}

}  // namespace veltaro
