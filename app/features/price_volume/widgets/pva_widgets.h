#pragma once

// The price-volume scanner's small pieces: the bucket colour, the panel and metric cell that the
// page and the stock sheet share, the ratio bar, and the stock sheet that explains one row.

#include <functional>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/features/signals/models/pva_row.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Gain for a bullish bucket, loss for a bearish one, the tertiary text colour otherwise.
Color pvaBucketColor(const std::string& bucket);

// A full-width card with the border colour and radius 16; 12 on every side unless given.
Gtk::Widget* pvaPanel(Gtk::Widget* child, std::optional<double> padding = std::nullopt);
// A label in small capitals over a one-line value.
Gtk::Widget* pvaMetricCell(const std::string& label, const std::string& value,
                           std::optional<Color> color = std::nullopt);
// The painted ratio bar (a ratio of 6 fills it, a dashed marker at 1) and the ratio chip.
Gtk::Widget* pvaVolumeRatioBar(double ratio, bool confirmed, Color color);

// Opens the stock sheet of `row` over everything; "Open stock details" closes it and then,
// while `page` (the page's lifetime) still lives, opens the stock's detail page.
void openPvaStockSheet(ui::BuildContext& ctx, LifetimeToken page, const PvaRow& row);

}  // namespace veltaro
