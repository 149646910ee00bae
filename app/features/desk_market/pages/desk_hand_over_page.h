#pragma once

// A route's page whose desktop layout is a desk page while its phone layout still holds its
// place (the route's title and a way back).

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/core/router/ui/holding_page.h"

namespace veltaro {

template <typename Desk>
class DeskHandOverPage : public HoldingPage {
 public:
  DeskHandOverPage(std::string title, std::function<std::unique_ptr<Desk>()> make)
      : HoldingPage(std::move(title)), make_(std::move(make)) {}
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    if (!desk_) desk_ = make_();
    return desk_->build(ctx);
  }
  Desk* desk() const { return desk_.get(); }

 private:
  std::function<std::unique_ptr<Desk>()> make_;
  std::unique_ptr<Desk> desk_;
};

}  // namespace veltaro
