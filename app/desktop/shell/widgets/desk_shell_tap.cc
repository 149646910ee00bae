/*
 * Translates the frame's tap options into the shared tap widget's style, filling unset colours
 * from the current palette.
 */
#include "app/desktop/shell/widgets/desk_shell_tap.h"

#include "app/core/ui/builders.h"
#include "app/desktop/theme/desk_palette.h"

namespace veltaro {

Gtk::Button* shellTap(Gtk::Widget* child, ShellTapOptions o) {
  const DeskPalette& p = DeskPalette::of();
  InteractiveStyle style;
  style.box.radius = o.borderRadius;
  style.box.padding = o.padding;
  // Selection takes precedence over the resting fill, so `color` is ignored while selected.
  style.box.color =
      o.selected ? std::optional<Color>(o.selectedColor.value_or(p.selected())) : o.color;
  style.hoverOverlay = o.hoverColor.value_or(p.hover);
  style.pressedOverlay = p.pressed;
  // Full opacity keeps a target without a handler, which is disabled below, looking like its
  // neighbours.
  style.disabledOpacity = 1.0;
  auto onTap = o.onTap ? o.onTap : [] {};
  return ui::tap(child, std::move(onTap),
                 {.style = style,
                  .enabled = o.enabled && static_cast<bool>(o.onTap),
                  .tooltip = o.tooltip,
                  .name = o.name});
}

}  // namespace veltaro
