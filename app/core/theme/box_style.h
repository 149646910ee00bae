#pragma once

#include <optional>
#include <vector>

#include "app/core/theme/color.h"

namespace veltaro {

// Space on the four sides, in logical pixels.
struct Insets {
  double top = 0, right = 0, bottom = 0, left = 0;

  static constexpr Insets all(double v) { return {v, v, v, v}; }
  static constexpr Insets symmetric(double horizontal, double vertical) {
    return {vertical, horizontal, vertical, horizontal};
  }
  static constexpr Insets only(double top, double right, double bottom, double left) {
    return {top, right, bottom, left};
  }
  bool isZero() const { return top == 0 && right == 0 && bottom == 0 && left == 0; }
  bool operator==(const Insets&) const = default;
};

// Corner radii; a single number rounds every corner alike.
struct Corners {
  double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

  constexpr Corners() = default;
  constexpr Corners(double all)  // NOLINT: a plain number reads as "every corner"
      : topLeft(all), topRight(all), bottomRight(all), bottomLeft(all) {}
  static constexpr Corners top(double r) {
    Corners c;
    c.topLeft = c.topRight = r;
    return c;
  }
  static constexpr Corners bottom(double r) {
    Corners c;
    c.bottomLeft = c.bottomRight = r;
    return c;
  }
  bool isZero() const {
    return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0;
  }
  bool operator==(const Corners&) const = default;
};

struct Border {
  double width = 1;
  Color color;
  bool operator==(const Border&) const = default;
};

struct Shadow {
  Color color;
  double dx = 0, dy = 0, blur = 0, spread = 0;
  bool operator==(const Shadow&) const = default;
};

// A linear gradient; the angle follows CSS (0 = toward the top, 90 = toward the right,
// 135 = from the top left to the bottom right).
struct Gradient {
  std::vector<Color> colors;
  double angle = 180;
  bool operator==(const Gradient&) const = default;
};

// The look of a surface. Equal looks share one generated style class.
struct BoxStyle {
  std::optional<Color> color;
  std::optional<Gradient> gradient;
  Corners radius;
  Insets padding;
  std::optional<Border> border;
  std::vector<Shadow> shadows;
  std::optional<double> opacity;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  bool operator==(const BoxStyle&) const = default;
};

// A surface that reacts to the pointer: overlays drawn over the fill on hover and on press.
struct InteractiveStyle {
  BoxStyle box;
  std::optional<Color> hoverOverlay;
  std::optional<Color> pressedOverlay;
  std::optional<double> disabledOpacity;
  bool operator==(const InteractiveStyle&) const = default;
};

}  // namespace veltaro
