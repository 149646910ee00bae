#pragma once

#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/analytics_service.h"
#include "app/core/state/provider.h"
#include "app/core/ui/page.h"

namespace veltaro {

namespace ui {
class PageHost;
}

// The first location: loads the signed-in user's account and goes home, or to the sign-in page
// when there is none. It shows only the background.
class SplashPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

 private:
  void onUserState(ui::PageHost* host, const UserState& state);
  ProviderSubscription userListener_;
};

}  // namespace veltaro
