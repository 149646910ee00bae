// The permission sheet's ways out: a tap outside never closes it, Escape does once it shows its
// content, and coming back to the app with permission given closes it as granted.
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class BlankPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

class FakePermissions : public PushPermissions {
 public:
  NotificationPermissionState state = NotificationPermissionState::denied;
  NotificationPermissionState check() override { return state; }
  bool request() override { return false; }
  bool openSystemSettings() override { return true; }
};

// A press and release of the left button at (x, y) of `widget`'s window, delivered the way the
// display delivers them (so the handlers see it as the event being handled).
void pointerTap(Gtk::Widget* widget, double x, double y) {
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(widget->get_window()->gobj()));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    e->button.x = x;
    e->button.y = y;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(e->button.window));
    gdk_event_set_device(e, gdk_seat_get_pointer(seat));
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
}

TEST(NotificationPermissionSheet, OnlyEscapeOrPermissionGivenCloseIt) {
  auto permissions = std::make_shared<FakePermissions>();
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<BlankPage>(),
              {pushPermissionsProvider.overrideWithValue(
                  std::static_pointer_cast<PushPermissions>(permissions))});
  std::optional<NudgeResult> result;
  auto open = [&] {
    result.reset();
    NotificationPermissionSheet::show(t.container(), t.host(),
                                      NotificationNudgeContext::stockAlerts,
                                      [&](NudgeResult r) { result = r; });
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enable Stock Alerts"); }));
  };
  open();

  // A tap on the dimmed area above the sheet leaves it open.
  auto barriers =
      t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-barrier"); });
  ASSERT_EQ(barriers.size(), 1u);
  pointerTap(barriers[0], 20, 20);
  t.pump();
  EXPECT_TRUE(t.hasText("Enable Stock Alerts"));
  EXPECT_FALSE(result.has_value());

  // Escape closes it as dismissed.
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, NudgeResult::dismissed);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Enable Stock Alerts"); }));

  // Permission given in the system settings: back in the app the sheet closes as granted.
  open();
  AppLifecycleHooks::instance().notify(AppLifecyclePhase::resumed, t.container(),
                                       [](const std::string&, std::exception_ptr) {});
  t.pump();
  EXPECT_FALSE(result.has_value());
  permissions->state = NotificationPermissionState::granted;
  AppLifecycleHooks::instance().notify(AppLifecyclePhase::resumed, t.container(),
                                       [](const std::string&, std::exception_ptr) {});
  ASSERT_TRUE(t.pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, NudgeResult::granted);
  EXPECT_FALSE(AppLifecycleHooks::instance().contains(AppLifecyclePhase::resumed,
                                                      "notification_permission_sheet"));
}

}  // namespace
}  // namespace veltaro
