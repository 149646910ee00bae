#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/desk_kit/kit/desk_number_rule.h"

namespace veltaro {

// What a held stock read from outside the app can be: a row of a depository or broker export
// (CSV or workbook) or a holding of the depository's reply. Every reader of holdings checks here,
// so none takes what another refuses.
//
// A symbol is 1 to 20 upper-case letters and digits, as the exchange lists them. Units are a
// whole or fractional amount from a ten-thousandth (finer than any holding is kept) up to ten
// billion (more than any company has listed), and a price from one paisa up to a million rupees:
// within these no sum of units nor product of units and price comes near the range of a double.
// A typed price or count of units has the same bounds (DeskFigure).
inline constexpr std::size_t kMaxListedSymbolBytes = 20;
inline constexpr double kMinHoldingUnits = 1e-4;
inline constexpr double kMaxHoldingUnits = kDeskMostUnits;
inline constexpr double kMinSharePrice = kDeskLeastPrice;
inline constexpr double kMaxSharePrice = kDeskMostPrice;

bool isListedSymbolForm(const std::string& symbol);

// Why an amount read cannot be held, by its wording after the amount ("is negative").
enum class HoldingAmountFault { notANumber, negative, tooSmall, tooLarge };
const char* holdingAmountFaultText(HoldingAmountFault fault);

// What is wrong with `units` of a held stock, none when they are within bounds. 0 (a stock that
// is no longer held) is too small: the readers leave such a row out before they ask.
std::optional<HoldingAmountFault> holdingUnitsFault(double units);
// What is wrong with a price of a share, none when it is within bounds.
std::optional<HoldingAmountFault> sharePriceFault(double price);

}  // namespace veltaro
