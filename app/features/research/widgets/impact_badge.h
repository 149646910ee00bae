#pragma once

// The rating of a curated news item: its colour, trend icon and label, and the chip that shows
// them.

#include <string>

#include "app/core/theme/color.h"
#include "app/features/research/models/nepse_news_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Gain for positive, loss for negative, the secondary text colour for neutral.
Color impactTypeColor(ImpactType type);
// "trending-up", "trending-down", "minus".
const char* impactTypeIcon(ImpactType type);
Gtk::Widget* impactBadge(ImpactType type);

}  // namespace veltaro
