/*
 * Handles the result of an interactive sign-in: success leads to the home screen and a greeting,
 * an error to a dialog. What has to wait goes through runAfter(), which ties the delayed call to a
 * widget's lifetime; this is why its callbacks can hold the host as a plain pointer.
 */
#include "app/features/auth/widgets/auth_navigation_util.h"

#include <sigc++/adaptors/track_obj.h>
#include <sigc++/functors/slot.h>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/utils/welcome_message.h"
#include "app/features/auth/widgets/add_email_sheet.h"

namespace veltaro {

void runAfter(Gtk::Widget& owner, std::chrono::milliseconds delay, std::function<void()> fn) {
  // The slot goes empty when `owner` is destroyed: nothing runs then.
  auto slot = std::make_shared<sigc::slot<void>>(sigc::track_obj([fn] { fn(); }, owner));
  // The timer is not cancelled when `owner` goes; it still fires and finds the slot empty.
  TimerSource::app()->startTimer(delay, [slot] {
    if (!slot->empty()) (*slot)();
  });
}

void AuthNavigationUtil::onLoginSuccess(ui::PageHost& host, const AuthState& state, bool isNewUser,
                                        const std::optional<UserModel>& user,
                                        std::function<void()> onAuthenticated) {
  if (state.isAuthenticated()) {
    HomePageRoute{}.go();
    // Built now, because `user` is a reference that may be gone when the delayed call runs.
    const std::string welcome = welcomeMessage(isNewUser, user);
    ui::PageHost* h = &host;
    // A zero delay moves the greeting to a later turn of the main loop, after go() has returned.
    runAfter(host, std::chrono::milliseconds(0),
             [h, welcome] { SnackBarExtension::showSuccessSnackBar(MessageAnchor(h), welcome); });
    if (onAuthenticated) onAuthenticated();
  } else if (state.isError()) {
    AppDialogs::showError(&host, state.message(), "Error");
  }
}

void maybePromptForEmail(ui::PageHost& host) {
  ProviderContainer* container = host.container();
  if (container == nullptr) return;
  // The gate is asked once, before the delay; afterwards only the location is checked.
  if (!AddEmailPromptGate::shouldPrompt(container->read(userProvider).user)) return;
  ui::PageHost* h = &host;
  runAfter(host, std::chrono::milliseconds(400), [h] {
    // The page that asked has been replaced by home; the sheet opens over home while it shows.
    if (router().location().rfind(std::string(HomePageRoute::kPath), 0) != 0) return;
    // Any location that begins with the home path gets this far, not just an exact match.
    showAddEmailSheet(*h);
  });
}

}  // namespace veltaro
