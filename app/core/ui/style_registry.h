#pragma once

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <string>

#include "app/core/theme/style_sheet.h"

namespace veltaro::ui {

// The one application-wide style sheet. Looks are interned as generated classes in a few
// CSS providers on the default screen; the base sheet is generated from the theme and the
// palette and regenerated when the theme mode switches.
class StyleRegistry {
 public:
  static StyleRegistry& instance();

  // The class for a look; the rule reaches the screen before the next frame.
  std::string classFor(const BoxStyle& style);
  std::string classFor(const InteractiveStyle& style);
  std::string classFor(const TextStyle& style);
  // The class for CSS declarations that no look describes (transitions, inset rings).
  std::string classForCss(const std::string& declarations);

  // Adds the class of the look to the widget and returns the widget.
  Gtk::Widget* apply(Gtk::Widget* widget, const BoxStyle& style);
  Gtk::Widget* apply(Gtk::Widget* widget, const InteractiveStyle& style);
  Gtk::Widget* apply(Gtk::Widget* widget, const TextStyle& style);

  // Loads every rule not yet on the screen (runs by itself before the next frame).
  void flush();

  // Switches the palette and the base sheet to dark or light and tells the listeners.
  void applyThemeMode(bool isDark);
  // Switches (as above) unless both the base sheet and the palette are already in that mode;
  // the palette can change on its own (the theme notifier sets it when it starts). Returns
  // whether it switched.
  bool ensureThemeMode(bool isDark);
  bool isDark() const { return isDark_; }
  // Emitted after a theme switch, once the new sheet is loaded.
  sigc::signal<void()>& signalThemeChanged() { return themeChanged_; }

  // The base sheet as loaded now (for tests and diagnostics).
  const std::string& baseCssText() const { return baseCss_; }
  const StyleSheet& sheet() const { return sheet_; }

 private:
  StyleRegistry();
  void ensureInstalled();
  void scheduleFlush();
  void loadBase();

  struct Impl;
  Impl* impl_;
  StyleSheet sheet_;
  std::string baseCss_;
  bool isDark_ = true;
  bool flushScheduled_ = false;
  sigc::signal<void()> themeChanged_;
};

}  // namespace veltaro::ui
