#pragma once

#include "app/core/ui/consumer.h"

namespace veltaro {

// The home page's "new version" banner; takes no room while there is nothing to say.
Gtk::Widget* appUpdateBanner(const ui::BuildContext& ctx);

}  // namespace veltaro
