#pragma once

// What the breakout and trendline charts paint alike: the soft fill under the close line.

#include <cairomm/context.h>

#include <vector>

#include "app/core/theme/color.h"
#include "app/features/breakout_signals/utils/dow_chart.h"

namespace veltaro {

// The area between `line` and the plot's floor at `bottom`, filled with `color` fading from
// `opacity` at `top` to nothing at the floor. Leaves no path behind.
void dowFillUnderLine(const Cairo::RefPtr<Cairo::Context>& cr,
                      const std::vector<DowChartPoint>& line, double top, double bottom,
                      Color color, double opacity);

}  // namespace veltaro
