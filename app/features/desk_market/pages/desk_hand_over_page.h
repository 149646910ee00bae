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
class DeskHandOverPage : public ui::Page {
 public:
  DeskHandOverPage(std::string title, std::function<std::unique_ptr<Desk>()> make)
      : holding_(std::move(title)), make_(std::move(make)) {}
  // The holding page's look: the title and a way back.
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return holding_.buildPhone(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    if (!desk_) desk_ = make_();
    return desk_->build(ctx);
  }
  Desk* desk() const { return desk_.get(); }

 private:
  HoldingPage holding_;
  std::function<std::unique_ptr<Desk>()> make_;
  std::unique_ptr<Desk> desk_;
};

}  // namespace veltaro
