#pragma once

namespace veltaro::ui {

// One-time set-up of the toolkit layer, on the main loop once GTK runs: registers the app's
// fonts and puts the style sheet on the screen in the given theme mode. Safe to call again.
void initialize(bool isDark = true);

// The platform's haptic feedback: this desktop build has none, so these do nothing.
struct Haptics {
  static void lightImpact() {}
  static void mediumImpact() {}
  static void heavyImpact() {}
  static void selectionClick() {}
  static void vibrate() {}
};

}  // namespace veltaro::ui
