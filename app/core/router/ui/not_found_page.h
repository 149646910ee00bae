#pragma once

#include "app/core/ui/page.h"

namespace veltaro {

// The page of a location that cannot be opened; "Go to Home" goes to /home.
class NotFoundPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
};

}  // namespace veltaro
