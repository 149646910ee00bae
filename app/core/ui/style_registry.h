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

  // Gives a widget a look's class, or takes it away. Every generated class (`vx-N`) goes on and
  // off through these: a look first made while a window is on screen keeps its rule on the
  // widgets that use it (see `flush`), and these carry the rule along with the class.
  void addLook(GtkStyleContext* ctx, const char* cls);
  void addLook(Gtk::Widget& widget, const std::string& cls);
  void removeLook(GtkStyleContext* ctx, const char* cls);
  void removeLook(Gtk::Widget& widget, const std::string& cls);
  // Gives a widget `cls` in place of the look it shows, `shown` (empty: none), which then holds
  // `cls`; nothing when they are the same.
  void swapLook(Gtk::Widget& widget, std::string& shown, const std::string& cls);
  // Makes a look's rule reach a widget without giving it the class (for a look drawn in a saved
  // style context).
  void bringRule(Gtk::Widget& widget, const std::string& cls);
  // Gives a widget a look's class with its rule in force on that widget at once, a rule not yet
  // placed included, and leaves the screen's sheet as it is: for a widget made only to be read
  // (what a look gives a text), where waiting for the next frame is no answer and placing every
  // waiting rule now (`flush`) may be inside a layout.
  void addLookAtOnce(Gtk::Widget& widget, const std::string& cls);

  // Adds the class of the look to the widget and returns the widget.
  Gtk::Widget* apply(Gtk::Widget* widget, const BoxStyle& style);
  Gtk::Widget* apply(Gtk::Widget* widget, const InteractiveStyle& style);
  Gtk::Widget* apply(Gtk::Widget* widget, const TextStyle& style);

  // Places every rule not yet placed (runs by itself before the next frame). The toolkit
  // restyles every widget shown when a sheet on the screen changes (~60 ms for the home), so
  // while a window is on screen a few new looks (a badge, a pill that appears with new data) go
  // on the widgets that use them instead; a window's first looks, or many at once (a page
  // opening), still load into the screen's sheet in one go.
  //
  // Never from inside a frame's layout (a measure or an allocation): the widgets measured before
  // it would be placed after it in their new style at their old sizes (a box given less than its
  // border and padding), until the next frame measures them again.
  void flush();
  // Whether a look's rule sits on its widgets rather than in the screen's sheet.
  bool isOwnRule(const std::string& cls) const;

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
  void placeOnWidgets(std::size_t from);
  void bringRule(GtkStyleContext* ctx, const char* cls);
  void dropWaiting();

  struct Impl;
  Impl* impl_;
  StyleSheet sheet_;
  std::string baseCss_;
  bool isDark_ = true;
  bool flushScheduled_ = false;
  sigc::signal<void()> themeChanged_;
};

}  // namespace veltaro::ui
