#pragma once

// The words and short numbers of the level scanners' keys and amounts, shared by the phone and
// desktop views so that one key always reads the same way. The desktop variants carry "desk".

#include <optional>
#include <string>

#include "app/features/market_scanners/models/market_scanner_models.h"

namespace veltaro {

// "near_support" -> "Near Support", "swingSize" -> "SwingSize"; "" stays "".
std::string levelTitle(const std::string& text);
// "high" -> "Large", "mid" -> "Medium", "low" -> "Small", else levelTitle.
std::string tierLabel(const std::string& tier);
// The market-cap band of a tier, as its row's tooltip says it ("Market cap under 500 Cr"); empty
// for a tier without one.
std::string tierTooltip(const std::string& tier);
// "1W" -> "1 week"; an unknown key unchanged.
std::string periodLabel(const std::string& key);
// "1W" -> "weekly"; an unknown key unchanged.
std::string deskPeriodWord(const std::string& key);
// "STD" -> "Standard", ...; an unknown key unchanged.
std::string pivotMethodLabel(const std::string& key);
// "retracement" -> "Pullback", "extension" -> "Breakout", else levelTitle.
std::string fibModeLabel(const std::string& mode);
// As fibModeLabel, but "breakout" reads "Pullback, then breakout".
std::string deskFibModeLabel(const std::string& mode);
// "r1" -> "R1".
std::string pivotLevelLabel(const std::string& key);
// A fraction as a percent: 0.005 -> "0.5%", 0.01 -> "1%".
std::string fractionPct(double fraction);
// A zone's bounds rounded to whole rupees with digit grouping: "1,200–1,250", or one number
// when both read the same.
std::string zoneRange(const SrZone& zone);
// Rupees in Arba, Cr and L: "Rs 25.00 Arba", "Rs 1.50 L", "Rs 99,999".
std::string compactMoney(double amount);
// Share counts in Cr, L and K: "1.20 Cr", "1.2 K", "999".
std::string compactQty(double quantity);
// "Rs 1,234.5": thousands grouping, at most three decimals, no trailing zeros.
std::string rupeeText(double price);
// A number with two decimals and "%": "5.00%".
std::string percentText(double value);
// "Rs 3,200.00 Cr" from 10,000,000 up, else the desk's rupee text.
std::string deskRupees(double amount);

}  // namespace veltaro
