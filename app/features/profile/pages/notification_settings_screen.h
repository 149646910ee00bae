#pragma once

#include "app/core/ui/page.h"

namespace veltaro {

// The page of "/notification-settings": topics are chosen in the mobile app, so the phone
// layout says so.
class NotificationSettingsScreen : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
};

}  // namespace veltaro
