#pragma once

// The operator console ("/admin"): its sections of tiles, each tile pushing its operator page
// on top, so every page's back arrow returns here. The router's gate has already confirmed the
// administrator claim before this page is built. One layout on every window.

#include "app/core/ui/page.h"

namespace veltaro {

class AdminDashboardPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
};

}  // namespace veltaro
