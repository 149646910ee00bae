#pragma once

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The "Analysis" tab: what is worth doing, what could hurt, the sector split, what moves the
// portfolio and what it costs, in words.
Gtk::Widget* pv3HealthTab(ui::BuildContext& ctx,
                          std::function<void(const std::string&)> onOpenSymbol);

}  // namespace veltaro
