// The sign-out flow started from a window that closes before it ends.
#include "app/features/auth/widgets/logout_overlay.h"

#include <gtest/gtest.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <stdexcept>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/utils/logout_flow.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Holds back the sign-out's answer until the page host is gone, then lets it fail. The flow must
// still finish, without touching the destroyed page or queueing a message.
TEST(LogoutOverlayTest, AFailureAfterTheStartingWindowClosedIsOnlyLogged) {
  test::UiTester t({.width = 480, .height = 640});
  // The queue is shared by the whole process, so a message left by another test would spoil the
  // last check.
  AppSnackBar::clearQueue();
  LogoutStepDone pendingSignOut;
  auto ok = [](ProviderContainer&, LogoutStepDone done) { done(Outcome<void>::success()); };
  LogoutSteps steps{.wipeCredentials = ok,
                    .clearNotificationConfig = ok,
                    .clearUser = ok,
                    .invalidatePerUserProviders = ok,
                    .deletePushToken = ok,
                    .signOut = [&](ProviderContainer&, LogoutStepDone done) {
                      // Keeping the callback lets the test choose when the sign-out ends.
                      pendingSignOut = std::move(done);
                    }};
  ProviderContainer container({logoutStepsProvider.overrideWithValue(steps)});
  auto host = std::make_unique<ui::PageHost>(&container);
  t.mount(host.get());
  t.pump();
  bool finished = false;
  confirmAndLogout(*host, false, [&] { finished = true; });
  // An answer can only be given once the flow has reached its last step and handed over the
  // callback.
  ASSERT_TRUE(t.pumpUntil([&] { return static_cast<bool>(pendingSignOut); }));

  // The window that asked goes away while the cloud sign-out is still out.
  t.mount(ui::gap(0));
  // Another widget is mounted first, so the host is no longer on display when it is destroyed. The
  // container outlives it and keeps the flow going.
  host.reset();
  t.pump();
  pendingSignOut(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
  t.pump();
  // The finish callback runs after a failure too, even with its window closed.
  EXPECT_TRUE(finished);
  EXPECT_FALSE(AppSnackBar::currentMessage().has_value());
}

// The cover's spinner is 34 design units, scaled with the screen like the rest of the app.
TEST(LogoutOverlayTest, TheCoverSpinnerScalesWithTheScreen) {
  test::UiTester t({.width = 480, .height = 640});
  LogoutStepDone pendingSignOut;
  auto ok = [](ProviderContainer&, LogoutStepDone done) { done(Outcome<void>::success()); };
  // Holding back the first step keeps the flow open, and with it the cover, while the spinner is
  // measured.
  LogoutSteps steps{
      .wipeCredentials = [&](ProviderContainer&,
                             LogoutStepDone done) { pendingSignOut = std::move(done); },
      .clearNotificationConfig = ok,
      .clearUser = ok,
      .invalidatePerUserProviders = ok,
      .deletePushToken = ok,
      .signOut = ok};
  ProviderContainer container({logoutStepsProvider.overrideWithValue(steps)});
  auto host = std::make_unique<ui::PageHost>(&container);
  t.mount(host.get());
  t.pump();
  // The scale is global, so it is raised only around this call and put back at once for the other
  // tests. The cover must take its size during the call: read later, the scale would be 1.0 and
  // the spinner 34 wide.
  ScreenScale::set(1.3);
  confirmAndLogout(*host, false, {});
  ScreenScale::set(1.0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("logout-cover") != nullptr; }));
  t.settle();
  EXPECT_TRUE(t.hasText("Signing out\u2026"));
  Gtk::Widget* cover = t.find("logout-cover");
  // Only spinners inside the cover count, so one elsewhere in the window cannot be measured by
  // mistake.
  const auto spinners = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::Spinner*>(w) != nullptr && w->is_ancestor(*cover);
  });
  ASSERT_EQ(spinners.size(), 1u);
  Gtk::Widget* spinner = spinners.front();
  EXPECT_EQ(spinner->get_allocated_width(), 44);  // 34 x 1.3, rounded
  ASSERT_TRUE(static_cast<bool>(pendingSignOut));
  // Ends the waiting flow while the container and host still exist. A failure in this first step
  // means that no other step runs.
  pendingSignOut(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
  t.pump();
}

}  // namespace
}  // namespace veltaro
