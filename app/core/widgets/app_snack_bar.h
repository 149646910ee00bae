#pragma once

// Short outcomes as a coloured bar at the top of the window that goes away by itself. Screens
// call the `SnackBarExtension` operations, which replace the bar on screen at once. Each takes a
// `MessageAnchor` (a page host, a page, or a widget held weakly): a bar whose anchor is gone by
// the time it would show, after a wait, is dropped.

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/widgets/overlay_access.h"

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
  static void show(const MessageAnchor& where, const std::string& message, SnackBarType type);
  static void success(const MessageAnchor& a, const std::string& m) {
    show(a, m, SnackBarType::success);
  }
  static void error(const MessageAnchor& a, const std::string& m) {
    show(a, m, SnackBarType::error);
  }
  static void warning(const MessageAnchor& a, const std::string& m) {
    show(a, m, SnackBarType::warning);
  }
  static void info(const MessageAnchor& a, const std::string& m) { show(a, m, SnackBarType::info); }
  // Empties the queue and removes the bar on screen.
  static void clearQueue();

  // What is on screen (for tests and diagnostics).
  static std::optional<std::string> currentMessage();
  static Gtk::Widget* currentBar();
  static std::size_t queued();
  // How many bars were dropped because their anchor was gone.
  static std::size_t dropped();
};

// The operations screens use: each replaces whatever bar is showing at once.
struct SnackBarExtension {
  static void showSnackBar(const MessageAnchor& where, const std::string& message);
  static void showSuccessSnackBar(const MessageAnchor& where, const std::string& message);
  static void showWarningSnackBar(const MessageAnchor& where, const std::string& message);
  static void showErrorSnackBar(const MessageAnchor& where, const std::string& message);
};

}  // namespace veltaro
