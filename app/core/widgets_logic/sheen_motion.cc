/*
 * Maps the clamped cycle point linearly to the band's shift.
 */
#include "app/core/widgets_logic/sheen_motion.h"

#include <algorithm>

namespace veltaro {

double sheenSlide(double value) {
  return 2 * std::clamp(value, 0.0, 1.0) - 0.5;
}

}  // namespace veltaro
