#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/timestamp_converters.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// Figures of the paper-trading screens, rounded once here, halves away from zero.

// `value` with `decimals` decimals and no grouping: 512.4 -> "512.40" (2).
std::string fixedDecimals(double value, int decimals);
// Indian grouping with two decimals ("#,##,###.00"): 1234567.5 -> "12,34,567.50".
std::string indianMoney(double value);
// Indian grouping, whole rupees ("#,##,###"): 1234567.5 -> "12,34,568".
std::string indianWhole(double value);
// Western grouping with two decimals ("#,##0.00"): 1234567.5 -> "1,234,567.50".
std::string westernMoney(double value);
// Western grouping, whole numbers ("#,##0"): 1234567.5 -> "1,234,568".
std::string westernWhole(double value);
// "Rs. " and `digits`, the number's text with its sign: "-225.00" -> "Rs. -225.00",
// "1,234.50" -> "Rs. 1,234.50".
std::string rupees(const std::string& digits);

// The capital dialog's check of the amount typed: none when valid, else the message.
std::optional<std::string> capitalAmountError(const std::string& text);
// A preset's label: 100000 -> "1L", 150000 -> "1.5L", 50000 -> "50,000".
std::string formatLakhs(double amount);

// "1 settlement", "2 settlements"; "1 order awaiting settlement", "0 orders awaiting settlement".
std::string settlementCountText(std::size_t count);
std::string ordersAwaitingText(std::size_t count);
// A local date with strftime's `pattern` ("%A, %b %d, %Y" reads "Sunday, Dec 20, 2026").
std::string formatLocalDate(const DateTime& date, const char* pattern);

// The trade history's day groups: the day as "05 Mar 2025" and its orders, groups and orders in
// the order given (newest first).
struct PaperHistoryDay {
  std::string day;
  std::vector<StockTransaction> orders;
};
std::vector<PaperHistoryDay> paperHistoryDays(const std::vector<StockTransaction>& orders);

// Reads a typed number of 0 or more ("," removed): digits and one point; none when it is not
// one (a sign, an exponent, letters).
std::optional<double> parseAmount(const std::string& text);

}  // namespace veltaro
