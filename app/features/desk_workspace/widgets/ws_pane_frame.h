#pragma once

// What the workspace page tells each pane (`WsPaneContext`), the frame every pane sits in
// (`WsPaneFrame`: a card with a 36-pixel header bar over the body, the focused pane ringed in the
// accent, a press anywhere focusing the pane and a double click on the header maximizing or
// restoring it) and the small controls of a pane header: the icon button, the link group button
// and the pane menu button.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/observable.h"
#include "app/features/desk_workspace/models/workspace_models.h"
#include "app/features/desk_workspace/widgets/ws_menu.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
class OverlayLayer;
}  // namespace ui

using WsOverlayFn = std::function<ui::OverlayLayer*()>;

// What the workspace page tells a pane it builds. A pane is built once and kept while it is in the
// book, so it asks for the flags where it shows them: `focused` in a region (which follows the
// focus), `maximized` and `linked` as its menu opens or a symbol is published.
struct WsPaneContext {
  std::string paneId;
  std::function<bool(ui::BuildContext&)> focused;  // watched by the asking region
  std::function<bool()> maximized;
  std::function<bool()> linked;  // the workspace links its panes
  std::function<void()> onFocus;
  // Focuses the pane and maximizes it, or restores the grid when it is the maximized pane.
  std::function<void()> onToggleMaximize;
  // Where the pane's popovers float (the window's top overlay); none once the page has gone.
  WsOverlayFn overlay;
  // The pane's own width as it is placed, for what its header shows.
  std::shared_ptr<ui::Observable<int>> width;
};

// The card of a pane: the `header` bar (36 pixels, inset 6, a hairline under it) over the `body`.
struct WsPaneFrame {
  WsPaneContext paneContext;
  Gtk::Widget* header = nullptr;
  Gtk::Widget* body = nullptr;
  Gtk::Widget* build(const ui::BuildContext& ctx) const;
};

// A pane header's icon button: a 26 px box with a 15 px glyph, drawn pressed while `active`;
// without an action it is dimmed and a click does nothing (its tooltip still shows).
struct WsHeaderButton {
  std::string icon;
  std::string tooltip;
  std::function<void()> onTap;  // none: disabled
  bool active = false;
  Gtk::Widget* build() const;
};

// The link group button: the group's dot, opening the link menu (aligned to its right edge); a
// pick closes the menu and then tells `onChanged`, also for the current group. The built button
// owns its popover controller for its life.
struct WsLinkButton {
  WsLink link = WsLink::none;
  std::function<void(WsLink)> onChanged;
  std::string paneId;  // names the button "ws-link:<paneId>"
  WsOverlayFn overlay;
  Gtk::Widget* build() const;
};

// The pane menu button: "More", drawn pressed while its menu is open; the entries are asked for
// each time the menu opens, given the callback that closes it. The built button owns its popover
// controller for its life.
using WsMenuItems = std::function<std::vector<std::optional<WsMenuItem>>(std::function<void()>)>;
struct WsPaneMenuButton {
  WsMenuItems items;
  std::string name;  // the button's widget name
  WsOverlayFn overlay;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
