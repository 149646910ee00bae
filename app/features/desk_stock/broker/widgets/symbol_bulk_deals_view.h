#pragma once

// One stock's bulk deals as cards under a summary card (money, shares, average rate, top buying
// and selling broker, a broker on most deals); further pages load when the list nears its end.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* symbolBulkDealsView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
