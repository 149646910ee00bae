#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/router/router.h"

namespace veltaro {

// The app's redirect rule, first match wins:
// 1. a query with `mode` and a non-empty `oobCode` goes to the account-action page with that
//    mode and code (signed in or not), unless it is that page's own location with `oob-code`;
// 2. signed out, every path but /splash, /login, /signup and /auth/action goes to /splash.
// `isSignedIn` is asked only for the guarded paths; when it throws, the navigation fails.
RedirectRule appRedirectRule(std::function<bool()> isSignedIn);

// The configuration of the app's router: every typed route, /splash first, the redirect rule
// over `isSignedIn`, at most 5 redirects.
Router::Config appRouterConfig(std::function<bool()> isSignedIn);

}  // namespace veltaro
