#include "app/features/volume_scanner/utils/volume_format.h"

#include <cmath>
#include <cstdio>

namespace veltaro {

std::string formatVolumeThreshold(double x) {
  if (!std::isfinite(x)) return "-";
  char buf[64];
  if (x >= 100) {
    std::snprintf(buf, sizeof buf, "%.0f", std::round(x));
    return buf;
  }
  const double whole = std::trunc(x);
  if (std::fabs(x - whole) < 0.05) {
    std::snprintf(buf, sizeof buf, "%.0f", whole == 0 ? 0.0 : whole);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

}  // namespace veltaro
