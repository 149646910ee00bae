#pragma once

// The stock screen's "Broker Activity" tab: top brokers, accumulation/distribution and
// dominance of one stock, switched by a strip at the bottom. Each switch starts the sub-view
// shown afresh; every sub-view loads its own data.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* brokerAnalysisTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
