#pragma once

// The consolidation scanner's phone card of one coiling stock (symbol with its score badge,
// price and change, name, where the price sits in the box, its width and the way to the
// ceiling) and the stock's detail sheet (what the coil means, its box on the chart, the coil's
// quality figures and the way to the stock's page).

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/features/range_scanners/models/consolidation_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro::consolidation {

// The tier's phone colour: gain, brand green, amber.
Color phoneTierColor(CoilTier tier);
// The floor-to-ceiling bar with its marker at `positionPct`.
Gtk::Widget* coilPositionBar(double positionPct, Color color);
// The card; a tap opens the detail sheet.
Gtk::Widget* consolidationCard(ui::BuildContext& ctx, const ConsolidationRow& row);
void showConsolidationDetailSheet(ui::BuildContext& ctx, const ConsolidationRow& row);

}  // namespace veltaro::consolidation
