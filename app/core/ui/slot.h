#pragma once

// A place of a fixed size holding a smaller child at its own size, set to one side of it: a
// tag left in a 52 px column, a pill right in a 72 px one. (`sized` on the child itself would
// stretch it to the place.)

#include "app/core/ui/builders.h"

namespace veltaro::ui {

inline Gtk::Widget* slot(Gtk::Widget* child, int width, Alignment alignment, int height = -1) {
  return sized(row({expanded(align(child, alignment))}), width, height);
}

}  // namespace veltaro::ui
