#pragma once

// One stock's floor sheet, a server page at a time: buyer, seller and date filters (the date
// picked and shown in Bikram Sambat, sent as its Gregorian day), the totals of the filtered
// sheet, a table sorted by the server and a pager.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* floorsheetTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
