#pragma once

// Drawn motion: a holder that draws its child shifted and scaled (the child keeps its place in
// the layout and its input area), and the few movements built on it: an entrance that fades in
// while rising into place, and a pop that grows a child from nothing. A press that shrinks a tap
// target is `pressScaleMotion` (press_scale.h).

#include <functional>
#include <memory>

#include "app/core/utils/curves.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class CarriedTween;
}

// Fades `child` in while it rises `distance` pixels into place, `delayMs` after it is first
// shown, over `durationMs` on `curve`. Without `animate` (a rebuild of a screen that already
// made its entrance) the child shows at once.
Gtk::Widget* riseIn(Gtk::Widget* child, int delayMs, bool animate = true, int durationMs = 420,
                    double distance = 16, Curve curve = Curve::easeOutCubic);

// As `riseIn`, but the wait is the start of one run on the animation time rather than a timer,
// so the items of a list that enter one after the other keep their order on any clock (tests
// move it on by hand).
Gtk::Widget* riseInAfter(Gtk::Widget* child, int delayMs, bool animate = true, int durationMs = 420,
                         double distance = 16, Curve curve = Curve::easeOutCubic);

// Grows `child` from `fromScale` to full size over `durationMs` on `curve` when it is first
// shown (an overshooting curve makes it pop); with `fade` it also fades in over the same run.
Gtk::Widget* popIn(Gtk::Widget* child, int durationMs, Curve curve = Curve::easeOutBack,
                   double fromScale = 0, bool fade = false);

// The way out of a popped-in child: shrinks `child` to `toScale` while it fades out over
// `durationMs` on `curve` once shown, and then leaves nothing drawn.
Gtk::Widget* popOut(Gtk::Widget* child, int durationMs, Curve curve = Curve::easeIn,
                    double toScale = 0.6);

// Draws `child` at the scale `scale` aims `tween` at (a chosen segment's grown icon), moving there
// along the tween's run from the scale shown. The page keeps the tween, so a child built anew
// part-way carries the run on from where it stood.
Gtk::Widget* carriedScale(Gtk::Widget* child, const std::shared_ptr<ui::CarriedTween>& tween,
                          double scale);
// The scale a `carriedScale` holder draws its child at now (1 for any other widget).
double drawnCarriedScale(Gtk::Widget* holder);

}  // namespace veltaro
