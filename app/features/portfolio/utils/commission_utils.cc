#include "app/features/portfolio/utils/commission_utils.h"

#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

CommissionBreakdown charges(double amount) {
  CommissionBreakdown b;
  b.brokerage = CommissionUtils::calculateBrokerage(amount);
  b.sebonFee = amount > 0 ? CommissionUtils::kSebonFeeFactor * amount : 0;
  b.dpCharge = CommissionUtils::kDpCharge;
  b.amount = amount;
  return b;
}

// A point as the decimal mark whatever the process's locale.
std::string breakdownFigure(double v, int decimals) {
  return plainFixed(v, decimals);
}

// `part` as a percentage of `amount`, 0 for an amount of 0 or less.
std::string breakdownShare(double part, double amount) {
  return breakdownFigure(amount > 0 ? part / amount * 100 : 0, 3);
}

}  // namespace

std::string CommissionBreakdown::toString() const {
  std::string out = "CommissionBreakdown:\n";
  out += "  Transaction Amount: Rs. " + breakdownFigure(amount, 2) + "\n";
  out += "  Brokerage: Rs. " + breakdownFigure(brokerage, 2) + " (" +
         breakdownShare(brokerage, amount) + "%)\n";
  out += "  SEBON Fee: Rs. " + breakdownFigure(sebonFee, 2) + "\n";
  out += "  DP Charge: Rs. " + breakdownFigure(dpCharge, 2) + "\n";
  out += isBuy ? "  \n" : "  Capital Gains Tax: Rs. " + breakdownFigure(capitalGainsTax, 2) + "\n";
  out += "  Total Commission: Rs. " + breakdownFigure(total, 2) + " (" +
         breakdownShare(total, amount) + "%)\n";
  out += "  Net Amount: Rs. " + breakdownFigure(netAmount(), 2) + "\n";
  return out;
}

double CommissionUtils::calculateBrokerage(double amount) {
  if (amount <= 0) return 0;
  // The first slab whose upper bound reaches the amount: an amount above one slab's bound
  // belongs to the next slab even below that slab's stated lower bound.
  double rate = kSlabs.back().rate;
  for (const BrokerageSlob& slab : kSlabs) {
    if (slab.to >= amount) {
      rate = slab.rate;
      break;
    }
  }
  const double brokerage = amount * rate;
  return brokerage >= kMinimumBrokerage ? brokerage : kMinimumBrokerage;
}

CommissionBreakdown CommissionUtils::calculateBuyCommission(double amount) {
  CommissionBreakdown b = charges(amount);
  b.total = b.brokerage + b.sebonFee + b.dpCharge;
  b.isBuy = true;
  return b;
}

CommissionBreakdown CommissionUtils::calculateSellCommission(double amount, double profit,
                                                             bool isLongTerm,
                                                             bool isInstitutional) {
  CommissionBreakdown b = charges(amount);
  if (profit > 0) {
    const double rate =
        isInstitutional ? kCgtInstitutional : (isLongTerm ? kCgtLongTerm : kCgtShortTerm);
    b.capitalGainsTax = profit * rate;
  }
  b.total = b.brokerage + b.sebonFee + b.dpCharge + b.capitalGainsTax;
  b.isBuy = false;
  return b;
}

}  // namespace veltaro
