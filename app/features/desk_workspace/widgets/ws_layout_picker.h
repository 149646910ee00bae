#pragma once

// The workspace's layouts drawn and picked: `WsLayoutGlyph`, a layout's panes as rounded cells,
// and `WsLayoutPicker`, the seven layouts as tiles of glyph and name, the current one marked.

#include <functional>

#include "app/core/theme/color.h"
#include "app/features/desk_workspace/models/workspace_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct WsLayoutGlyph {
  WsLayout layout = WsLayout::grid4;
  double width = 18;
  double height = 14;
  double gap = 1.6;
  double radius = 1.6;
  Color color;
  Gtk::Widget* build() const;
};

// Tiles 76 by 74 pixels in layout order, four in the first row and three in the second; a click
// calls `onPick` with the layout.
struct WsLayoutPicker {
  WsLayout layout = WsLayout::grid4;
  std::function<void(WsLayout)> onPick;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
