#pragma once

// The trendline breakout's shared pieces and the detail sheet a phone card opens: the signal
// badge, the blurb box and the group label the page and the sheet both show; the sheet with
// the animated chart, its legend, what happened, the six figures, the line's anchors and the
// button that opens the stock on top of the sheet.

#include <string>

#include "app/core/theme/color.h"
#include "app/features/signals/models/dow_signal.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// The gain colour for a bullish signal type, else the loss colour.
Color trendlineSignalColor(const std::string& type);
// "trending-up" for a bullish break, "trending-down" for a bearish one, "crosshair" near.
std::string trendlineSignalIcon(const std::string& type);
// A small box tinted in the signal colour: the icon and "BROKE UP", "NEAR SUPPORT", ...
Gtk::Widget* trendlineSignalBadge(const std::string& type);
// The type's blurb in a box tinted in its signal colour.
Gtk::Widget* trendlineBlurb(const std::string& type);

// Opens the sheet of `row` over the page and returns at once.
void showTrendlineDetailSheet(const ui::BuildContext& ctx, const DowRow& row);

}  // namespace veltaro
