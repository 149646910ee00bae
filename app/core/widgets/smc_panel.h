#pragma once

// The smart-money screens' bordered card and their small label over a value, which the
// moving-average scanners' sheets show too.

#include <optional>
#include <string>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// A full-width card: card fill, 1-pixel border, radius 16; padding 12 unless given.
struct SmcPanel {
  Gtk::Widget* child = nullptr;
  std::optional<Insets> padding;
  Gtk::Widget* build() const;
};

// A small label over a value; the value in the primary text colour unless a colour is given.
struct SmcMiniStat {
  std::string label;
  std::string value;
  std::optional<Color> color;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
