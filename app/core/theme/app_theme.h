#pragma once

#include "app/core/theme/color.h"

namespace veltaro {

// The app-bar part of a theme.
struct AppBarTheme {
  Color background;
  Color foreground;
  Color surfaceTint;
  double elevation = 0;
  double scrolledUnderElevation = 0;
  Color statusBarColor;
  bool statusBarIconsLight = false;
  bool operator==(const AppBarTheme&) const = default;
};

// One application theme. The themes carry their own constants and do not read `AppColors`.
struct ThemeData {
  bool isDark = false;
  Color seed;
  // Colour scheme.
  Color primary;
  Color onPrimary;
  Color secondary;
  Color onSecondary;
  Color surface;
  Color onSurface;
  Color error;
  Color onError;
  Color outline;
  // Outside the scheme.
  Color primaryColor;
  Color scaffoldBackground;
  Color cardColor;
  Color dividerColor;
  Color iconColor;
  Color textColor;
  AppBarTheme appBar;
  bool operator==(const ThemeData&) const = default;
};

class AppTheme {
 public:
  static ThemeData lightTheme();
  static ThemeData darkTheme();
  static ThemeData forMode(bool isDark) { return isDark ? darkTheme() : lightTheme(); }

  // The shared app-bar step: background, status-bar icon brightness and foreground.
  static AppBarTheme appBarTheme(Color bar, bool statusBarIconsLight, Color foreground);
};

}  // namespace veltaro
