// Draggable bottom sheets of the overlay layer, driven by pointer events on the app's clock.

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

class PlainPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Market"); }
};

Gtk::Widget* rows(int n) {
  ui::Children items;
  for (int i = 0; i < n; ++i) {
    items.push_back(ui::padding(ui::text("Level " + std::to_string(i)), Insets::all(12)));
  }
  return ui::column(items);
}

struct Fixture {
  test::UiTester t{{.width = 420, .height = 800}};
  ui::PageHost* host = nullptr;
  Fixture() { host = &t.mountPage(std::make_unique<PlainPage>()); }
  int hostHeight() { return host->get_allocated_height(); }
  int sheetHeight(const ui::ModalRef& m) { return m.surface()->get_allocated_height(); }
  Gtk::Widget* area() { return t.find("sheet-drag"); }
  void drag(double from, double to, bool release = true) {
    test::dragVertically(t, area(), from, to, release);
  }
};

TEST(DraggableSheet, OpensAtItsInitialSizeAndFollowsTheDragWithinItsBounds) {
  Fixture f;
  auto sheet =
      f.host->overlay().showSheet([](ui::ModalRef) { return rows(3); },
                                  {.drag = SheetDrag{.initial = 0.5, .min = 0.4, .max = 0.9}});
  f.t.pump();
  const int h = f.hostHeight();
  // A sheet with little content still opens at its initial size.
  EXPECT_NEAR(f.sheetHeight(sheet), 0.5 * h, 2);
  ASSERT_NE(f.area(), nullptr);
  f.t.screenshot("overlay-drag-sheet-half-dark");

  // Up by a fifth of the height, without snapping: it stays where it is let go.
  f.drag(500, 500 - 0.2 * h);
  f.t.advance(milliseconds(400));
  EXPECT_NEAR(f.sheetHeight(sheet), 0.7 * h, 2);
  // Far up: held at the maximum.
  f.drag(500, 0);
  EXPECT_NEAR(f.sheetHeight(sheet), 0.9 * h, 2);
  // A press and release without a move changes nothing.
  test::pointerAt(f.area(), GDK_BUTTON_PRESS, 300);
  test::pointerAt(f.area(), GDK_BUTTON_RELEASE, 300);
  f.t.advance(milliseconds(400));
  EXPECT_NEAR(f.sheetHeight(sheet), 0.9 * h, 2);
  EXPECT_TRUE(sheet.isOpen());
}

TEST(DraggableSheet, SnapsToTheNearestSizeOverAShortAnimation) {
  Fixture f;
  auto sheet = f.host->overlay().showSheet(
      [](ui::ModalRef) { return rows(3); },
      {.drag =
           SheetDrag{.initial = 0.62, .min = 0.4, .max = 0.92, .snap = true, .snapSizes = {0.62}}});
  f.t.pump();
  const int h = f.hostHeight();
  // Up to 0.82: nearer 0.92 than 0.62.
  f.drag(600, 600 - 0.2 * h, false);
  EXPECT_NEAR(f.sheetHeight(sheet), 0.82 * h, 2);
  test::pointerAt(f.area(), GDK_BUTTON_RELEASE, 600 - 0.2 * h);
  f.t.pump();
  EXPECT_NEAR(f.sheetHeight(sheet), 0.82 * h, 2);  // nothing moves before the clock does
  f.t.advance(milliseconds(64));
  const int midway = f.sheetHeight(sheet);
  EXPECT_GT(midway, 0.82 * h + 2);
  EXPECT_LT(midway, 0.92 * h - 2);
  f.t.advance(milliseconds(300));
  EXPECT_NEAR(f.sheetHeight(sheet), 0.92 * h, 2);

  // Down to 0.55: back to 0.62.
  f.drag(300, 300 + 0.37 * h);
  f.t.advance(milliseconds(400));
  EXPECT_NEAR(f.sheetHeight(sheet), 0.62 * h, 2);
}

TEST(DraggableSheet, ADragWellBelowTheMinimumClosesADismissibleSheet) {
  Fixture f;
  bool closed = false, gotValue = true;
  auto sheet =
      f.host->overlay().showSheet([](ui::ModalRef) { return rows(3); },
                                  {.onClosed =
                                       [&](std::any v) {
                                         closed = true;
                                         gotValue = v.has_value();
                                       },
                                   .drag = SheetDrag{.initial = 0.5, .min = 0.5, .max = 0.95}});
  f.t.pump();
  const int h = f.hostHeight();
  // Just below the minimum: it comes back.
  f.drag(400, 400 + 0.05 * h);
  f.t.advance(milliseconds(400));
  EXPECT_TRUE(sheet.isOpen());
  EXPECT_NEAR(f.sheetHeight(sheet), 0.5 * h, 2);
  // Well below: it closes, with no result.
  f.drag(400, 400 + 0.2 * h);
  EXPECT_FALSE(sheet.isOpen());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(gotValue);

  // A sheet that may not be dismissed stays at its minimum, and so does one whose dismissal is
  // refused.
  for (const bool dismissible : {false, true}) {
    auto kept =
        f.host->overlay().showSheet([](ui::ModalRef) { return rows(3); },
                                    {.dismissible = dismissible,
                                     .onDismissRequest = [] { return false; },
                                     .drag = SheetDrag{.initial = 0.5, .min = 0.5, .max = 0.95}});
    f.t.pump();
    f.drag(400, 400 + 0.3 * h);
    f.t.advance(milliseconds(400));
    EXPECT_TRUE(kept.isOpen()) << dismissible;
    EXPECT_NEAR(f.sheetHeight(kept), 0.5 * h, 2) << dismissible;
    kept.close();
    f.t.pump();
  }
}

TEST(DraggableSheet, ADragOnTheContentScrollsItOnceTheSheetIsAtItsMaximum) {
  Fixture f;
  auto sheet = f.host->overlay().showSheet(
      [](ui::ModalRef) { return rows(80); },
      {.drag = SheetDrag{.initial = 0.8, .min = 0.5, .max = 0.9},
       .header = [](ui::ModalRef) { return ui::text("Pivot levels"); }});
  f.t.pump();
  const int h = f.hostHeight();
  Gtk::ScrolledWindow* scroller = nullptr;
  for (Gtk::Widget* w :
       f.t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::ScrolledWindow*>(w); })) {
    if (w->is_ancestor(*sheet.surface())) scroller = static_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(scroller, nullptr);
  auto adj = scroller->get_vadjustment();
  EXPECT_DOUBLE_EQ(adj->get_value(), 0);

  // Up 0.1 h grows the sheet to its maximum; the next 200 px scroll the list.
  f.drag(700, 700 - 0.1 * h - 200, false);
  EXPECT_NEAR(f.sheetHeight(sheet), 0.9 * h, 2);
  EXPECT_NEAR(adj->get_value(), 200, 2);
  EXPECT_TRUE(f.t.hasText("Pivot levels"));  // the header stays in place
  // Down 300 px: the list comes back to its top, then the sheet shrinks by 100.
  // (a fresh press: the list's position carries over)
  f.drag(700 - 0.1 * h - 200, 700 - 0.1 * h + 100, false);
  EXPECT_NEAR(adj->get_value(), 0, 1);
  EXPECT_NEAR(f.sheetHeight(sheet), 0.9 * h - 100, 2);
  test::pointerAt(f.area(), GDK_BUTTON_RELEASE, 700 - 0.1 * h + 100);
}

TEST(DraggableSheet, ASheetThatFollowsTheThemeIsBuiltAgainInTheNewOne) {
  test::UiTester t({.width = 420, .height = 800, .dark = false});
  ui::PageHost& host = t.mountPage(std::make_unique<PlainPage>());
  int builds = 0;
  auto sheet = host.overlay().showSheet(
      [&](ui::ModalRef) {
        ++builds;
        return ui::text(AppColors::isDark() ? "Dark levels" : "Light levels");
      },
      {.color = AppColors::background(),
       .drag = SheetDrag{.initial = 0.6, .min = 0.5, .max = 0.9},
       .followTheme = true});
  t.pump();
  const int height = sheet.surface()->get_allocated_height();
  EXPECT_TRUE(t.hasText("Light levels"));
  auto lightClasses = sheet.surface()->get_style_context()->list_classes();
  t.setDark(true);
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(t.hasText("Dark levels"));
  EXPECT_FALSE(t.hasText("Light levels"));
  EXPECT_NE(sheet.surface()->get_style_context()->list_classes(), lightClasses);
  EXPECT_EQ(sheet.surface()->get_allocated_height(), height);  // the size is kept
  t.screenshot("overlay-drag-sheet-follows-theme-dark");

  // A sheet that does not ask keeps what it was built with.
  sheet.close();
  int plainBuilds = 0;
  host.overlay().showSheet([&](ui::ModalRef) {
    ++plainBuilds;
    return ui::text("Plain");
  });
  t.pump();
  t.setDark(false);
  EXPECT_EQ(plainBuilds, 1);
}

}  // namespace
}  // namespace veltaro
