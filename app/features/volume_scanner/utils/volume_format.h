#pragma once

// The multiplier text of the volume scanner's pages, sheets and preview.

#include <string>

namespace veltaro {

// From 100 up: no decimals (rounded). Below: the whole part when the fraction is below 0.05 in
// size, else one decimal. 2 -> "2", 2.04 -> "2", 2.5 -> "2.5", 2.96 -> "3.0", 150.4 -> "150".
std::string formatVolumeThreshold(double x);

}  // namespace veltaro
