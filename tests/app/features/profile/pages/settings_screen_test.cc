/*
 * Checks the settings page at phone width: its theme choice, sign-in methods, portfolio style pill
 * and account deletion. An AuthTestEnv supplies the account side, and the tests act through taps
 * or directly on repositories and notifiers, then compare the screen with the provider state.
 */
#include <gtest/gtest.h>

#include "app/core/notifiers/theme_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/profile/pages/settings_screen.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

TEST(SettingsScreenTest, ThemeAndSignInMethodsOfAnEmailAccount) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  // Nobody signed in: no sign-in methods, but the deletion entry.
  EXPECT_TRUE(t.hasText("PREFERENCES"));
  EXPECT_FALSE(t.hasText("Sign-in method"));
  EXPECT_FALSE(t.hasText("Change password"));
  EXPECT_TRUE(t.hasText("Delete account"));
  EXPECT_TRUE(t.hasText("New"));  // portfolio style pill

  // The account is really created in the test environment, because a user set on userProvider
  // alone brings no sign-in methods to the page. The notifier still has to be given the new user
  // by hand.
  auto repo = t.container().read(authRepositoryProvider);
  auto user = awaitOutcome<UserModel>([&](auto done) {
    repo->createUserWithEmailAndPassword("asha@example.com", "Asha Rai", "secret-pass-1", done);
  });
  ASSERT_TRUE(user.ok());
  t.container().notifier(userProvider).setUser(user.value());
  t.pump();
  EXPECT_TRUE(t.hasText("Sign-in method"));
  EXPECT_TRUE(t.hasText("Email"));
  EXPECT_TRUE(t.hasText("Change password"));

  ASSERT_TRUE(t.tap("Theme"));
  t.pump();
  ASSERT_TRUE(t.hasText("Choose theme"));
  ASSERT_TRUE(t.tap("Dark"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Choose theme"); }));
  EXPECT_EQ(t.container().read(themeProvider), ThemeMode::dark);
  // Meaningful only after the chooser has closed, since the chooser has a "Dark" entry of its own.
  EXPECT_TRUE(t.hasText("Dark"));
  t.screenshot("settings-light-400");
}

TEST(SettingsScreenTest, PortfolioStylePillFadesToTheNewStyle) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 400, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  ASSERT_TRUE(t.hasText("New"));
  t.container().notifier(portfolioStyleProvider).set(PortfolioStyle::classic);
  // Just one pump: waiting longer could let the fade finish, and the old value would be gone
  // before the check.
  t.pump();
  // Both values show while one fades into the other, then only the new one.
  EXPECT_TRUE(t.hasText("New"));
  EXPECT_TRUE(t.hasText("Classic"));
  t.screenshot("settings-style-pill-fading-dark-400");
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("New"); }));
  EXPECT_TRUE(t.hasText("Classic"));
}

TEST(SettingsScreenTest, DeletionRequestWithoutAUserShowsTheReason) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 400, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  ASSERT_TRUE(t.tap("Delete account"));
  t.pump();
  ASSERT_TRUE(t.hasText("I understand this will permanently delete my account and saved data."));
  // The last widget of that name is the newest one on screen (sheet, then dialog).
  auto newest = [&t](const std::string& name) {
    auto all = t.findAll([name](Gtk::Widget* w) { return w->get_name() == name; });
    return all.empty() ? nullptr : all.back();
  };
  // Not acknowledged: the sheet's button is disabled.
  ASSERT_NE(newest("Delete account"), nullptr);
  EXPECT_FALSE(newest("Delete account")->is_sensitive());
  ASSERT_TRUE(t.tap("acknowledge"));
  t.pump();
  ASSERT_TRUE(newest("Delete account")->is_sensitive());
  // Clicked by widget, because the page's entry, the sheet's button and later the dialog's button
  // all carry this name.
  t.click(newest("Delete account"));
  t.pump();
  ASSERT_TRUE(t.hasText("Delete account?"));
  t.click(newest("Delete account"));
  // With nobody signed in the request fails only after the last confirmation, so the reason has to
  // be waited for.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("deletion-error") != nullptr; }, 10000));
  // The sheet stays open with the acknowledgement kept.
  EXPECT_TRUE(t.hasText("I understand this will permanently delete my account and saved data."));
  t.screenshot("settings-deletion-error-dark-400");
}

}  // namespace
}  // namespace veltaro
