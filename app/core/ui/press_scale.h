#pragma once

// Press-to-shrink: a surface drawn smaller about its centre while its tap target is held. It
// keeps its place, name and input area; the run goes on the app's animation time.

#include "app/core/utils/curves.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Shrinks `content` to `scale` while the tap target `target` (content or a widget inside it)
// is held, over `downMs` on `down`, and brings it back over `upMs` on `up` when let go or
// cancelled (an `upMs` of 0 brings it back at once). A disabled target does not shrink.
Gtk::Widget* pressScaleMotion(Gtk::Widget* content, Gtk::Widget* target, double scale,
                              int downMs = 120, Curve down = Curve::easeOut, int upMs = 120,
                              Curve up = Curve::easeOut);

// Brings every press-scaled widget in `root` (itself included) back to full size, for a gesture
// that took the pointer from them.
void releasePressScales(Gtk::Widget* root);

// The scale a press-scaled widget is drawn at now (1 at rest or without press motion).
double drawnPressScale(Gtk::Widget* widget);

}  // namespace veltaro
