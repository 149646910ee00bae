#include "app/features/volume_scanner/utils/volume_format.h"

#include <cmath>

#include "app/core/utils/plain_number.h"

namespace veltaro {

std::string formatVolumeThreshold(double x) {
  if (!std::isfinite(x)) return "-";
  // Written the same whatever the process's locale (GTK takes LC_NUMERIC from the environment).
  if (x >= 100) return plainFixed(std::round(x), 0);
  const double whole = std::trunc(x);
  if (std::fabs(x - whole) < 0.05) return plainFixed(whole == 0 ? 0.0 : whole, 0);
  return plainFixed(x, 1);
}

}  // namespace veltaro
