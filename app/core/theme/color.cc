/*
 * Does the colour arithmetic behind opacity, mixing, luminance and CSS text; each call returns a
 * new value and leaves the colour itself alone.
 */
#include "app/core/theme/color.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltaro {

Color Color::withOpacityFactor(double factor) const {
  // std::clamp would pass a NaN straight through, so it is turned into fully transparent first.
  if (std::isnan(factor)) factor = 0;
  return Color{rgb, std::clamp(factor, 0.0, 1.0)};
}

Color Color::mix(Color other, double t) const {
  t = std::clamp(t, 0.0, 1.0);
  auto lerp = [t](int a, int b) {
    // Rounds to the nearest whole step: from 0 to 255 at t = 0.5 is 127.5, which gives 128.
    return static_cast<uint32_t>(std::lround(a + (b - a) * t)) & 0xFF;
  };
  return Color{(lerp(red(), other.red()) << 16) | (lerp(green(), other.green()) << 8) |
                   lerp(blue(), other.blue()),
               alpha + (other.alpha - alpha) * t};
}

double Color::luminance() const {
  auto channel = [](int c) {
    // Undoes the sRGB curve, since the weights below apply to linear light.
    double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(red()) + 0.7152 * channel(green()) + 0.0722 * channel(blue());
}

std::string Color::css() const {
  char buf[64];
  if (alpha >= 1.0) {
    std::snprintf(buf, sizeof buf, "#%06x", rgb);
  } else {
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%s)", red(), green(), blue(),
                  plainFixed(std::max(0.0, alpha), 3).c_str());
  }
  return buf;
}

}  // namespace veltaro
