#pragma once

// The desktop portfolio's inspector of one stock: its price, the position worked out from the
// transactions, the transactions themselves and the actions on it.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

class DeskPv3Actions;

struct DeskPv3HoldingDetail {
  std::string symbol;
  std::shared_ptr<DeskPv3Actions> actions;
  std::function<void()> onClose;  // given in the dialog only
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
