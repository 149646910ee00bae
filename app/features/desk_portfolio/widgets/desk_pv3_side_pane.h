#pragma once

// The desktop portfolio's left pane: the portfolios (switch, create, edit), the holdings
// filter and sort while the holdings view of a non-empty portfolio is open, and the tools.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"

namespace veltaro {

class DeskPv3Actions;

struct DeskPv3SidePane {
  std::shared_ptr<DeskPv3Actions> actions;
  bool showHoldingControls = false;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
