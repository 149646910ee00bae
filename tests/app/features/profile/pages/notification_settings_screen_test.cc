/*
 * Mounts the notification page at phone size in both themes and checks its title and the full text
 * that points to the mobile app.
 */
#include <gtest/gtest.h>

#include "app/features/profile/pages/notification_settings_screen.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(NotificationSettingsScreenTest, TellsToUseTheMobileApp) {
  for (bool dark : {false, true}) {
    test::UiTester t({.width = 400, .height = 800, .dark = dark});
    // No overrides are passed: the page has to build without an account or cloud environment.
    t.mountPage(std::make_unique<NotificationSettingsScreen>());
    EXPECT_TRUE(t.hasText("Notifications"));
    EXPECT_TRUE(t.hasText(
        "Notifications can be managed from the mobile app. Please open Veltaro on your phone to "
        "choose what you want to be notified about."));
    t.screenshot(std::string("notification-settings-") + (dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace veltaro
