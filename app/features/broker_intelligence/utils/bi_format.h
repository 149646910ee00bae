#pragma once

// The texts of the broker-intelligence screens: the period the data covers and compact share
// quantities.

#include <cstdint>
#include <optional>
#include <string>

namespace veltaro {

// "Data as of 2025-01-05" for one day, "Data: 2025-01-01 to 2025-01-05" for two (the text must
// start with two ISO dates joined by " to "), else "Data: " and the text unchanged; none for an
// absent or blank text.
std::optional<std::string> formatBIDataDateRange(const std::optional<std::string>& raw);

struct BIFmt {
  // The magnitude in " Cr" or " L" with two decimals, " K" with one, or whole below 1,000.
  static std::string qty(std::int64_t n);
};

}  // namespace veltaro
