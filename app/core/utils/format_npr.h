#pragma once

#include <string>

namespace veltaro {

// "Rs " and the amount rounded to a whole number (halves away from zero) with Indian digit
// grouping: 1234567.6 -> "Rs 12,34,568", -1500 -> "Rs -1,500". Not a number gives "Rs NaN",
// infinities "Rs ∞" and "Rs -∞".
std::string formatNpr(double amount);

// Indian grouping of a whole number's digits (an optional leading "-" is kept).
std::string groupIndian(const std::string& digits);

}  // namespace veltaro
