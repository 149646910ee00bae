#pragma once

// The desktop smart-money page on the scanner frame: the concept picker and the concept's
// filters in the side pane, its latest scan in the table, and the signal inspector of the
// selected stock.

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/smc/models/smc_models.h"
#include "app/features/smc/models/smc_overlay.h"

namespace veltaro {

class DeskPalette;

Gtk::Widget* smcDeskPage(ui::BuildContext& ctx, DeskScannerFrame<SmcRow>& frame,
                         SmcConcept concept_, std::function<void(SmcConcept)> onConcept);

// The table's columns for `width`.
std::vector<DeskColumn<SmcRow>> smcDeskColumns(SmcConcept concept_, double width);
// The inspector's body for a row.
Gtk::Widget* smcDeskWhy(ui::BuildContext& ctx, const SmcRow& row);
// The row's overlay in the desktop palette and wording.
SmcChartOverlay smcDeskOverlay(const DeskPalette& palette, const SmcRow& row);

}  // namespace veltaro
