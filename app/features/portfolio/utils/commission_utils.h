#pragma once

#include <array>
#include <limits>
#include <string>

namespace veltaro {

// One slab of the brokerage schedule: its bounds in rupees (`to` inclusive) and its rate.
struct BrokerageSlob {
  double from = 0;
  double to = 0;
  double rate = 0;
};

// What a trade costs, every figure at its full value (callers round for display).
struct CommissionBreakdown {
  double brokerage = 0;
  double sebonFee = 0;
  double dpCharge = 0;
  double capitalGainsTax = 0;
  double total = 0;
  double amount = 0;
  bool isBuy = false;

  bool operator==(const CommissionBreakdown&) const = default;
  // The cash side of the trade: what the buyer pays or the seller receives.
  double netAmount() const { return isBuy ? amount + total : amount - total; }
  // A report for logs, one figure a line: money with two decimals, shares of the amount with
  // three; a buy's tax line is left blank.
  std::string toString() const;
};

// The exchange's fee and tax schedule: brokerage by amount slab, the regulator's fee, the
// depository charge and the capital-gains tax on a sale's profit.
class CommissionUtils {
 public:
  static constexpr std::array<BrokerageSlob, 5> kSlabs = {{
      {0, 50000, 0.0036},
      {50001, 500000, 0.0033},
      {500001, 2000000, 0.0031},
      {2000001, 10000000, 0.0027},
      {10000001, std::numeric_limits<double>::infinity(), 0.0024},
  }};
  static constexpr double kMinimumBrokerage = 10;
  static constexpr double kSebonFeeFactor = 1.5e-4;
  static constexpr double kDpCharge = 25;
  static constexpr double kCgtInstitutional = 0.10;
  static constexpr double kCgtLongTerm = 0.05;
  static constexpr double kCgtShortTerm = 0.075;

  static double calculateBrokerage(double amount);
  static CommissionBreakdown calculateBuyCommission(double amount);
  static CommissionBreakdown calculateSellCommission(double amount, double profit = 0,
                                                     bool isLongTerm = true,
                                                     bool isInstitutional = false);
};

}  // namespace veltaro
