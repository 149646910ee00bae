#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/pages/auth_page.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The sign-in page at desktop width, over the embedded accounts.
class DeskAuthViewTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    tester = std::make_unique<test::UiTester>(
        test::UiTester::Options{.width = 1280, .height = 880, .dark = GetParam()});
    AppSnackBar::clearQueue();
    tester->mountPage(std::make_unique<AuthPage>(AuthMode::login), env.overrides());
  }
  void TearDown() override {
    AppSnackBar::clearQueue();
    tester.reset();
  }

  Gtk::Entry* entry(const std::string& name) {
    return dynamic_cast<Gtk::Entry*>(tester->find(name));
  }
  bool shows(const std::string& text) {
    return tester->pumpUntil([&] { return tester->hasText(text); });
  }
  // Enter in the named field.
  void enterKey(const std::string& name) {
    entry(name)->activate();
    tester->pump();
  }

  test::AuthTestEnv env;
  std::unique_ptr<test::UiTester> tester;
};

TEST_P(DeskAuthViewTest, MessagesShowOnSubmitAndThenFollowTheirField) {
  ASSERT_TRUE(shows("Welcome Back"));
  // Typing alone shows nothing yet.
  ASSERT_TRUE(tester->enter("desk-email", "asha@"));
  EXPECT_FALSE(tester->hasText("Please enter a valid email"));

  // Enter in the password field submits in login mode.
  enterKey("desk-password");
  EXPECT_TRUE(tester->hasText("Please enter a valid email"));
  EXPECT_TRUE(tester->hasText("Please enter your password"));
  tester->screenshot(std::string("desk-auth-invalid-") + (GetParam() ? "dark" : "light"));

  // A shown message follows each edit of its own field until the text is valid.
  ASSERT_TRUE(tester->enter("desk-email", "asha@example.com"));
  EXPECT_FALSE(tester->hasText("Please enter a valid email"));
  EXPECT_TRUE(tester->hasText("Please enter your password"));
  ASSERT_TRUE(tester->enter("desk-password", "abc"));
  EXPECT_TRUE(tester->hasText("Password must be at least 6 characters"));
  ASSERT_TRUE(tester->enter("desk-password", "abcdef"));
  EXPECT_FALSE(tester->hasText("Password must be at least 6 characters"));
}

TEST_P(DeskAuthViewTest, EnterMovesOnInSignUpAndTheEyeShowsTheText) {
  ASSERT_TRUE(tester->tap("auth-mode-Sign Up"));
  ASSERT_TRUE(shows("Create Account"));
  ASSERT_NE(entry("desk-confirm"), nullptr);

  // Enter in the password field moves to the confirmation; there it submits.
  enterKey("desk-password");
  EXPECT_TRUE(tester->pumpUntil([&] { return entry("desk-confirm")->is_focus(); }));
  EXPECT_FALSE(tester->hasText("Please enter your full name"));
  enterKey("desk-confirm");
  EXPECT_TRUE(tester->hasText("Please enter your full name"));
  EXPECT_TRUE(tester->hasText("Please confirm your password"));

  Gtk::Widget* eye = tester->find("desk-password-eye");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->get_tooltip_text(), "Show");
  EXPECT_FALSE(entry("desk-password")->get_visibility());
  ASSERT_TRUE(tester->tap("desk-password-eye"));
  EXPECT_EQ(eye->get_tooltip_text(), "Hide");
  EXPECT_TRUE(entry("desk-password")->get_visibility());
}

// The form puts the caret in its first field when the loop is next idle. On a busy loop a person
// can click a field before that: the caret stays where they put it, so what they type goes there.
TEST_P(DeskAuthViewTest, AFieldClickedBeforeTheLoopIsIdleKeepsTheCaret) {
  ASSERT_TRUE(shows("Welcome Back"));
  Gtk::Widget* toggle = tester->find("auth-mode-Sign Up");
  auto* button = dynamic_cast<Gtk::Button*>(toggle);
  for (Gtk::Widget* w = toggle; button == nullptr && w != nullptr; w = w->get_parent())
    button = dynamic_cast<Gtk::Button*>(w);
  ASSERT_NE(button, nullptr);
  button->clicked();
  // One turn at a time: the sign-up fields are there, and the idle turn has not come yet.
  ASSERT_TRUE(tester->pumpUntil([&] { return entry("desk-name") != nullptr; }));
  entry("desk-name")->grab_focus();
  tester->pump();
  EXPECT_TRUE(entry("desk-name")->is_focus());
  EXPECT_FALSE(entry("desk-email")->is_focus());

  // Left alone, the form still puts the caret in its first field.
  ASSERT_TRUE(tester->tap("auth-mode-Login"));
  ASSERT_TRUE(shows("Welcome Back"));
  EXPECT_TRUE(tester->pumpUntil([&] { return entry("desk-email")->is_focus(); }));
}

TEST_P(DeskAuthViewTest, ResetPanelSharesTheAddressAndReturnsAfterSending) {
  ASSERT_TRUE(tester->enter("desk-email", "asha@example.com"));
  ASSERT_TRUE(tester->tap("desk-forgot"));
  ASSERT_TRUE(tester->pumpUntil([&] { return entry("desk-reset-email") != nullptr; }));
  EXPECT_EQ(entry("desk-reset-email")->get_text(), "asha@example.com");

  // An edit there is kept on the way back.
  ASSERT_TRUE(tester->enter("desk-reset-email", "mina@example.com"));
  ASSERT_TRUE(tester->tap("desk-back-to-login"));
  ASSERT_TRUE(tester->pumpUntil([&] { return entry("desk-email") != nullptr; }));
  EXPECT_EQ(entry("desk-email")->get_text(), "mina@example.com");

  // A sent link brings the sign-in panel back with its own sentence.
  ASSERT_TRUE(tester->tap("desk-forgot"));
  ASSERT_TRUE(tester->pumpUntil([&] { return entry("desk-reset-email") != nullptr; }));
  // Sending lets go of the keyboard focus while the request runs.
  ASSERT_TRUE(tester->pumpUntil([&] { return entry("desk-reset-email")->is_focus(); }));
  entry("desk-reset-email")->activate();
  EXPECT_FALSE(entry("desk-reset-email")->is_focus());
  EXPECT_TRUE(shows("Reset link sent. Check your email."));
  EXPECT_TRUE(tester->pumpUntil([&] { return entry("desk-email") != nullptr; }));
}

TEST(PhoneAuthViewTest, EnterMovesToTheNextFieldAndSubmitsNothing) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 400, .height = 880, .dark = false});
  t.mountPage(std::make_unique<AuthPage>(AuthMode::login), env.overrides());
  auto entry = [&](const std::string& name) { return dynamic_cast<Gtk::Entry*>(t.find(name)); };
  ASSERT_NE(entry("desk-email"), nullptr);
  entry("desk-email")->activate();
  EXPECT_TRUE(t.pumpUntil([&] { return entry("desk-password")->is_focus(); }));
  entry("desk-password")->activate();
  t.pump();
  EXPECT_FALSE(t.hasText("Please enter your email"));  // nothing was submitted
}

INSTANTIATE_TEST_SUITE_P(Themes, DeskAuthViewTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace veltaro
