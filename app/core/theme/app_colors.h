#pragma once

#include "app/core/theme/color.h"

namespace veltaro {

// The brand colours that do not follow the theme.
inline constexpr Color kBrandGreen = Color::hex(0x009E72);
inline constexpr Color kBrandViolet = Color::hex(0x7C3AED);
inline constexpr Color kSoftGray = Color::hex(0x9CA3AF);
// The amber of pending states and cautions.
inline constexpr Color kAmberTone = Color::hex(0xC98F0A);

// The nineteen colours of the palette, as they stand at one moment.
struct Palette {
  Color background, surface, card, textPrimary, textSecondary, textTertiary, border, divider, gain,
      loss, appBarBackground, container, accent, info, success, danger, muted, iconColor,
      serviceIconFgNepse;
  bool operator==(const Palette&) const = default;

  static Palette dark();
  static Palette light();
  // The set in force before the first theme switch.
  static Palette initial();
};

// The process-wide palette every screen reads when it builds. `updateForTheme` replaces all
// values at once; nothing is notified (screens see new values when they build again).
class AppColors {
 public:
  static Color background();
  static Color surface();
  static Color card();
  static Color textPrimary();
  static Color textSecondary();
  static Color textTertiary();
  static Color border();
  static Color divider();
  static Color gain();
  static Color loss();
  static Color appBarBackground();
  static Color container();
  static Color accent();
  static Color info();
  static Color success();
  static Color danger();
  static Color muted();
  static Color iconColor();
  static Color serviceIconFgNepse();

  static void updateForTheme(bool isDark);
  // Whether the last switch was to dark (true before the first switch: the start set is dark).
  static bool isDark();
  static const Palette& current();
  // Puts back the start set (for tests).
  static void resetForTesting();
};

}  // namespace veltaro
