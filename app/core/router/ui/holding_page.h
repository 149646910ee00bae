#pragma once

#include <string>

#include "app/core/ui/page.h"

namespace veltaro {

// The plain page a route shows until its screen is written: the route's title, and a way back
// when there is a page below.
class HoldingPage : public ui::Page {
 public:
  explicit HoldingPage(std::string title) : title_(std::move(title)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

}  // namespace veltaro
