/*
 * Checks the form of symbols and the range of amounts for holdings read from outside; units and
 * prices share one range check and differ only in their limits.
 */
#include "app/features/portfolio/models/holding_bounds.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {

std::optional<HoldingAmountFault> amountFault(double value, double min, double max) {
  // Must come first: every comparison with NaN is false, so it would otherwise pass as within
  // bounds.
  if (std::isnan(value)) return HoldingAmountFault::notANumber;
  // Tested before the minimum, which a negative amount would also fail, so that -5 is called
  // negative and not too small.
  if (value < 0) return HoldingAmountFault::negative;
  if (value < min) return HoldingAmountFault::tooSmall;  // 0, a denormal, 1e-300
  if (value > max) return HoldingAmountFault::tooLarge;  // infinity too
  return std::nullopt;
}

}  // namespace

bool isListedSymbolForm(const std::string& symbol) {
  if (symbol.empty() || symbol.size() > kMaxListedSymbolBytes) return false;
  // Plain character ranges keep the result independent of the locale.
  return std::all_of(symbol.begin(), symbol.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

const char* holdingAmountFaultText(HoldingAmountFault fault) {
  switch (fault) {
    case HoldingAmountFault::notANumber:
      return "is not a number";
    case HoldingAmountFault::negative:
      return "is negative";
    case HoldingAmountFault::tooSmall:
      return "is too small";
    case HoldingAmountFault::tooLarge:
      return "is too large";
  }
  return "is not a number";
}

std::optional<HoldingAmountFault> holdingUnitsFault(double units) {
  return amountFault(units, kMinHoldingUnits, kMaxHoldingUnits);
}

std::optional<HoldingAmountFault> sharePriceFault(double price) {
  return amountFault(price, kMinSharePrice, kMaxSharePrice);
}

}  // namespace veltaro
