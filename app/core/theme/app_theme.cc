/*
 * Builds the two complete themes from constants written out here, sharing only the brand green and
 * violet with the palette's header. Several values repeat those of Palette::dark() and
 * Palette::light(), and baseCss() draws on both a theme and a palette for one sheet, so a repeated
 * colour has to be changed in both places to stay in step.
 */
#include "app/core/theme/app_theme.h"

#include "app/core/theme/app_colors.h"

namespace veltaro {

AppBarTheme AppTheme::appBarTheme(Color bar, bool statusBarIconsLight, Color foreground) {
  // One colour fills the bar, its tint and the status bar, and both elevations are zero, so
  // nothing here sets the bar apart when content scrolls under it.
  return AppBarTheme{.background = bar,
                     .foreground = foreground,
                     .surfaceTint = bar,
                     .elevation = 0,
                     .scrolledUnderElevation = 0,
                     .statusBarColor = bar,
                     .statusBarIconsLight = statusBarIconsLight};
}

ThemeData AppTheme::darkTheme() {
  // Used for surface text, icons, body text and the app-bar foreground, so the four stay alike; it
  // equals textPrimary in Palette::dark().
  const Color text = Color::hex(0xE6F0FF);
  return ThemeData{
      .isDark = true,
      .seed = kBrandGreen,
      .primary = kBrandGreen,
      .onPrimary = Color::hex(0xFFFFFF),
      .secondary = kBrandViolet,
      .onSecondary = Color::hex(0xFFFFFF),
      .surface = Color::hex(0x0A1220),
      .onSurface = text,
      .error = Color::hex(0xFF5A5A),
      .onError = Color::hex(0x000000),
      .outline = Color::hex(0x1B2A3C),
      .primaryColor = kBrandGreen,
      .scaffoldBackground = Color::hex(0x030712),
      .cardColor = Color::hex(0x030712),
      .dividerColor = Color::hex(0x1B2A3C),
      .iconColor = text,
      .textColor = text,
      .appBar = appBarTheme(Color::hex(0x030712), true, text),
  };
}

// The false passed to appBarTheme() asks for dark status-bar icons, which stand out on the pale
// 0xECF3FF bar.
ThemeData AppTheme::lightTheme() {
  const Color text = Color::hex(0x0F172A);
  return ThemeData{
      .isDark = false,
      .seed = kBrandGreen,
      .primary = kBrandGreen,
      .onPrimary = Color::hex(0xFFFFFF),
      .secondary = kBrandViolet,
      .onSecondary = Color::hex(0xFFFFFF),
      .surface = Color::hex(0xFFFFFF),
      .onSurface = text,
      .error = Color::hex(0xEF4444),
      .onError = Color::hex(0xFFFFFF),
      .outline = Color::hex(0xE2E8F0),
      .primaryColor = kBrandGreen,
      .scaffoldBackground = Color::hex(0xFFFFFF),
      .cardColor = Color::hex(0xF5F6FB),
      .dividerColor = Color::hex(0xE5EDF7),
      .iconColor = text,
      .textColor = text,
      .appBar = appBarTheme(Color::hex(0xECF3FF), false, text),
  };
}

}  // namespace veltaro
