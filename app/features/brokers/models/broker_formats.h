#pragma once

// The number texts of the stock screen's broker, floor-sheet, bulk-deal and compare tabs. Each
// view writes its figures in its own family of units; the functions are named by the view.

#include <cstdint>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"

namespace veltaro {

// "#,##0": the whole number with commas between groups of three (a minus kept).
std::string groupedWhole(std::int64_t n);
// "#,##0.00".
std::string groupedMoney(double value);

// Top brokers list: above 999,999 "1.23M", above 999 "1.00K", else "#,##0" (signed values
// below the units keep their sign).
std::string topBrokersQty(double value);
// Top brokers list: "1.00 Cr", "2.50 L", "100.00 K", else "#,##0".
std::string topBrokersAmount(double value);

// Share card: the absolute value; above 9,999,999 "1.00 Cr", above 99,999 "1.00 L", else
// grouped digits.
std::string shareCardQty(double value);

// Broker-tools quantity: "1.25 Cr", "2.50 L", "12.5 K", below 1,000 the whole number; no sign.
std::string biQty(std::int64_t n);

// "Rs " and the amount in Ar, Cr, L or K with up to two decimals, the unit right after the
// number ("Rs 1.5Cr"); below 1,000 "Rs " and "#,##0".
std::string brokerRupees(double amount);
// A share count in Cr, L or K with one decimal ("1.2L", "12K"); below 1,000 "#,##0".
std::string brokerShares(double count);

// A broker firm's name without its company suffix ("Pvt Ltd", "Limited", ...), at most three
// removed; the name unchanged when nothing would be left.
std::string shortBrokerName(const std::string& name);

// "on the day", "over 3 days", "over the week", "over the month", else "over " + label.
std::string dominancePeriodPhrase(AccDistTimeframe timeframe);

// Floor sheet: "Rs 1.50 Cr", "Rs 2.50 L", else "Rs 12,345.50".
std::string floorSheetAmount(double amount);
// Floor sheet: "1.23 Cr", "2.50 L", else "#,##0".
std::string floorSheetNumber(std::int64_t n);

// Accumulation/distribution tables (sign dropped): "1.00M", "1.50K", "999".
std::string accDistQty(double value);
// Accumulation/distribution tables (sign dropped): "1.25 Cr", "1.00 L", "100.0K", "950".
std::string accDistAmount(double value);

// Compare table: "Rs " + "#,##0.00".
std::string compareMoney(double value);
// Compare table: "+Rs 1.00" / "Rs -12.30".
std::string compareChange(double value);
// Compare table: "+1.25%" / "-0.50%".
std::string comparePercent(double value);
// Compare table, amounts: "Rs 1.00 Cr", "Rs 2.00 L", "Rs 3.00 K", else "Rs " + money.
std::string compareLargeAmount(double value);
// Compare table, share counts: "1.00 Cr", "2.00 L", "3.00 K", else "#,##0.00"; no "Rs ".
std::string compareLargeCount(double value);

// "Under 1%" for 0 < part/total*100 < 1, else the rounded percent + "%"; "0%" when total <= 0.
std::string shareOfTotalText(double part, double total);

}  // namespace veltaro
