#pragma once

#include <cstdint>
#include <string>

namespace veltaro {

// An sRGB colour with a separate opacity. Written as #RRGGBB (opaque) or 0xAARRGGBB.
struct Color {
  uint32_t rgb = 0;    // 0xRRGGBB
  double alpha = 1.0;  // 0 (transparent) to 1 (opaque)

  // An opaque colour from 0xRRGGBB.
  static constexpr Color hex(uint32_t rgb) { return Color{rgb & 0xFFFFFFu, 1.0}; }
  // A colour from 0xAARRGGBB, alpha first.
  static constexpr Color argb(uint32_t argb) {
    return Color{argb & 0xFFFFFFu, static_cast<double>(argb >> 24) / 255.0};
  }
  static constexpr Color transparent() { return Color{0, 0.0}; }

  constexpr int red() const { return static_cast<int>((rgb >> 16) & 0xFF); }
  constexpr int green() const { return static_cast<int>((rgb >> 8) & 0xFF); }
  constexpr int blue() const { return static_cast<int>(rgb & 0xFF); }

  // The same colour with its opacity set to `factor` (0 to 1, clamped); red, green and blue stay.
  Color withOpacityFactor(double factor) const;
  // This colour mixed toward `other` by `t` (0 keeps this colour, 1 gives `other`).
  Color mix(Color other, double t) const;
  // Relative luminance (0 black to 1 white), for choosing contrasting foregrounds.
  double luminance() const;

  // CSS form: #rrggbb when opaque, otherwise rgba(r,g,b,a).
  std::string css() const;

  bool operator==(const Color&) const = default;
};

}  // namespace veltaro
