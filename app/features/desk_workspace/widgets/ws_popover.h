#pragma once

// The workspace's small floating panels (the layout picker, the tab menu, the pickers, the link
// and pane menus): a panel in the window's top overlay next to its anchor, below it or above it
// as the room allows, kept 8 pixels inside the window, closed by Escape or a press outside both
// the panel and its anchor. A press on the anchor reaches the anchor, whose own click can toggle
// the panel or open it at another point.

#include <functional>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "app/core/ui/overlay_layer.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Whether a popover is open, and at which point of its anchor (none: under the whole anchor).
// Its owner opens and closes it; the popover only listens.
class WsPopoverController {
 public:
  bool isOpen() const { return open_; }
  const std::optional<WsPoint>& at() const { return at_; }
  // Tells the listeners also when already open (a second right click moves the menu).
  void open(std::optional<WsPoint> at = {});
  void close();
  void toggle();
  sigc::signal<void()>& changed() { return changed_; }

 private:
  bool open_ = false;
  std::optional<WsPoint> at_;
  sigc::signal<void()> changed_;
};

struct WsPopoverOptions {
  double width = 300;
  double maxHeight = 460;
  bool alignRight = false;
  // Told when the floating part opens or closes (an anchor drawn pressed while open).
  std::function<void(bool open)> onOpenChanged;
};

// The anchor `child`, shown in place, whose floating part `builder` builds each time it opens
// in `overlay` (the window's top overlay; asked when it opens).
Gtk::Widget* wsPopover(std::shared_ptr<WsPopoverController> controller, Gtk::Widget* child,
                       std::function<Gtk::Widget*()> builder, WsPopoverOptions options,
                       std::function<ui::OverlayLayer*()> overlay);

}  // namespace veltaro
