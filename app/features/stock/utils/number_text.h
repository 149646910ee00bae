#pragma once

#include <cstdint>
#include <string>

namespace veltaro {

// `value` with exactly `decimals` decimals, taken from the exact floating-point value: the
// nearest value, an exact half going away from zero. A leading minus only for a value below
// zero (-0.004 gives "-0.00", -0.0 gives "0.00"). NaN gives "NaN", infinities "Infinity" and
// "-Infinity".
std::string toFixed(double value, int decimals);

// The digits of `n` with Indian grouping: 999, 1,234, 12,345, 1,23,456, 12,34,567.
std::string groupIndian(std::int64_t n);

// `value` with thousands grouped by commas and exactly `decimals` decimals (1234.5 -> 1,234.50).
std::string groupedFixed(double value, int decimals);

}  // namespace veltaro
