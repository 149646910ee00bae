#pragma once

// The desktop parts the breakout and trendline pages show alike over the Dow signal rows: the
// stock column (company, else sector, over the symbol), the dense list of a kind's signals and
// the sector chips of the scan's discovery.

#include <string>
#include <vector>

#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

DeskColumn<DowRow> dowDeskStockColumn();
// The signals as a dense list; a click makes the signal the active one.
Gtk::Widget* dowDeskSignalList(std::vector<DeskOption<std::string>> signals, const DowState& state,
                               DowNotifier* notifier);
// The "Sector" section of `discovery`'s sectors; a click sets the query's sector.
Gtk::Widget* dowDeskSectorSection(const DowDiscovery& discovery, const DowQuery& query,
                                  DowNotifier* notifier);

}  // namespace veltaro
