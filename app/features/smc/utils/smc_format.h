#pragma once

// The smart-money screens' number texts, shared with the moving-average scanners' sheets: the
// price format `smcFmt`, the signed one-decimal percentage and the desktop sentence case.

#include <optional>
#include <string>

namespace veltaro {

// "—" for none or exactly zero; two decimals with the sign kept, and from a magnitude of 1000
// (tested before rounding) commas between groups of three: 1,234,567.89.
std::string smcFmt(std::optional<double> value);
// "+1.2%", "−3.4%" (U+2212), "0.0%".
std::string smcSignedPct(double value);
// The value with `decimals` decimals and "%".
std::string smcPct(double value, int decimals);
// Words after the first that are shorter than four characters or already lower case after
// their first letter are lowered: "Supply & Demand Zones" gives "Supply & demand zones",
// "CHoCH" stays.
std::string smcDeskSentence(const std::string& text);
// The first character upper-cased; "" stays "".
std::string smcTitleCase(const std::string& text);

}  // namespace veltaro
