#pragma once

// The first sub-view of a stock's broker activity: the brokers that bought, kept and sold the
// most over a chosen timeframe, with a bar chart of the leaders and a share button.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* topBrokersTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
