#pragma once

// The small seasonality marks that the seasonality tool and the stock's "This month in history"
// card both show: the reliability badge with its icon and colour, and the note pill.

#include <cstdint>
#include <string>

#include "app/core/theme/color.h"
#include "app/features/signals/models/season_month.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Brand green for strong, amber for moderate, the tertiary text colour otherwise.
Color reliabilityColor(SeasonalReliability r);
// "shield-check", "shield", "shield-alert", "shield-off".
std::string reliabilityIcon(SeasonalReliability r);
// "Strong · 14y" with the reliability's icon, on its colour, corner radius 6.
Gtk::Widget* seasonReliabilityBadge(SeasonalReliability r, std::int64_t years);
// A 10-unit icon and the text in `color`, on that colour, corner radius 6.
Gtk::Widget* seasonNotePill(const std::string& text, const std::string& icon, Color color);

}  // namespace veltaro
