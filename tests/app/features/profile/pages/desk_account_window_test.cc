/*
 * Drives the settings, notification and profile pages at desktop widths, where they open as
 * sections of one account window, and checks which section shows, what it says and how it is laid
 * out. The tests build an AuthTestEnv, then a UiTester, and hand the environment's overrides to
 * mountPage, so the page's providers work on test data. Sections are changed by tapping their
 * label, and users are put straight on userProvider without a sign-in. New content appears only
 * once frames have run, which is why a pump or pumpUntil stands between a change and its check.
 */
#include <gtest/gtest.h>
#include <gtkmm/bin.h>
#include <gtkmm/spinner.h>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/ui/animated_switch.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/profile/pages/notification_settings_screen.h"
#include "app/features/profile/pages/profile_screen.h"
#include "app/features/profile/pages/settings_screen.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskAccountWindowTest, OpensAtTheSectionOfItsPage) {
  test::AuthTestEnv env;
  // A case holds a factory and not a finished page: mountPage takes the page over, and the page is
  // made only when its case runs, after its own tester.
  struct Case {
    std::function<std::unique_ptr<ui::Page>()> make;
    const char* section;
  };
  const Case cases[] = {
      {[] { return std::make_unique<SettingsScreen>(); }, "Appearance"},
      {[] { return std::make_unique<NotificationSettingsScreen>(); }, "Notifications"},
      {[] { return std::make_unique<ProfileScreen>(); }, "Profile"},
  };
  for (const Case& c : cases) {
    test::UiTester t({.width = 1280, .height = 800, .dark = true});
    t.mountPage(c.make(), env.overrides());
    // The section's name goes into the failure message because the loop would otherwise not tell
    // which page failed.
    EXPECT_TRUE(t.find(std::string("section:") + c.section) != nullptr) << c.section;
    // Nobody signed in.
    EXPECT_TRUE(t.hasText("Guest"));
    EXPECT_TRUE(t.hasText("Sign in"));
    EXPECT_FALSE(t.hasText("Sign out"));
  }
}

TEST(DeskAccountWindowTest, SectionsOfASignedInUser) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<ProfileScreen>(), env.overrides());
  UserModel user;
  user.uid = "u1";
  user.email = "asha@example.com";
  // Blanks instead of a name: the avatar must still find something to show, which the
  // avatar-initials check below covers.
  user.fullName = "   ";
  // The user arrives after the page is mounted, so the window has to change from its guest look
  // while it is open.
  t.container().notifier(userProvider).setUser(user);
  t.pump();
  EXPECT_TRUE(t.hasText("Your account"));
  EXPECT_TRUE(t.hasText("Email not verified"));
  // Only the uid, the email and the blank name are filled in. Missing details read "Not added" and
  // "Not set", while "Member since" is left out instead of standing there empty.
  EXPECT_TRUE(t.hasText("Not added"));
  EXPECT_TRUE(t.hasText("Not set"));
  EXPECT_FALSE(t.hasText("Member since"));
  EXPECT_TRUE(t.hasText("Sign out"));
  EXPECT_EQ(t.find("avatar-initials") != nullptr, true);
  t.screenshot("desk-account-profile-light-1280");

  // No linked sign-in method (no cloud account): the deletion row only.
  ASSERT_TRUE(t.tap("Devices & Security"));
  t.pump();
  EXPECT_TRUE(t.find("section:Devices & Security") != nullptr);
  EXPECT_FALSE(t.hasText("Sign-in method"));
  EXPECT_TRUE(t.hasText("Delete account"));

  ASSERT_TRUE(t.tap("About"));
  t.pump();
  EXPECT_TRUE(t.find("about-version") != nullptr);
  EXPECT_TRUE(t.hasText("Terms and conditions"));
  // The hero shows the product's logo picture, 76 px square.
  Gtk::Widget* logo = t.find("about-logo");
  ASSERT_NE(logo, nullptr);
  // A widget has no real size before its first layout, so the width is waited for. The height
  // comes with the same allocation and can be read at once.
  EXPECT_TRUE(t.pumpUntil([&] { return logo->get_allocated_width() == 76; }));
  EXPECT_EQ(logo->get_allocated_height(), 76);
  t.screenshot("desk-account-about-light-1280");

  ASSERT_TRUE(t.tap("Support"));
  t.pump();
  EXPECT_TRUE(t.hasText("Follow Veltaro"));
  EXPECT_TRUE(t.hasText("WhatsApp"));
}

// The section body is at most 620 wide and centred in the main pane, whatever the window.
TEST(DeskAccountWindowTest, TheBodyIsAtMostSixHundredTwentyWideAndCentred) {
  test::AuthTestEnv env;
  for (int width : {1280, 1600, 960}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 800, .dark = false});
    t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
    Gtk::Widget* held = t.find("account-body");
    Gtk::Widget* body = t.find("account-section-fade");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(body, nullptr);
    // Waits for the pane's real width, and also proves that the case means something: only a pane
    // wider than 620 can show that the body stops growing.
    ASSERT_TRUE(t.pumpUntil([&] { return held->get_allocated_width() > 620; }));
    EXPECT_EQ(body->get_allocated_width(), 620);
    int x = 0, y = 0;
    ASSERT_TRUE(body->translate_coordinates(*held, 0, 0, x, y));
    // The division drops the odd pixel: in a pane 901 wide the body starts at 281 / 2 = 140 and
    // has 141 on its right.
    EXPECT_EQ(x, (held->get_allocated_width() - 620) / 2);
    EXPECT_EQ(y, 0);
  }
}

TEST(DeskAccountWindowTest, TheSystemTileShowsHalfOfEachWholeMiniature) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  for (const char* name : {"system-tile-light", "system-tile-dark"}) {
    auto* half = dynamic_cast<Gtk::Bin*>(t.find(name));
    ASSERT_NE(half, nullptr) << name;
    ASSERT_TRUE(t.pumpUntil([&] { return half->get_allocated_width() == 42; })) << name;
    // Laid out whole and cut at its middle: the dark one shows its right half.
    Gtk::Widget* miniature = half->get_child();
    EXPECT_EQ(miniature->get_allocated_width(), 84) << name;
    int x = 0;
    int y = 0;
    ASSERT_TRUE(miniature->translate_coordinates(*half, 0, 0, x, y));
    // This is the miniature's left edge in the half's own coordinates. At 0 the columns 0 to 41
    // are visible; at -42 those lie outside on the left and columns 42 to 83 show.
    EXPECT_EQ(x, std::string(name) == "system-tile-dark" ? -42 : 0) << name;
  }
  t.screenshot("desk-account-appearance-light-1280");
}

TEST(DeskAccountWindowTest, AnotherSectionFadesInOverTheLastOne) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  test::ManualAnimations time(t);
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  // Looked up again on each call, since a change of section may rebuild the widget and leave an
  // earlier pointer stale.
  auto fade = [&] { return dynamic_cast<ui::AnimatedSwitch*>(t.find("account-section-fade")); };
  ASSERT_NE(fade(), nullptr);
  EXPECT_FALSE(fade()->animating());
  ASSERT_TRUE(t.tap("Support"));
  // A step of 0 ms lets the fade begin without moving it on, so it can be caught running; the 2000
  // ms below carry it past its end.
  time.advance(0);
  EXPECT_TRUE(fade() != nullptr && fade()->animating());
  time.advance(2000);
  EXPECT_TRUE(t.pumpUntil([&] { return fade() != nullptr && !fade()->animating(); }));
  EXPECT_TRUE(t.find("section:Support") != nullptr);
}

TEST(DeskAccountWindowTest, PortfolioStyleSwitchReportsOnlyAStoredSwitch) {
  test::AuthTestEnv env;
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<SettingsScreen>(), env.overrides());
  ASSERT_TRUE(t.tap("Portfolio"));
  t.pump();
  ASSERT_TRUE(t.tap("Classic"));
  // While the switch runs, a turning ring stands beside the choice.
  if (Gtk::Widget* ring = t.find("style-switching")) {
    // The ring is checked only if found, because the switch may be over before the test gets to
    // look.
    auto* spinner = dynamic_cast<Gtk::Spinner*>(ring);
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->property_active().get_value());
  }
  // The message shows at once; the ring goes with the section's next build (the next frame).
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Switched to the classic portfolio"); }, 10000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("style-switching") == nullptr; }, 10000));
  // The message alone would not prove the switch, so the provider must hold the new style too.
  EXPECT_EQ(t.container().read(portfolioStyleProvider), PortfolioStyle::classic);
  t.screenshot("desk-account-portfolio-dark-1280");
}

}  // namespace
}  // namespace veltaro
