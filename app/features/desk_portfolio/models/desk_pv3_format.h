#pragma once

// The number texts every desktop portfolio panel uses for units and plain or signed rupee
// amounts, the colour order of sector charts and the symbol-to-company-name map.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/state/provider.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

// A whole count without decimals ("1,500"), anything else with two ("10.50").
std::string deskUnits(std::optional<double> units);
// "Rs " and the whole amount with Indian grouping ("Rs 12,34,568", "Rs -2,500", "Rs -").
std::string deskRs(std::optional<double> amount);
// "+12,34,567", "-2,500"; "0" when the amount rounds to zero.
std::string deskSignedWhole(double amount);
// "+Rs 1,500", "-Rs 75,001"; "Rs 0" when the amount rounds to zero.
std::string deskSignedRs(double amount);
// The eight sector colours, in order of appearance.
std::vector<Color> deskSectorColors(const DeskPalette& palette);

// Symbol -> company name (the security name when the company name is empty); empty while the
// stock list has no data.
extern const Provider<std::unordered_map<std::string, std::string>> deskPv3StockNamesProvider;

}  // namespace veltaro
