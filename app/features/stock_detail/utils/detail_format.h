#pragma once

// Number texts of the stock screen's tabs.

#include <cstdint>
#include <optional>
#include <string>

namespace veltaro {

// "#,##0.00": 1234.5 -> "1,234.50".
std::string detailMoney(double value);
// "#,##0": whole numbers with comma grouping.
std::string detailCount(std::int64_t value);
// "#,##0.##": comma grouping, at most two decimals (1234567.89, 1,000, 12.5).
std::string groupedUpToTwoDecimals(double value);
// A rupee amount in Tr/Ar/Cr/L/K with two decimals ("Rs 12.35 Ar"); below 1,000 (and every
// negative amount) "Rs " and the amount with two decimals.
std::string detailLargeRupees(double value);
// The same scale for a count of shares, without the rupee sign ("2.57 Cr").
std::string detailLargeCount(double value);
// Above 9,999,999: "1.23 Cr"; above 99,999: "1.23 L"; else the digits grouped by threes.
std::string formatNepaliNumber(std::int64_t n);
// "+" for zero and above, then `text`.
std::string signedPrefix(double value, const std::string& text);
// The symbol upper-cased (ASCII).
std::string upperSymbol(std::string symbol);

}  // namespace veltaro
