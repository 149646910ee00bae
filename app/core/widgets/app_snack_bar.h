#pragma once

// Short outcomes as a coloured bar at the top of the window that goes away by itself. Screens
// call the `SnackBarExtension` operations, which replace the bar on screen at once.

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "app/core/theme/color.h"

namespace veltaro {

enum class SnackBarType { success, error, warning, info };
enum class SnackBarAnimation { slide, fade, none };
enum class SnackBarPosition { top };

struct AppSnackBarConfig {
  Color background;
  std::string icon;
  bool operator==(const AppSnackBarConfig&) const = default;
};

struct AppSnackBarTheme {
  double radius = 16;
  SnackBarAnimation animation = SnackBarAnimation::slide;
  int animationMs = 300;
  std::optional<int> displayMs;  // absent: 3 seconds

  static AppSnackBarConfig resolve(SnackBarType type);
  // The look the app sets at start: radius 8, fade, 4 seconds.
  static AppSnackBarTheme app() { return {8, SnackBarAnimation::fade, 300, 4000}; }
};

class AppSnackBar {
 public:
  static AppSnackBarTheme theme;

  // Shows a bar now, or after the bar on screen when one is showing.
  static void show(Gtk::Widget* context, const std::string& message, SnackBarType type);
  static void success(Gtk::Widget* c, const std::string& m) { show(c, m, SnackBarType::success); }
  static void error(Gtk::Widget* c, const std::string& m) { show(c, m, SnackBarType::error); }
  static void warning(Gtk::Widget* c, const std::string& m) { show(c, m, SnackBarType::warning); }
  static void info(Gtk::Widget* c, const std::string& m) { show(c, m, SnackBarType::info); }
  // Empties the queue and removes the bar on screen.
  static void clearQueue();

  // What is on screen (for tests and diagnostics).
  static std::optional<std::string> currentMessage();
  static Gtk::Widget* currentBar();
  static std::size_t queued();
};

// The operations screens use: each replaces whatever bar is showing at once.
struct SnackBarExtension {
  static void showSnackBar(Gtk::Widget* context, const std::string& message);
  static void showSuccessSnackBar(Gtk::Widget* context, const std::string& message);
  static void showWarningSnackBar(Gtk::Widget* context, const std::string& message);
  static void showErrorSnackBar(Gtk::Widget* context, const std::string& message);
};

}  // namespace veltaro
