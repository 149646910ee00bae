#include "app/features/auth/pages/splash_page.h"

#include "app/core/bootstrap/first_frame_hold.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/features/auth/widgets/add_email_sheet.h"
#include "app/features/auth/widgets/auth_navigation_util.h"

namespace veltaro {

namespace {

// The window shows once the page routed to is built: on the next turn of the loop, whether or
// not this page is still there.
void releaseFirstFrameAfterRouting() {
  postToMainLoop([] { releaseFirstFrame(); });
}

}  // namespace

Gtk::Widget* SplashPage::buildPhone(ui::BuildContext&) {
  auto* root =
      ui::card(nullptr, {.radius = 0, .color = AppColors::background(), .padding = Insets::all(0)});
  root->set_hexpand(true);
  root->set_vexpand(true);
  return ui::named(root, "app-splash-root");
}

void SplashPage::start(ui::BuildContext& ctx) {
  ProviderContainer* container = &ctx.container();
  ui::PageHost* host = this->host();
  userListener_ = container->listen(userProvider, [this, host](const UserState& changed) {
    // Acted on after the current turn: going elsewhere replaces this page.
    postToMainLoop(lifetime(), [this, host, state = changed] { onUserState(host, state); });
  });
  // After the first build, on a later turn of the loop.
  postToMainLoop(lifetime(), [container] { container->notifier(userProvider).fetchCurrentUser(); });
}

void SplashPage::onUserState(ui::PageHost* host, const UserState& state) {
  if (state.isLoading) {
    AppLogger::i("User state is loading");
    return;
  }
  if (state.user) {
    AppLogger::i("User state is loaded: " + state.user->toString());
    const bool promptDue = AddEmailPromptGate::shouldPrompt(state.user);
    if (!mounted()) return;
    HomePageRoute{}.go();
    releaseFirstFrameAfterRouting();
    if (promptDue && host != nullptr) {
      // The splash page is replaced by home at once; the sheet opens over home.
      runAfter(*host, std::chrono::milliseconds(400), [host] {
        if (router().location().rfind(std::string(HomePageRoute::kPath), 0) == 0) {
          showAddEmailSheet(*host);
        }
      });
    }
    if (host != nullptr) {
      runAfter(*host, std::chrono::milliseconds(300),
               [] { AppLinkNavigator::instance().processPending(); });
    }
    return;
  }
  AppLogger::i("User state is not authenticated");
  if (!mounted()) return;
  LoginRoute{}.go();
  releaseFirstFrameAfterRouting();
}

}  // namespace veltaro
