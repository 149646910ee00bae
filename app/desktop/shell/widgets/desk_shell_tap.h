#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/box_style.h"

namespace veltaro {

// The click targets of the frame (rail entries, bar buttons, palette rows, banners): a tap
// target with a hover fill, a selected fill and an optional tooltip.
struct ShellTapOptions {
  std::function<void()> onTap;
  Corners borderRadius;
  Insets padding;
  bool selected = false;
  std::optional<Color> color;          // resting fill; none: transparent
  std::optional<Color> hoverColor;     // none: the palette's hover fill
  std::optional<Color> selectedColor;  // none: the palette's selection fill
  std::string tooltip;
  bool enabled = true;
  std::string name;
};

Gtk::Button* shellTap(Gtk::Widget* child, ShellTapOptions options);

}  // namespace veltaro
