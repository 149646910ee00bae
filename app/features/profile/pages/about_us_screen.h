#pragma once

#include "app/core/ui/page.h"

namespace veltaro {

// The page of "/about-us": the product's name and version, the about text and the ways to
// reach the maker, all from the app configuration.
class AboutUsScreen : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
};

}  // namespace veltaro
