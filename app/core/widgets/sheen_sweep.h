#pragma once

// A light sheen sweeping across a surface: the call-to-action button's face and the feature
// screens' accent surfaces.

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/sheen_motion.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// A soft light band crossing `child` once every `durationMs` while enabled, the child and the
// band both clipped to `borderRadius`, and ignoring the pointer. It repaints on the shared pulse
// beat, and only while it is in sight: unmapped, hidden, under another page or scrolled out, it
// does not tick. Disabled, `build` hands back the child as it is.
struct SheenSweep {
  Gtk::Widget* child = nullptr;
  double borderRadius = 0;
  bool enabled = true;
  Color color = Color::hex(0xFFFFFF);
  double opacity = 0.18;
  int durationMs = kSheenSweepMs;
  Gtk::Widget* build() const;
};

// Whether `widget` is a sheen's surface (tests).
bool isSheenSweep(const Gtk::Widget* widget);

}  // namespace veltaro
