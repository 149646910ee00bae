#pragma once

// The rows and menus of the workspace's popovers: `WsMenuItem` (a 30-pixel row with an icon or
// a leading widget, a label and a check when selected), `wsMenu` (rows with 1-pixel dividers),
// the link group dot and the link group menu.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/desk_workspace/models/workspace_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct WsMenuItem {
  std::string label;
  Gtk::Widget* leading = nullptr;  // shown in place of the icon when set
  std::string icon;
  bool selected = false;
  bool enabled = true;
  std::function<void()> onTap;
  std::string name;  // widget name, for tests
  Gtk::Widget* build() const;
};

// A menu item's action: the menu closes first (`close`), then `act` runs.
std::function<void()> wsMenuAction(std::function<void()> close, std::function<void()> act);

// The rows in order; an empty entry is a divider.
Gtk::Widget* wsMenu(const std::vector<std::optional<WsMenuItem>>& items);

// A 10-pixel circle: an empty ring for no group, else a disc of the group's colour.
Gtk::Widget* wsLinkDot(WsLink link);

// One row per link group with its dot, the current one checked; a pick calls `onPick`.
Gtk::Widget* wsLinkMenu(WsLink current, std::function<void(WsLink)> onPick,
                        const std::string& namePrefix = "ws-link-item:");

}  // namespace veltaro
