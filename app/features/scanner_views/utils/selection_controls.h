#pragma once

// What the sliding toggle and the pill rail decide without a display.

#include <optional>
#include <vector>

#include "app/core/theme/color.h"

namespace veltaro {

// The thumb's colour at a fractional position among `colors` (none: brand green): the blend of
// the options on either side.
Color slidingToggleColorAt(const std::vector<std::optional<Color>>& colors, double position);
// The option shown active: the position rounded when one is given, else the selected index.
int slidingToggleActiveIndex(int selectedIndex, std::optional<double> position, int count);

// Where a scrolling pill rail scrolls to bring the pill [left, left + width) into a view of
// `viewport` at `offset` (12 px clear of either edge), clamped to 0..maxOffset; none when it
// is already in view.
std::optional<double> pillRailScrollTarget(double left, double width, double offset,
                                           double viewport, double maxOffset);

}  // namespace veltaro
