/*
 * Opens the password-reset link route in a real page host and checks where the user ends up, in
 * light and dark. The fixture ties the shared router to a fresh host and provider container, so a
 * route's go() call changes the page that the tester then searches, types into and taps. One test
 * takes a working code from the test environment and sets a new password; the other two open a
 * broken code and ask for a new link, at phone width and at desktop width.
 */
#include <gtest/gtest.h>

#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class AuthActionPageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    tester = std::make_unique<test::UiTester>(
        test::UiTester::Options{.width = 400, .height = 860, .dark = GetParam()});
    container = std::make_unique<ProviderContainer>(env.overrides());
    host = Gtk::make_managed<ui::PageHost>(container.get());
    tester->mount(host);
    AppSnackBar::clearQueue();
    // The router outlives a single test, so it is started only once per process. Its last location
    // carries over, which is why the tests navigate before they look at a page.
    if (!router().started()) router().start();
    sync = std::make_unique<RouterPageSync>(router(), *host, routePageTable());
  }
  // The order matters: the sync holds references to the router and the host, so it goes first. The
  // host is shut down while its container still exists, and the tester that it is mounted in goes
  // last.
  void TearDown() override {
    sync.reset();
    host->shutdown();
    container.reset();
    tester.reset();
  }
  bool shows(const std::string& text) {
    return tester->pumpUntil([&] { return tester->hasText(text); }, 20000);
  }
  std::string theme() const { return GetParam() ? "dark" : "light"; }

  // Declared first and so destroyed last: the container is built from its overrides.
  test::AuthTestEnv env;
  std::unique_ptr<test::UiTester> tester;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<RouterPageSync> sync;
};

TEST_P(AuthActionPageTest, ResetLinkSetsANewPasswordAndGoesHome) {
  // The start-up check has finished before the account is made.
  router().go("/splash");
  ASSERT_TRUE(tester->pumpUntil([] { return router().location() == "/login"; }, 20000));
  auto repo = container->read(authRepositoryProvider);
  ASSERT_TRUE(test::awaitOutcome<UserModel>([&](auto done) {
                repo->createUserWithEmailAndPassword("mina@example.com", "Mina", "secret-12", done);
              }).ok());
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) { repo->signOut(done); }).ok());
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) {
                repo->sendPasswordResetEmail("mina@example.com", done);
              }).ok());
  const auto code = env.lastCode("resetPassword");
  ASSERT_TRUE(code.has_value());

  AuthActionRoute{.mode = "resetPassword", .oobCode = *code}.go();
  ASSERT_TRUE(shows("Choose a new password for mina@example.com."));
  // "short12" has 7 characters, one under the limit of 8. Both fields get the same text, so the
  // length is what the form refuses, not a mismatch.
  ASSERT_TRUE(tester->enter("New password", "short12"));
  ASSERT_TRUE(tester->enter("Confirm password", "short12"));
  ASSERT_TRUE(tester->tap("action-update-password"));
  EXPECT_TRUE(shows("Password must be at least 8 characters"));
  tester->screenshot("auth-action-reset-" + theme());
  // Enter in the new password moves to its confirmation, and Enter there submits.
  ASSERT_TRUE(tester->enter("New password", "longer-pass"));
  // A key press names no widget, so the focus has to be in the right field first.
  tester->find("action-new-password")->grab_focus();
  tester->key(GDK_KEY_Return);
  Gtk::Widget* confirmEntry = tester->find("action-confirm-password");
  ASSERT_NE(confirmEntry, nullptr);
  EXPECT_TRUE(confirmEntry->has_focus());
  ASSERT_TRUE(tester->enter("Confirm password", "longer-pass"));
  confirmEntry->grab_focus();
  tester->key(GDK_KEY_Return);
  EXPECT_TRUE(tester->pumpUntil([] { return router().location() == "/home"; }, 20000));
}

TEST_P(AuthActionPageTest, BrokenResetLinkOffersTheForgotPasswordSheet) {
  AuthActionRoute{.mode = "resetPassword", .oobCode = "broken"}.go();
  ASSERT_TRUE(shows("This link is no longer valid. Please request a new one."));
  EXPECT_TRUE(tester->hasText("Something went wrong"));
  tester->screenshot("auth-action-error-" + theme());
  ASSERT_TRUE(tester->tap("action-new-link"));
  ASSERT_TRUE(shows("Reset Password"));
  EXPECT_EQ(router().location(), "/login");
  tester->screenshot("auth-forgot-sheet-" + theme());
  // Nothing was typed in the sheet, so sending stops at the empty address.
  ASSERT_TRUE(tester->tap("forgot-send"));
  EXPECT_TRUE(shows("Please enter your email"));
}

TEST_P(AuthActionPageTest, BrokenResetLinkOpensTheDesktopResetPanelAtDesktopWidth) {
  // Resized before the route opens, so that tapping for a new link happens in the desktop layout.
  tester->resize(1280, 860);
  auto repo = container->read(authRepositoryProvider);
  ASSERT_TRUE(test::awaitOutcome<UserModel>([&](auto done) {
                repo->createUserWithEmailAndPassword("mina@example.com", "Mina", "secret-12", done);
              }).ok());
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) { repo->signOut(done); }).ok());

  AuthActionRoute{.mode = "resetPassword", .oobCode = "broken"}.go();
  ASSERT_TRUE(shows("This link is no longer valid. Please request a new one."));
  ASSERT_TRUE(tester->tap("action-new-link"));
  // The sign-in view's own panel, not the phone sheet over it.
  ASSERT_TRUE(tester->pumpUntil([&] { return tester->find("desk-send-reset") != nullptr; }));
  EXPECT_EQ(router().location(), "/login");
  // No modal on the overlay and no phone send button: together they show that the panel is part of
  // the page itself.
  EXPECT_FALSE(host->overlay().hasModal());
  EXPECT_EQ(tester->find("forgot-send"), nullptr);

  ASSERT_TRUE(tester->enter("desk-reset-email", "mina@example.com"));
  ASSERT_TRUE(tester->tap("desk-send-reset"));
  ASSERT_TRUE(shows("Reset link sent. Check your email."));
  // One bar, and the card is back on the sign-in panel.
  EXPECT_TRUE(tester->pumpUntil([&] { return tester->find("desk-forgot") != nullptr; }));
  EXPECT_FALSE(tester->hasText("Password reset link sent. Please check your email."));
  EXPECT_EQ(AppSnackBar::currentMessage(), "Reset link sent. Check your email.");
}

// The generator turns false into "light" and true into "dark", the same words that theme() puts in
// the screenshot names.
INSTANTIATE_TEST_SUITE_P(Themes, AuthActionPageTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace veltaro
