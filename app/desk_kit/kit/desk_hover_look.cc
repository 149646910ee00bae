/*
 * Picks a surface's fill by fixed precedence, the first matching state winning.
 */
#include "app/desk_kit/kit/desk_hover_look.h"

namespace veltaro {

Color DeskHoverLook::fill(const DeskPalette& p, bool hovered, bool focused, bool pressed) const {
  // Tested before `interactive()`, so a disabled surface also keeps its selection fill.
  if (selected) return selectedColor.value_or(p.selected());
  if (interactive() && pressed) return pressedColor.value_or(p.pressed);
  if (interactive() && (hovered || focused)) return hoverColor.value_or(p.hover);
  return color.value_or(Color::transparent());
}

}  // namespace veltaro
