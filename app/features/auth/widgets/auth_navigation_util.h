// What follows an interactive sign-in or sign-up, and the delayed offer of the add-e-mail sheet.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "app/core/models/user_model.h"
#include "app/features/auth/notifiers/auth_state.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class PageHost;
}

struct AuthNavigationUtil {
  // Authenticated: go home, greet the user (worded for a new or a returning user), then run
  // `onAuthenticated`. Error: the error dialog titled "Error" with the message. Other states:
  // nothing.
  static void onLoginSuccess(ui::PageHost& host, const AuthState& state, bool isNewUser,
                             const std::optional<UserModel>& user,
                             std::function<void()> onAuthenticated = {});
};

// Runs `fn` once after `delay`, unless `owner` is destroyed first.
void runAfter(Gtk::Widget& owner, std::chrono::milliseconds delay, std::function<void()> fn);

// When the add-e-mail gate says so for the user held by `userProvider`: opens the add-e-mail
// sheet 400 ms later over `host`, if the app still shows the home screen then.
void maybePromptForEmail(ui::PageHost& host);

}  // namespace veltaro
