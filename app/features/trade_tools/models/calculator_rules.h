#pragma once

// The calculator tabs' rules without a display: how a typed number is read, the fee rates a
// field stands for when left empty, and the arithmetic of the adjustment, Graham, SIP and
// averaging tabs.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/trade_tools/models/stock_calculator_service.h"

namespace veltaro {

// The fees a rate field stands for when empty: the regulator's 0.015 % of the exchange's tariff,
// a flat 0.33 % brokerage and Rs 25 for the depository (rates as typed, in percent).
inline constexpr const char* kDefaultSebonPercentText = "0.015";
inline constexpr const char* kDefaultBrokerPercentText = "0.33";
inline constexpr const char* kDefaultDpFeeText = "25";
inline constexpr double kDefaultSebonPercent = 0.015;
inline constexpr double kDefaultBrokerPercent = 0.33;
inline constexpr double kDefaultDpFee = 25;

// A typed number, blanks around it allowed; empty, unreadable or non-finite text is none.
std::optional<double> readTypedNumber(const std::string& text);

// The three fee fields as the service takes them: rates typed in percent become fractions, an
// empty or unreadable field takes its default, a typed 0 means no such fee.
struct CalculatorFees {
  double sebonRate = 0;
  double brokerRate = 0;
  double dpFee = 0;
};
CalculatorFees calculatorFees(const std::string& sebonPercent, const std::string& brokerPercent,
                              const std::string& dpFee);

// The Buy tab's input, or none when the units or the price is not above 0.
std::optional<BuyCalculationInput> buyInputFrom(const std::string& units, const std::string& price,
                                                const CalculatorFees& fees);
// The Sell tab's input, or none when the units or either price is not above 0.
std::optional<SellCalculationInput> sellInputFrom(const std::string& units,
                                                  const std::string& purchasePrice,
                                                  const std::string& sellingPrice,
                                                  SellerType seller, HoldTime hold,
                                                  const CalculatorFees& fees);

// The price after a bonus or right issue of `percent` per cent: a bonus share comes free, a
// right share is paid at `subscriptionPrice`, so the price is the value of the old and new
// shares spread over all of them. None unless the market price and the percentage are above 0
// (and, for a right issue, the subscription price is a number of 0 or more).
enum class AdjustmentKind { bonus, right };
std::optional<double> adjustedPrice(AdjustmentKind kind, const std::string& marketPrice,
                                    const std::string& percent,
                                    const std::string& subscriptionPrice);
// The same on numbers already read (none: not entered).
std::optional<double> adjustedPriceOf(AdjustmentKind kind, std::optional<double> marketPrice,
                                      std::optional<double> percent,
                                      std::optional<double> subscriptionPrice);

// The square root of EPS x 22.5 x book value per share; none unless both are above 0.
std::optional<double> grahamNumber(const std::string& eps, const std::string& bookValue);
std::optional<double> grahamNumberOf(std::optional<double> eps, std::optional<double> bookValue);

// One month of a SIP schedule.
struct SipRow {
  int period = 0;
  double sipAmount = 0;
  double returnOnInvestment = 0;
  double balanceAmount = 0;
  bool operator==(const SipRow&) const = default;
};
struct SipPlan {
  std::vector<SipRow> schedule;
  double totalInvested = 0;
  double totalExpected = 0;
  double totalGain = 0;
};
// The longest plan the tab schedules (one row a month).
inline constexpr double kSipMaxYears = 50;
inline constexpr const char* kSipTooLongMessage =
    "Please enter an investment period of at most 50 years";
// A monthly plan: each payment earns from the month after it at a twelfth of the annual return.
// None unless the amount, the return and the years are above 0; years past `kSipMaxYears` are
// refused with `tooLong` set.
struct SipOutcome {
  std::optional<SipPlan> plan;
  bool tooLong = false;
};
SipOutcome sipPlan(const std::string& amount, const std::string& annualReturn,
                   const std::string& years);
SipOutcome sipPlanOf(std::optional<double> amount, std::optional<double> annualReturn,
                     std::optional<double> years);

// The total units and weighted average price of the purchases whose units and price are both
// above 0; none when no purchase counts.
struct AveragingResult {
  double totalUnits = 0;
  double averagePrice = 0;
};
std::optional<AveragingResult> averageOf(
    const std::vector<std::pair<std::string, std::string>>& unitsAndPrices);
std::optional<AveragingResult> averageOfNumbers(
    const std::vector<std::pair<std::optional<double>, std::optional<double>>>& unitsAndPrices);

}  // namespace veltaro
