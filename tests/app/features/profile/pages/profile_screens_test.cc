/*
 * Checks the profile page, its edit sheet and the about page against fixed data. Where cloud
 * services are needed they come from a CloudEnv working in a temporary folder, and configOf pins
 * the app config, so the texts on screen follow from what each test passes in. Users are set on
 * userProvider and the page is read after it has had frames to rebuild. The edit sheet has no page
 * of its own, so its layout and typing tests mount AboutUsScreen merely as a host and open the
 * sheet on that host's overlay.
 */
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/notifiers/app_config_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/profile/pages/about_us_screen.h"
#include "app/features/profile/pages/profile_screen.h"
#include "app/features/profile/widgets/profile_edit_sheet.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Answers with the given model as soon as it is built and loads nothing, so a test never waits for
// a config or picks up a stored one.
class FixedConfig : public AppConfigNotifier {
 public:
  explicit FixedConfig(AppConfigModel config) : config_(std::move(config)) {}
  AppConfigState build() override { return {config_, false, std::nullopt}; }

 private:
  AppConfigModel config_;
};

// The lambda keeps its own copy of the model and makes a fresh notifier from it whenever it is
// called, so the override does not depend on the caller's object. configOf({}) stands for a config
// with nothing filled in.
Override configOf(AppConfigModel config) {
  return appConfigProvider.overrideWith([config] { return std::make_unique<FixedConfig>(config); });
}

TEST(ProfileScreenTest, SignedOutAndSignedInLooks) {
  // Declared first so that it is destroyed last, after the services and the testers that use the
  // folder.
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  for (bool dark : {false, true}) {
    test::UiTester t({.width = 400, .height = 900, .dark = dark});
    t.mountPage(std::make_unique<ProfileScreen>(),
                {cloudServicesProvider.overrideWithValue(env.services), configOf({})});
    EXPECT_TRUE(t.hasText("Guest User"));
    EXPECT_TRUE(t.hasText("Sign in to keep your app in sync"));
    EXPECT_TRUE(t.hasText("Sign in"));
    EXPECT_FALSE(t.hasText("Verify your email"));
    EXPECT_TRUE(t.hasText("Share Feedback"));
    EXPECT_TRUE(t.hasText("FOLLOW US"));

    UserModel user;
    user.uid = "u1";
    user.email = "asha@example.com";
    user.fullName = "Asha Rai";
    // Microseconds since the Unix epoch. The moment lies ten hours into the first day of its month
    // in UTC, so the month label stays the same in time zones up to ten hours behind.
    user.createdAt = DateTime::fromMicros(1772359200000000);  // March 2026
    t.container().notifier(userProvider).setUser(user);
    t.pump();
    EXPECT_TRUE(t.hasText("Asha Rai"));
    EXPECT_TRUE(t.hasText("Verify your email"));
    EXPECT_TRUE(t.hasText("Verify"));
    EXPECT_TRUE(t.hasText("Add phone"));
    EXPECT_TRUE(t.hasText("Mar 2026"));
    auto* name = dynamic_cast<DeskScaleDown*>(t.find("profile-name"));
    ASSERT_NE(name, nullptr);
    // A name that fits must not be scaled at all, hence the exact 1.0.
    EXPECT_EQ(name->scale(), 1.0);
    t.screenshot(std::string("profile-") + (dark ? "dark" : "light") + "-400");
    // A name too long for the card shrinks to fit, whole.
    user.fullName = "Ashamaya Kumari Rai Shrestha Bhattarai Gurung";
    t.container().notifier(userProvider).setUser(user);
    t.pump();
    EXPECT_TRUE(t.hasText(user.fullName));
    // Found again because the new user may have rebuilt the card, and the earlier pointer would
    // then be stale.
    name = dynamic_cast<DeskScaleDown*>(t.find("profile-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->scale(), 1.0);
    // The page stays mounted while the window widens, so the desktop look has to come from a live
    // change of layout.
    t.resize(1280, 900);
    t.pump();
    t.screenshot(std::string("profile-") + (dark ? "dark" : "light") + "-1280");
  }
}

TEST(ProfileScreenTest, AvatarShowsTheStoredPhotoOrTheStandIn) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());  // its file storage is a folder the app may read pictures from
  // The picture cache is shared by the whole process. Emptying it here and at the end keeps
  // pictures of other tests out of this one, and the other way round.
  ui::clearNetworkImageCache();
  test::UiTester t({.width = 400, .height = 900, .dark = false});
  const std::string folder = dir.path() + "/files/users/u1/profile";
  // Returns 0 on success, also when the folder exists already.
  ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0700), 0);
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 120, 120);
  // This pixbuf has no alpha channel, so the last byte of the colour is ignored.
  pixbuf->fill(0xe53935ff);
  pixbuf->save(folder + "/avatar.png", "png");

  t.mountPage(std::make_unique<ProfileScreen>(),
              {cloudServicesProvider.overrideWithValue(env.services), configOf({})});
  UserModel user;
  user.uid = "u1";
  user.email = "asha@example.com";
  user.fullName = "Asha Rai";
  // Searches anew on each call, as every change of the user may replace the picture view.
  auto views = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name() == "network-image"; });
  };
  // A photo that loads is drawn in the circle.
  user.photoUrl = "file://" + folder + "/avatar.png";
  t.container().notifier(userProvider).setUser(user);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto v = views();
    return v.size() == 1 && ui::networkImageShown(v[0]);
  }));
  t.screenshot("profile-photo-light-400");
  // One that cannot be loaded gives way to the stand-in picture, never a broken image.
  user.photoUrl = "https://127.0.0.1:1/avatar.png";
  // Nothing is expected to listen at that local port, so the load fails without leaving the
  // machine.
  t.container().notifier(userProvider).setUser(user);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("assets/images/profile.png") != nullptr; }, 10000));
  // The picture view itself stays in the tree; it just reports that it holds no picture.
  ASSERT_EQ(views().size(), 1u);
  EXPECT_FALSE(ui::networkImageShown(views()[0]));
  ui::clearNetworkImageCache();
}

TEST(ProfileEditSheetTest, ChecksTheFields) {
  struct Case {
    const char* name;
    const char* phone;
    std::optional<std::string> nameError, phoneError;
  };
  // An empty optional means the field is accepted. Names are measured without their outer blanks:
  // "  A  " counts as one character and is too short, while "Al" with two passes. An empty phone
  // number is fine, but one that is given needs enough digits: 5 in "+977 98" are too few, 10 in
  // "+977 9800000" will do.
  const Case cases[] = {
      {"  A  ", "", "Name is too short", std::nullopt},
      {"   ", "", "Enter your name", std::nullopt},
      {"Al", "+977 98", std::nullopt, "Enter a valid phone number"},
      {"Asha", "+977 9800000", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profileNameError(c.name), c.nameError) << c.name;
    EXPECT_EQ(profilePhoneError(c.phone), c.phoneError) << c.phone;
  }
}

// The form's first row keeps room above it: under the sheet's drag handle, and under the top
// edge of the desktop dialog, which has no handle.
TEST(ProfileEditSheetTest, TheFirstRowHasRoomAboveIt) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  UserModel user;
  user.uid = "u1";
  user.email = "asha@example.com";
  user.fullName = "Asha Rai";
  for (auto presentation : {ProfileEditPresentation::sheet, ProfileEditPresentation::deskDialog}) {
    const bool dialog = presentation == ProfileEditPresentation::deskDialog;
    SCOPED_TRACE(dialog ? "desktop dialog" : "sheet");
    test::UiTester t({.width = dialog ? 1280 : 400, .height = 800, .dark = false});
    ui::PageHost& host =
        t.mountPage(std::make_unique<AboutUsScreen>(),
                    {cloudServicesProvider.overrideWithValue(env.services), configOf({})});
    showProfileEditSheet(
        host.overlay(), t.container(), user, [](bool) {}, presentation);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit profile"); }));
    // The position is read only after the opening has come to rest and the sizes are final.
    t.settle();
    Gtk::Widget* avatar = t.find("Change photo");
    // Measuring from the modal's own surface keeps its place in the window out of the result, so
    // one limit serves the sheet and the dialog.
    Gtk::Widget* surface = host.overlay().topModal().surface();
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(surface, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(avatar->translate_coordinates(*surface, 0, 0, x, y));
    EXPECT_GE(y, 16) << "the photo " << y << " px down";
  }
}

// Typed or pasted text keeps its digits, "+" and spaces and loses the rest; the field stops at
// 18 characters; Enter in the name moves on to the phone number.
TEST(ProfileEditSheetTest, ThePhoneFieldKeepsOnlyItsCharacters) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  UserModel user;
  user.uid = "u1";
  user.email = "asha@example.com";
  user.fullName = "Asha Rai";
  test::UiTester t({.width = 400, .height = 800, .dark = false});
  ui::PageHost& host =
      t.mountPage(std::make_unique<AboutUsScreen>(),
                  {cloudServicesProvider.overrideWithValue(env.services), configOf({})});
  showProfileEditSheet(
      host.overlay(), t.container(), user, [](bool) {}, ProfileEditPresentation::sheet);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit profile"); }));
  auto* phone = dynamic_cast<Gtk::Entry*>(t.find("Phone number"));
  auto* name = dynamic_cast<Gtk::Entry*>(t.find("Name"));
  ASSERT_NE(phone, nullptr);
  ASSERT_NE(name, nullptr);
  // The field's box is its one frame.
  EXPECT_FALSE(phone->get_has_frame());
  EXPECT_FALSE(name->get_has_frame());
  // In the first case "-" and "a" drop out and the space stays. In the last, "+977 9800 0000 "
  // already takes 15 of the 18 characters, so three of the next four digits still fit.
  const std::pair<const char*, const char*> cases[] = {
      {"+977-98a01 234", "+9779801 234"},
      {"abc", ""},
      {"+977 9800 0000 1111 2222", "+977 9800 0000 111"},
  };
  for (const auto& [typed, shown] : cases) {
    ASSERT_TRUE(t.enter("Phone number", typed));
    EXPECT_EQ(phone->get_text(), shown) << typed;
  }
  // The name takes the focus first, so that the phone field can have gained it only through the
  // activation, which is what Enter triggers in a GTK entry.
  name->grab_focus();
  name->activate();
  t.pump();
  EXPECT_TRUE(phone->is_focus());
}

TEST(AboutUsScreenTest, ShowsOnlyTheConfiguredContacts) {
  test::UiTester t({.width = 400, .height = 800, .dark = false});
  AppConfigModel config;
  config.appVersion = "2.4.1";
  // Of the contacts only this one is set, so the Email row must be missing, and so must the note
  // that there are none.
  config.whatsappNumber = "+977 9800000000";
  config.aboutContent = "   ";
  t.mountPage(std::make_unique<AboutUsScreen>(), {configOf(config)});
  EXPECT_TRUE(t.hasText("Veltaro"));
  EXPECT_TRUE(t.hasText("Version 2.4.1"));
  EXPECT_TRUE(t.hasText("About"));  // blanks count as content
  EXPECT_TRUE(t.hasText("WhatsApp"));
  EXPECT_FALSE(t.hasText("Email"));
  EXPECT_FALSE(t.hasText("No contact information available"));
  t.screenshot("about-light-400");

  test::UiTester empty({.width = 1280, .height = 800, .dark = true});
  // With an empty config the version reads 1.0.0 and the About part disappears, unlike above,
  // where its content was blanks.
  empty.mountPage(std::make_unique<AboutUsScreen>(), {configOf({})});
  EXPECT_TRUE(empty.hasText("Version 1.0.0"));
  EXPECT_TRUE(empty.hasText("No contact information available"));
  EXPECT_FALSE(empty.hasText("About"));
  empty.screenshot("about-dark-1280");
}

}  // namespace
}  // namespace veltaro
