#pragma once

// Small pieces of the desktop portfolio: the tinted notice strip, the rounded group of rows
// with its label-and-value rows, the sign colour, and a holder that builds its content again
// whenever its width crosses into another band.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

// A tinted strip: the icon in `color`, the message taking the free width, an optional action.
struct DeskNotice {
  std::string icon;
  Color color;
  Gtk::Widget* message = nullptr;
  Gtk::Widget* action = nullptr;
  Gtk::Widget* build() const;
};

// A rounded box of rows with a hairline between neighbours.
struct DeskGroup {
  ui::Children children;
  Gtk::Widget* build() const;
};

// A 34 px row: the label at the left, the value in figures at the right.
struct DeskKeyValue {
  std::string label;
  std::string value;
  std::string tooltip;
  std::optional<Color> valueColor;
  Gtk::Widget* build() const;
};

// Gain above zero, loss below, neutral at zero.
Color deskPv3Sign(const DeskPalette& palette, double value);

// Builds `build(width)` and builds it again (on the next main-loop turn) whenever the width it
// is given falls into another `band`. The first build uses `initialWidth`.
Gtk::Widget* deskPv3ByWidth(std::function<int(int width)> band,
                            std::function<Gtk::Widget*(int width)> build, int initialWidth);

}  // namespace veltaro
