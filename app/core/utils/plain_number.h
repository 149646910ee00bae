// Numbers as text the same way whatever the process's locale: "." as the decimal point, no
// grouping. printf-style conversions follow LC_NUMERIC, which GTK takes from the environment;
// the launcher sets it back to "C" once GTK has started, but a host that does not (a test
// program) would see "1,23" under a decimal-comma locale (and generated CSS break); these never.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

// `value` with exactly `decimals` decimals in the C locale, taken from the exact stored value to
// the nearest such number, an exact half going away from zero (0.125 gives "0.13", 1.005 gives
// "1.00" since the stored double lies below the half). printf's "%.*f" takes an exact half to
// the even digit instead; this never does. "nan", "inf" and "-inf" for the non-finite values.
std::string plainFixed(double value, int decimals);
// Like printf("%.*g", precision, value) in the C locale.
std::string plainGeneral(double value, int precision);
// The number at the start of `text` after any leading white space, as strtod reads it in the C
// locale; none (and `used` 0) when there is no number or it is out of range; `used` gets the
// characters read.
std::optional<double> plainParse(std::string_view text, std::size_t* used = nullptr);

}  // namespace veltaro
