// A page whose one button ("open") runs a function with the page's build context: for tests of
// what a screen opens from its context (pickers, dialogs, sheets).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"

namespace veltaro::test {

class OpenerPage : public ui::Page {
 public:
  explicit OpenerPage(std::function<void(ui::BuildContext&)> open) : open_(std::move(open)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    ctx_.emplace(ctx);
    return ui::tap(ui::text("Open"), [this] { open_(*ctx_); }, {.name = "open"});
  }

 private:
  std::function<void(ui::BuildContext&)> open_;
  std::optional<ui::BuildContext> ctx_;
};

}  // namespace veltaro::test
