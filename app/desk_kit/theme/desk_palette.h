#pragma once

// The desktop layout's colours, shapes and shadows. Two fixed colour sets (dark and light) that
// do not follow the phone palette's mutable values, the kit's fixed tints, and the shape and
// elevation helpers of panels, dialogs, menus and fields. GTK-free: values only.

#include <optional>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"

namespace veltaro {

// The side a change takes: 0 for none or zero, 1 above zero, -1 otherwise (not a number too),
// however small the value and whatever its written form rounds to.
int deskChangeSide(std::optional<double> value);

struct DeskPalette {
  bool isDark = false;
  Color canvas, surface, surfaceAlt, sunken, border, borderStrong, hover, pressed, text,
      textSecondary, textMuted, gain, loss, neutral, accent, info, warning, purple;

  bool operator==(const DeskPalette&) const = default;

  // The two palettes; no other is ever made.
  static const DeskPalette& dark();
  static const DeskPalette& light();
  // The palette of the app theme now in force (only the app theme's brightness counts, not
  // the platform's). Screens call it at the start of every build; the page host rebuilds
  // after a theme switch.
  static const DeskPalette& of();
  static const DeskPalette& of(bool isDark) { return isDark ? dark() : light(); }

  // The default fill of a selected interactive surface.
  Color selected() const;
  Color gainSoft() const;
  Color lossSoft() const;
  // The colour of a figure that can rise or fall: neutral for none or zero, gain above zero,
  // loss otherwise (so not-a-number is a loss).
  Color change(std::optional<double> value) const;
  // The tint behind a change figure.
  Color changeSoft(std::optional<double> value) const;
  // A phone palette colour shown in desktop colours (gain, loss, warning and info shades map
  // to this palette's; anything else stays).
  Color fromApp(Color color) const;

  // ----- The kit's fixed tints (chosen by `isDark`) -----
  // Primary buttons, selection, focus ring, check marks, switch track, text cursor.
  static constexpr Color brandGreen = Color::hex(0x009E72);
  // Link buttons and panel eyebrows.
  Color deepBrandGreen() const;
  // Resting fill of buttons, fields, chips, dropdown buttons, segmented tracks, wells.
  Color neutralFill() const;
  // Hover over the neutral fill; selection fill of option rows and pane items.
  Color neutralHover() const;
  // Row separators of tables and key-value boxes.
  Color hairline() const;
  // Segmented thumb, dropdown menu background.
  Color raisedSurface() const;
  // The focus ring of interactive surfaces.
  static Color focusRing() { return brandGreen.withOpacityFactor(0.6); }
  // The dimming behind every kit dialog.
  static Color dialogBarrier() { return Color{0x000000, 0.35}; }
};

// Shapes and shadows of the desktop kit.
struct Desk {
  // A rounded outline with the same radius on all four corners and an optional border.
  // (The toolkit rounds corners as circular arcs; the kit's continuous-curvature corners are
  // drawn that way.)
  struct Shape {
    double radius = 0;
    std::optional<Border> side;
    bool operator==(const Shape&) const = default;
  };
  static Shape shape(double radius, std::optional<Border> side = std::nullopt) {
    return Shape{radius, side};
  }
  // The elevation shadows for `strength`: one in the dark palette, two in the light one.
  static std::vector<Shadow> shadow(const DeskPalette& palette, double strength);
  // A surface look: fill, shape and optional padding and shadows.
  static BoxStyle surface(Color fill, const Shape& shape, Insets padding = {},
                          std::vector<Shadow> shadows = {});
};

}  // namespace veltaro
