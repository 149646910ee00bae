// A new person's first visit, in the desktop layout, as one walk: sign up, land on home, give
// the profile a photo, send feedback with a screenshot, sign out.
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/textview.h>

#include <fstream>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/widgets/image_file_chooser.h"
#include "tests/support/ui/app_walk.h"

namespace veltaro {
namespace {

// Writes a square PNG of one colour and returns its path.
std::string writePng(const std::string& dir, const std::string& name, guint32 rgba) {
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 96, 96);
  pixbuf->fill(rgba);
  const std::string path = dir + "/" + name;
  pixbuf->save(path, "png");
  return path;
}

class AccountJourneyTest : public ::testing::Test, public test::AppWalk {
 protected:
  void SetUp() override {
    host = Gtk::make_managed<ui::PageHost>(container.get());
    tester->mount(host);
    AppSnackBar::clearQueue();
    // The welcome bar must still be up when a loaded machine gets to look.
    savedSnackTheme = AppSnackBar::theme;
    AppSnackBar::theme.displayMs = 120000;
    ui::clearNetworkImageCache();
    if (!router().started()) router().start();
    sync = std::make_unique<RouterPageSync>(router(), *host, routePageTable());
  }
  void TearDown() override {
    setImageFileChooserForTesting(nullptr);
    sync.reset();
    host->shutdown();
    container.reset();
    AppSnackBar::clearQueue();
    AppSnackBar::theme = savedSnackTheme;
    tester.reset();
    ui::clearNetworkImageCache();
  }

  // Whether a shown picture view holds its picture.
  bool photoShown() {
    return !tester
                ->findAll([](Gtk::Widget* w) {
                  return w->get_name() == "network-image" && ui::networkImageShown(w);
                })
                .empty();
  }

  ui::PageHost* host = nullptr;
  std::unique_ptr<RouterPageSync> sync;
  AppSnackBarTheme savedSnackTheme;
};

TEST_F(AccountJourneyTest, SignUpEditProfileSendFeedbackSignOut) {
  const std::string photo = writePng(env.dir.path(), "me.png", 0x1e88e5ff);
  const std::string screen = writePng(env.dir.path(), "screen.png", 0xfafafaff);
  std::string chosen;
  setImageFileChooserForTesting([&]() -> std::optional<std::string> { return chosen; });

  // Sign up.
  ASSERT_TRUE(signUp("Asha Rai", "asha@example.com", "secret-12"));
  EXPECT_TRUE(shows("Welcome to Veltaro, Asha! \U0001F389"));
  AppSnackBar::clearQueue();
  tester->screenshot("journey-1-home");

  // The profile, without a photo: the initials.
  router().go("/profile");
  ASSERT_TRUE(shows("Edit profile"));
  EXPECT_NE(tester->find("avatar-initials"), nullptr);
  EXPECT_FALSE(photoShown());

  // Edit it: a new name and a photo.
  ASSERT_TRUE(tester->tap("Edit profile"));
  ASSERT_TRUE(shows("Tap the photo to choose a new one."));
  chosen = photo;
  ASSERT_TRUE(tester->tap("Change photo"));
  ASSERT_TRUE(shows("New photo ready — tap Save to apply it."));
  ASSERT_TRUE(tester->enter("Name", "Asha K. Rai"));
  tester->screenshot("journey-2-edit");
  ASSERT_TRUE(tester->tap("Save"));
  ASSERT_TRUE(tester->pumpUntil(
      [&] {
        const auto& user = container->read(userProvider).user;
        return user && user->fullName == "Asha K. Rai" && user->photoUrl.has_value();
      },
      20000));
  ASSERT_TRUE(tester->pumpUntil([&] { return tester->find("Change photo") == nullptr; }, 10000));
  // The stored photo is fetched from its address and drawn.
  ASSERT_TRUE(tester->pumpUntil([&] { return photoShown(); }, 10000));
  EXPECT_TRUE(tester->hasText("Asha K. Rai"));
  tester->screenshot("journey-3-profile-photo");
  AppSnackBar::clearQueue();

  // Feedback with a screenshot.
  router().go("/feedback");
  ASSERT_TRUE(tester->pumpUntil([&] { return tester->find("feedback_star_4") != nullptr; }, 20000));
  ASSERT_TRUE(tester->tap("feedback_star_4"));
  ASSERT_TRUE(shows("Add screenshot"));
  auto* message = dynamic_cast<Gtk::TextView*>(tester->find("feedback_message"));
  ASSERT_NE(message, nullptr);
  message->get_buffer()->set_text("The sector view is handy.");
  tester->pump();
  chosen = screen;
  ASSERT_TRUE(tester->tap("feedback_add_screenshot"));
  ASSERT_TRUE(
      tester->pumpUntil([&] { return tester->find("Remove screenshot") != nullptr; }, 10000));
  tester->screenshot("journey-4-feedback");
  ASSERT_TRUE(tester->tap("feedback_send"));
  ASSERT_TRUE(shows("Thanks for your feedback"));

  // The store holds the feedback with its screenshot.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "asha@example.com", true).ok());
  ASSERT_TRUE(env.cloud.token(true).ok());
  auto list = env.cloud.query(Query::collection("feedback"));
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value().size(), 1u);
  const CloudJson& data = list.value().docs[0].data;
  EXPECT_EQ(data["message"], "The sector view is handy.");
  EXPECT_EQ(data["userName"], "Asha K. Rai");
  ASSERT_TRUE(data.contains("imageUrl"));
  EXPECT_FALSE(data["imageUrl"].get<std::string>().empty());

  // Sign out from the account window.
  router().go("/profile");
  ASSERT_TRUE(shows("Sign out"));
  ASSERT_TRUE(tester->tap("Sign out"));
  ASSERT_TRUE(shows("Sign out?"));
  ASSERT_TRUE(tester->tap("logout-confirm"));
  ASSERT_TRUE(at("/login"));
  EXPECT_FALSE(container->read(userProvider).user.has_value());
  EXPECT_FALSE(env.cloud.services.auth->currentUser().has_value());
  tester->screenshot("journey-5-signed-out");
}

}  // namespace
}  // namespace veltaro
