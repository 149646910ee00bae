#pragma once

#include <optional>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The opacity of the live dot `ms` milliseconds after it appeared: from 35 % up to 100 % and
// back, 1.4 s each way with an ease-in-out curve.
double livePulseOpacity(double ms);

// A small dot in `color` (the gain colour by default) whose opacity pulses while it is shown;
// with `glow`, a soft halo of the colour at 60 % (blur 6, spread 1) breathes with it.
Gtk::Widget* livePulseDot(double size = 6, std::optional<Color> color = std::nullopt,
                          bool glow = false);

}  // namespace veltaro
