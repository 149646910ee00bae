#pragma once

// The third sub-view of a stock's broker activity: whether the stock's top buyers outweigh its
// top sellers over a period, with the two sides' brokers and a reading hint.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* brokerDominanceTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
