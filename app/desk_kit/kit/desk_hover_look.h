#pragma once

// What an interactive desktop surface paints in each of its states, decided without a display.

#include <optional>

#include "app/core/theme/color.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

struct DeskHoverLook {
  bool selected = false;
  bool enabled = true;
  bool hasTap = false;
  std::optional<Color> color;          // resting fill; none: transparent
  std::optional<Color> hoverColor;     // none: the palette's hover
  std::optional<Color> selectedColor;  // none: the palette's selection tint
  std::optional<Color> pressedColor;   // none: the palette's pressed

  // Interactive surfaces react to the pointer and the keyboard.
  bool interactive() const { return enabled && hasTap; }

  // The fill for the current flags. Hover, focus and press count only while interactive; a
  // selected surface keeps its selection fill whatever the pointer does.
  Color fill(const DeskPalette& p, bool hovered, bool focused, bool pressed) const;
  // Whether the focus ring shows.
  bool ring(bool focused) const { return interactive() && focused; }
};

}  // namespace veltaro
