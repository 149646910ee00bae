#pragma once

// The festive kite: `paintKite` draws one anywhere; `kiteFab` is the round kite button.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <functional>

#include "app/core/widgets_logic/festive_geometry.h"

namespace veltaro {

// Draws a kite whose body's lower point (where the tail hangs) is at `position`. Nothing is
// drawn when `opacity` or `scale` is not above zero.
void paintKite(const Cairo::RefPtr<Cairo::Context>& cr, Vec2 position, const KiteColors& colors,
               double angle, double scale, double phase, double opacity = 1);
inline void paintKite(const Cairo::RefPtr<Cairo::Context>& cr, const KiteDraw& k) {
  paintKite(cr, k.position, k.colors, k.angle, k.scale, k.phase, k.opacity);
}

// The kite's body in its own frame (the lower point at the origin, 52 wide and 66 high): the two
// halves and the white spars at `sparOpacity`, the halves' alpha times `opacity`.
void paintKiteBody(const Cairo::RefPtr<Cairo::Context>& cr, const KiteColors& colors,
                   double opacity, double sparOpacity);

// The kite button of the festive season (58 px), tooltip "Live market".
Gtk::Widget* kiteFab(std::function<void()> onPressed, int size = 58);

}  // namespace veltaro
