#pragma once

// The desktop tools page's tiles: a tool's tile with its menu (open, pin or unpin, edit the
// desk) and the dashed Edit tile that ends the Trading Desk grid (the tool icons the desktop
// draws are `tool_catalogue/widgets/service_icons`).

#include <functional>
#include <string>

#include "app/features/tool_catalogue/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

struct DeskServiceTile {
  const ServiceItem* tool = nullptr;
  bool showLive = false;
  bool pinned = false;
  bool fixed = false;
  bool deskFull = false;
  std::function<void()> onOpen;
  std::function<void()> onEditDesk;
  double size = 120;
  std::string name;  // widget name, for tests
  Gtk::Widget* build(const ui::BuildContext& ctx) const;
};

struct DeskEditDeskTile {
  std::function<void()> onTap;
  double size = 120;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
