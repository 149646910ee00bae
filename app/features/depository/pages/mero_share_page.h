#pragma once

#include "app/core/ui/page.h"

namespace veltaro {

// The depository's MeroShare site. This desktop build has no embedded browser, so the page
// opens the site in the system browser.
class MeroSharePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  void open();
};

}  // namespace veltaro
