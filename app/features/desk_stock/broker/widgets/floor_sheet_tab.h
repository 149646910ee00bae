#pragma once

// The stock screen's "Floor Sheet" tab: the stock's paged floor sheet and its bulk deals,
// switched by a strip at the bottom (the tab opens on the floor sheet).

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

Gtk::Widget* floorSheetTabView(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
