#pragma once

// The scanner kit of the phone tool pages: the panel, hero and captions, chips, the trading-day
// chip with its picker, loading, error and empty cards and the action buttons. Each component
// shows what its caller passes and reports taps through the caller's callbacks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct ScannerPanel {
  Gtk::Widget* child = nullptr;
  std::optional<Insets> insets;  // none: 12 on every side
  Gtk::Widget* build() const;
};

struct ScannerHero {
  std::string icon;
  std::string title;
  std::string subtitle;
  std::function<void()> onLearn;  // shows the "Learn" pill
  Gtk::Widget* build() const;
};

struct ScannerBlockLabel {
  std::string text;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* build() const;
};

struct ScannerQuickChip {
  std::string label;
  bool selected = false;
  std::function<void()> onTap;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  Gtk::Widget* build() const;
};

struct ScannerDateSelector {
  std::optional<CalendarDay> date;
  bool isLatest = true;
  std::function<void()> onPick;
  std::function<void()> onClear;
  bool enabled = true;
  Gtk::Widget* build() const;

  // The trading-day picker over the window of `context`: two years back up to today, Saturdays
  // excluded, opening on the nearest day it offers; `done` gets the chosen day or none.
  static void pickDate(Gtk::Widget* context, std::optional<CalendarDay> current,
                       std::function<void(std::optional<CalendarDay>)> done);
};

struct ScannerLoadingCard {
  std::string message;
  Gtk::Widget* build() const;
};

struct ScannerErrorCard {
  std::string title;
  std::string message;
  std::function<void()> onRetry;
  Gtk::Widget* build() const;
};

struct ScannerEmptyCard {
  std::string title;
  std::string message;
  std::string icon;
  Gtk::Widget* build() const;
};

struct ScannerPrimaryButton {
  std::string label;
  std::function<void()> onTap;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  Gtk::Widget* build() const;
};

struct ScannerSolidButton {
  std::string label;
  std::function<void()> onTap;
  std::string icon;
  bool loading = false;
  bool enabled = true;
  Gtk::Widget* build() const;
};

struct ScannerSheetActionBar {
  std::function<void()> onReset;
  std::function<void()> onApply;
  std::string resetLabel = "Reset";
  std::string applyLabel = "Show results";
  std::string resetIcon = "rotate-ccw";
  std::string applyIcon = "check";
  Gtk::Widget* build() const;
};

}  // namespace veltaro
