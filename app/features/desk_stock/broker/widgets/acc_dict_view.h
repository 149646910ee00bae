#pragma once

// The second sub-view of a stock's broker activity: the brokers that accumulated the stock and
// those that distributed it over a chosen timeframe, under two tabs. Only the shown tab loads,
// and each switch loads again.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* accDictTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
