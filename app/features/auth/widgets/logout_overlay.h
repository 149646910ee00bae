// Signing out from a screen: ask, cover the app with "Signing out…", run the sign-out steps and
// start over at the splash page.
#pragma once

#include <functional>
#include <memory>

#include "app/core/ui/overlay_layer.h"

namespace veltaro {

namespace ui {
class PageHost;
}

// The cover shown while signing out: it takes every input and refuses back navigation.
class LogoutOverlay {
 public:
  static LogoutOverlay show(ui::PageHost& host);
  // Removes the cover; later calls do nothing.
  void hide();
  bool removed() const { return *removed_; }

 private:
  ui::ModalRef entry_;
  std::shared_ptr<bool> removed_ = std::make_shared<bool>(false);
};

// The whole flow. `confirm` false skips the question. `done` runs when it is over (a failure is
// shown to the user, not passed on).
void confirmAndLogout(ui::PageHost& host, bool confirm = true, std::function<void()> done = {});

}  // namespace veltaro
