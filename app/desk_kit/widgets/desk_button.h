#pragma once

// The desktop kit's buttons: the text button, the square icon button, the link
// button, the dialog button and the shortcut hint. Each is described by its
// fields and built with build().

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/color.h"

namespace veltaro {

struct DeskButton {
  std::string label;
  std::function<void()> onPressed;  // none: disabled
  std::string icon;                 // Lucide name; empty: none
  bool primary = false;
  bool compact = true;
  std::optional<Color> color;  // none: the brand green
  Gtk::Widget* build() const;
};

struct DeskIconButton {
  std::string icon;
  std::function<void()> onPressed;  // none: shown, not interactive
  std::string tooltip;
  double size = 32;
  double iconSize = 17;
  std::optional<Color> color;
  bool active = false;
  Gtk::Widget* badge = nullptr;  // laid over the top-right corner
  Gtk::Widget* build() const;
};

// "View all" and similar: label and icon in the deep brand green.
struct DeskLinkButton {
  std::string label;
  std::function<void()> onPressed;
  std::string icon;
  Gtk::Widget* build() const;
};

// The action buttons of the kit's dialogs.
struct DeskDialogButton {
  std::string label;
  std::function<void()> onTap;
  bool primary = false;
  std::optional<Color> color;  // none: the brand green
  Gtk::Widget* build() const;
};

// A keyboard-shortcut hint such as "Ctrl K".
struct DeskKeyHint {
  std::string keys;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
