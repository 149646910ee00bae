#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"

namespace veltaro::test {

// A page whose one button, named "open", runs `open` with the page's context: the opener of a
// sheet, dialog or picker under test.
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
