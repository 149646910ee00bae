#pragma once

// The small seasonality marks that the seasonality tool and the stock's "This month in history"
// card both show: the colour of a month's move, the reliability badge with its icon and colour,
// the note pill, the notice of a sector shown in place of a stock, and the closing disclaimer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/signals/models/season_month.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The gain colour above 0, the loss colour below 0, the tertiary text colour for 0 or none.
Color pctColor(std::optional<double> value);
// Brand green for strong, amber for moderate, the tertiary text colour otherwise.
Color reliabilityColor(SeasonalReliability r);
// "shield-check", "shield", "shield-alert", "shield-off".
std::string reliabilityIcon(SeasonalReliability r);
// "Strong · 14y" with the reliability's icon, on its colour, corner radius 6.
Gtk::Widget* seasonReliabilityBadge(SeasonalReliability r, std::int64_t years);
// A 10-unit icon and the text in `color`, on that colour, corner radius 6.
Gtk::Widget* seasonNotePill(const std::string& text, const std::string& icon, Color color);
// The amber box "Showing <sector>, not <symbol>" over the backend's reason, or, without one,
// "<symbol> has too little history for month by month stats, so these are its sector numbers.".
Gtk::Widget* seasonSubstitutionNotice(const std::string& symbol, const std::string& sector,
                                      const std::string& why);
// "Past months, not a forecast. …" with its icon. Without caveats the line stands alone in a
// band of 8 above and below (4 when compact); with caveats it heads a list of them, closed at
// first, that a tap opens.
Gtk::Widget* seasonalityDisclaimer(
    const std::vector<std::pair<std::string, std::string>>& caveats = {}, bool compact = false);

}  // namespace veltaro
