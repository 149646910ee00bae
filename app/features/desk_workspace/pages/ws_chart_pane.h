#pragma once

// A chart pane of the workspace: a stock or index as candles or a line, its symbol picker, price
// and change, timeframe, style, link group and menu in the header. Each part follows its own view
// data: a push changes the figures and the bars in place, and only a change of the pane's record
// (symbol, timeframe, style, link) builds the parts that show it. Live prices fold into the last
// bar while the market is open.

#include <memory>
#include <string>

#include "app/features/desk_workspace/widgets/ws_pane_frame.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// What the page keeps of a chart pane while the pane is in the book, so that the pane built again
// (a new build of the page) goes on where it stood: its live ticks, its body's size and its chart's
// window and selection.
struct WsChartPaneKept;
std::shared_ptr<WsChartPaneKept> wsChartPaneKept();

// The pane reads its record from the store by `paneContext.paneId`, as it changes.
struct WsChartPane {
  WsPaneContext paneContext;
  std::shared_ptr<WsChartPaneKept> kept;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
