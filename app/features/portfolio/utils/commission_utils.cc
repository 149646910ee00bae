#include "app/features/portfolio/utils/commission_utils.h"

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

}  // namespace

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
