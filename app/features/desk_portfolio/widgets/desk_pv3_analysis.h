#pragma once

// The desktop portfolio's "Analysis" view: what is worth doing, how concentrated the
// portfolio is, how bumpy it is, what it cost and the profit by stock.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

struct DeskPv3AnalysisView {
  std::function<void(const std::string&)> onOpenHolding;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
