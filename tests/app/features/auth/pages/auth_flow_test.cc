/*
 * Walks a user through the sign-in page and the router as a whole: sign up, sign out, a failed and
 * a good sign-in, and a provider that is refused. Each test runs at phone and desktop width, light
 * and dark. Taps and typed text go in through the tester, the router's location tells where the
 * app went, and the user provider and auth service tell who is signed in. The account made at
 * sign-up lives in the test environment, so the later sign-in depends on the steps before it.
 */
#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/pages/auth_page.h"
#include "app/features/auth/widgets/logout_overlay.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Layout {
  int width;
  bool dark;
  const char* name;
};

class AuthFlowTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    tester = std::make_unique<test::UiTester>(
        test::UiTester::Options{.width = GetParam().width, .height = 880, .dark = GetParam().dark});
    container = std::make_unique<ProviderContainer>(env.overrides());
    host = Gtk::make_managed<ui::PageHost>(container.get());
    tester->mount(host);
    AppSnackBar::clearQueue();
    // The welcome bar must still be up when a slow (sanitised, loaded) machine gets to look.
    savedSnackTheme = AppSnackBar::theme;
    AppSnackBar::theme.displayMs = 120000;
    if (!router().started()) router().start();
    sync = std::make_unique<RouterPageSync>(router(), *host, routePageTable());
  }
  // Mirrors the set-up backwards: the sync lets go of the host before the host shuts down, and the
  // host is done with the container before that is destroyed.
  void TearDown() override {
    sync.reset();
    host->shutdown();
    container.reset();
    AppSnackBar::clearQueue();
    // The snack bar theme is static, so the long display time would otherwise leak into later
    // tests of the same process.
    AppSnackBar::theme = savedSnackTheme;
    tester.reset();
  }

  // Waits for the location alone; the page's text may come later, so follow it with shows() before
  // touching the page.
  bool at(const std::string& path) {
    return tester->pumpUntil([&] { return router().location() == path; }, 20000);
  }
  bool shows(const std::string& text) {
    return tester->pumpUntil([&] { return tester->hasText(text); }, 20000);
  }
  // The layout's name keeps the four runs apart, as in "auth-login-phoneDark".
  std::string shot(const std::string& what) {
    return tester->screenshot(std::string("auth-") + what + "-" + GetParam().name);
  }

  test::AuthTestEnv env;
  std::unique_ptr<test::UiTester> tester;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<RouterPageSync> sync;
  AppSnackBarTheme savedSnackTheme;
};

TEST_P(AuthFlowTest, SignUpSignOutSignIn) {
  router().go("/splash");
  ASSERT_TRUE(at("/login"));
  ASSERT_TRUE(shows("Welcome Back"));
  shot("login");

  // Sign up, after the form refused an empty submit.
  ASSERT_TRUE(tester->tap("auth-mode-Sign Up"));
  ASSERT_TRUE(shows("Create Account"));
  ASSERT_TRUE(tester->tap("auth-submit"));
  EXPECT_TRUE(shows("Please enter your full name"));
  EXPECT_TRUE(tester->hasText("Please enter your email"));
  ASSERT_TRUE(tester->enter("Full Name", "Asha Rai"));
  ASSERT_TRUE(tester->enter("Email", "asha@example.com"));
  ASSERT_TRUE(tester->enter("Password", "secret-12"));
  // Differs from the password in the last character only, and the other fields are valid by now,
  // so the mismatch is the one thing left to refuse.
  ASSERT_TRUE(tester->enter("Confirm Password", "secret-13"));
  ASSERT_TRUE(tester->tap("auth-submit"));
  EXPECT_TRUE(shows("Passwords do not match"));
  shot("signup-invalid");
  ASSERT_TRUE(tester->enter("Confirm Password", "secret-12"));
  ASSERT_TRUE(tester->tap("auth-submit"));
  ASSERT_TRUE(at("/home"));
  // The greeting uses the first word of the full name: "Asha Rai" becomes "Asha".
  EXPECT_TRUE(shows("Welcome to Veltaro, Asha! \U0001F389"));
  AppSnackBar::clearQueue();
  ASSERT_TRUE(container->read(userProvider).user.has_value());

  // Sign out: "Stay" changes nothing; "Sign out" ends on the sign-in page.
  confirmAndLogout(*host);
  ASSERT_TRUE(shows("Sign out?"));
  shot("signout-confirm");
  ASSERT_TRUE(tester->tap("logout-stay"));
  // Staying gives no change to wait for, so the loop is run once to let a wrong navigation show
  // itself.
  tester->pump();
  EXPECT_EQ(router().location(), "/home");
  confirmAndLogout(*host);
  ASSERT_TRUE(shows("Sign out?"));
  ASSERT_TRUE(tester->tap("logout-confirm"));
  ASSERT_TRUE(at("/login"));
  // Signing out has to clear both the app's own user state and the session in the auth service.
  EXPECT_FALSE(container->read(userProvider).user.has_value());
  EXPECT_FALSE(env.cloud.services.auth->currentUser().has_value());

  // A wrong password is shown in the error dialog; the right one signs in.
  ASSERT_TRUE(shows("Welcome Back"));
  ASSERT_TRUE(tester->enter("Email", "asha@example.com"));
  ASSERT_TRUE(tester->enter("Password", "wrong-pass"));
  ASSERT_TRUE(tester->tap("auth-submit"));
  ASSERT_TRUE(shows("The email or password is incorrect."));
  shot("login-error");
  // The dialog is closed before the form is used again. The email is still in its field, so only
  // the password is entered anew.
  ASSERT_TRUE(tester->tap("OK"));
  ASSERT_TRUE(tester->enter("Password", "secret-12"));
  ASSERT_TRUE(tester->tap("auth-submit"));
  ASSERT_TRUE(at("/home"));
  EXPECT_TRUE(shows("Welcome back, Asha! \U0001F44B"));
}

TEST_P(AuthFlowTest, GoogleIsNotAvailableOnTheEmbeddedAccounts) {
  router().go("/splash");
  ASSERT_TRUE(at("/login"));
  ASSERT_TRUE(shows("Welcome Back"));
  if (GetParam().width < 960) {
    // The phone's button grows with the phone's scale (above 1 in this window).
    tester->settle();
    Gtk::Widget* google = tester->find("social-google");
    ASSERT_NE(google, nullptr);
    // Without a factor above 1, an unscaled button of 40 would pass the height check below as
    // well.
    ASSERT_GT(ScreenScale::factor(), 1.0);
    EXPECT_EQ(google->get_allocated_height(), scaledPx(40));
  }
  ASSERT_TRUE(tester->tap(GetParam().width >= 960 ? "desk-google" : "social-google"));
  ASSERT_TRUE(shows("This sign-in method is not available right now. Please try another option."));
  EXPECT_EQ(router().location(), "/login");
}

// Two widths, one on each side of the 960 that the tests branch on, each in both themes. The name
// also becomes the test's suffix, so it must stay unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Layouts, AuthFlowTest,
                         ::testing::Values(Layout{400, false, "phoneLight"},
                                           Layout{400, true, "phoneDark"},
                                           Layout{1280, false, "desktopLight"},
                                           Layout{1280, true, "desktopDark"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltaro
