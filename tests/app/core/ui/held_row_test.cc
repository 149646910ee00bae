// A live chip row under a resting pointer: an item the push no longer has stays in its place
// (the newcomer comes after it) until the hold ends, then the row shows the push alone.
#include <gtest/gtest.h>
#include <gtkmm/eventbox.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/utils/rest_hold.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Holds the row's key list; set() replaces the whole list through setState, so each push in the
// test is a complete new order, not a change to the old one.
class ChipKeys : public Notifier<std::vector<std::string>> {
 public:
  std::vector<std::string> build() override { return {"AAA", "BBB", "CCC"}; }
  void set(std::vector<std::string> v) { setState(std::move(v)); }
};
const NotifierProvider<ChipKeys> chipKeysProvider("chipKeysProvider");

class ChipPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    area = heldRow(
        ctx, hold, [](ui::BuildContext& c) { return c.watch(chipKeysProvider); },
        [this](const std::vector<std::string>& keys) -> Gtk::Widget* {
          // Records the keys the row was last built with, held ones included, so the test can
          // compare the displayed order with the pushed one.
          shown = keys;
          ui::Children chips;
          for (const auto& k : keys) chips.push_back(ui::text(k));
          return ui::row(chips, {.spacing = 8});
        });
    return area;
  }
  std::shared_ptr<PointerHold> hold = std::make_shared<PointerHold>();
  Gtk::Widget* area = nullptr;
  std::vector<std::string> shown;
};

// Sends the widget a synthetic enter or leave event. The area must already have its GdkWindow,
// which is dereferenced here, so mount the page first.
void cross(Gtk::Widget& area, GdkEventType type) {
  GdkEvent* e = gdk_event_new(type);
  // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
  // without it the widget's window would be released too early.
  e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area.get_window()->gobj()));
  e->crossing.detail = GDK_NOTIFY_NONLINEAR;
  gtk_widget_event(area.gobj(), e);
  gdk_event_free(e);
}

TEST(HeldRow, AnItemThatLeftStaysUnderTheRestingPointerUntilItMoves) {
  using Keys = std::vector<std::string>;
  test::UiTester t({.width = 400, .height = 200});
  auto owned = std::make_unique<ChipPage>();
  // Taken before the move below leaves owned null.
  ChipPage* page = owned.get();
  t.mountPage(std::move(owned));
  t.pump();
  ASSERT_EQ(page->shown, (Keys{"AAA", "BBB", "CCC"}));
  auto push = [&](Keys keys) {
    t.container().notifier(chipKeysProvider).set(std::move(keys));
    t.pump();
    ui::flushRebuilds();
  };

  cross(*page->area, GDK_ENTER_NOTIFY);
  // BBB is missing and DDD is new: the three old keys keep their places and DDD goes last, despite
  // being pushed second.
  push({"CCC", "DDD", "AAA"});
  EXPECT_EQ(page->shown, (Keys{"AAA", "BBB", "CCC", "DDD"}));
  // The same keys in another order, with BBB still absent, must move nothing.
  push({"DDD", "CCC", "AAA"});
  EXPECT_EQ(page->shown, (Keys{"AAA", "BBB", "CCC", "DDD"}));
  EXPECT_TRUE(t.hasText("BBB"));

  cross(*page->area, GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  ui::flushRebuilds();
  t.pump();
  // With the hold over, the latest push shows in its own order and BBB is gone.
  EXPECT_EQ(page->shown, (Keys{"DDD", "CCC", "AAA"}));
  EXPECT_FALSE(t.hasText("BBB"));
}

}  // namespace
}  // namespace veltaro
