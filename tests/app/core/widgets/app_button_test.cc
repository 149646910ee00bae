// The shared buttons: the dialogs' button casts a shadow only in its filled types, in the
// background's colour at 30 % whether enabled or not; the call-to-action button sweeps its sheen
// and shrinks while held only when it can be pressed, and its sheen ticks only while it is seen.
// Under the pointer or held, a gradient face keeps its gradient under the state's tint.
#include "app/core/widgets/app_button.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <array>
#include <chrono>

#include "app/core/ui/builders.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/widgets/sheen_sweep.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::sendButton;

TEST(AppButtonLook, FilledTypesCastTheirBackgroundAtThirtyPercent) {
  struct Case {
    ButtonType type;
    bool enabled;
    double fillAlpha;
    bool shadow;
  };
  for (const Case& c :
       {Case{ButtonType::primary, true, 1.0, true}, Case{ButtonType::primary, false, 0.5, true},
        Case{ButtonType::secondary, false, 0.5, true}, Case{ButtonType::outline, false, 0.0, false},
        Case{ButtonType::text, true, 0.0, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.enabled);
    const AppButtonLook look = appButtonLook(c.type, c.enabled);
    ASSERT_TRUE(look.box.color);
    EXPECT_DOUBLE_EQ(look.box.color->alpha, c.fillAlpha);
    ASSERT_EQ(look.box.shadows.size(), c.shadow ? 1u : 0u);
    if (!c.shadow) continue;
    const Shadow& s = look.box.shadows[0];
    EXPECT_EQ(s.color.rgb, look.box.color->rgb);
    EXPECT_DOUBLE_EQ(s.color.alpha, 0.3);
  }
}

// The alpha at (x, y) of `w` drawn on its own, through its draw signal as its window draws it.
double drawnAlphaAt(Gtk::Widget* w, int x, int y) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w->get_allocated_width(),
                                             w->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(w->gobj(), cr->cobj());
  surface->flush();
  return surface->get_data()[y * surface->get_stride() + x * 4 + 3] / 255.0;
}

TEST(AppCtaButton, SweepsAndShrinksOnlyWithAnAction) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    test::UiTester t({.width = 400, .height = 300});
    test::ManualAnimations time(t);
    int taps = 0;
    Gtk::Widget* live =
        appCtaButton({.label = "Start", .onPressed = [&] { ++taps; }, .compact = compact});
    Gtk::Widget* inert = appCtaButton({.label = "Later", .compact = compact});
    t.mount(ui::column({live, inert}));
    t.settle();
    EXPECT_TRUE(isSheenSweep(live));
    EXPECT_FALSE(isSheenSweep(inert));
    EXPECT_EQ(ui::pulsingWidgets(), 1);  // the sheen of the one that can be pressed

    // Held, the face, sheen and all, goes down to 0.97; let go, back to full size.
    Gtk::Widget* target = t.find("Start");
    ASSERT_NE(target, nullptr);
    sendButton(target, GDK_BUTTON_PRESS);
    t.pump();
    time.advance(200);
    EXPECT_DOUBLE_EQ(drawnPressScale(live), 0.97);
    sendButton(target, GDK_BUTTON_RELEASE);
    t.pump();
    time.advance(200);
    EXPECT_DOUBLE_EQ(drawnPressScale(live), 1);
    EXPECT_TRUE(t.tap("Start"));
    EXPECT_EQ(taps, 1);
    Gtk::Widget* later = t.find("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->is_sensitive());
    EXPECT_DOUBLE_EQ(drawnPressScale(inert), 1);
  }
}

// The pixel at (x, y) of `w` drawn on its own: red, green, blue.
std::array<int, 3> drawnColourAt(Gtk::Widget* w, int x, int y) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w->get_allocated_width(),
                                             w->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(w->gobj(), cr->cobj());
  surface->flush();
  const unsigned char* px = surface->get_data() + y * surface->get_stride() + x * 4;
  return {px[2], px[1], px[0]};
}

// Under the pointer and while held, the face keeps its green gradient, a light tint over it.
TEST(AppCtaButton, TheFaceStaysGreenUnderThePointerAndWhileHeld) {
  test::UiTester t({.width = 400, .height = 200});
  test::ManualAnimations time(t);
  Gtk::Widget* cta = appCtaButton({.label = "Next", .onPressed = [] {}});
  t.mount(cta);
  t.settle();
  Gtk::Widget* target = t.find("Next");
  ASSERT_NE(target, nullptr);
  const int x = 12, y = target->get_allocated_height() / 2;
  const auto rest = drawnColourAt(target, x, y);
  EXPECT_GT(rest[1], 120);
  EXPECT_GT(rest[1], rest[0] + 60);
  for (GtkStateFlags state : {GTK_STATE_FLAG_PRELIGHT, GTK_STATE_FLAG_ACTIVE}) {
    SCOPED_TRACE(state);
    gtk_widget_set_state_flags(target->gobj(), state, false);
    t.pump();
    const auto shown = drawnColourAt(target, x, y);
    EXPECT_GT(shown[1], 100);
    EXPECT_GT(shown[1], shown[0] + 50);  // still green, not a grey veil
    gtk_widget_unset_state_flags(target->gobj(), state);
    t.pump();
  }
}

// Sweeping, the sheen keeps a square child inside its rounded corners; off, the child is shown
// as it is.
TEST(SheenSweepLook, ClipsItsChildToTheCornersOnlyWhileOn) {
  test::UiTester t({.width = 400, .height = 300});
  auto square = [] {
    return ui::sized(ui::box(ui::text(""), BoxStyle{.color = Color::hex(0x009E72)}), 80, 40);
  };
  Gtk::Widget* on = SheenSweep{.child = square(), .borderRadius = 14}.build();
  Gtk::Widget* off = SheenSweep{.child = square(), .borderRadius = 14, .enabled = false}.build();
  t.mount(ui::column({on, off}));
  t.settle();
  EXPECT_EQ(drawnAlphaAt(on, 0, 0), 0);
  EXPECT_EQ(drawnAlphaAt(on, 40, 20), 1);
  EXPECT_EQ(drawnAlphaAt(off, 0, 0), 1);
}

// The dialogs' button shrinks to 0.95 while held and is at full size again the moment it is let
// go; without an action it neither shrinks nor runs anything.
TEST(AppButton, ShrinksWhileHeldAndSnapsBackOnRelease) {
  test::UiTester t({.width = 400, .height = 300});
  test::ManualAnimations time(t);
  int taps = 0;
  Gtk::Widget* live = appButton(
      "Save", [&] { ++taps; }, ButtonType::outline);
  Gtk::Widget* inert = appButton("Close", {}, ButtonType::secondary);
  t.mount(ui::column({live, inert}));
  t.settle();
  sendButton(live, GDK_BUTTON_PRESS);
  t.pump();
  time.advance(50);
  const double midway = drawnPressScale(live);
  EXPECT_LT(midway, 1);
  EXPECT_GT(midway, 0.95);
  time.advance(100);
  EXPECT_DOUBLE_EQ(drawnPressScale(live), 0.95);
  // Drawn, not only reckoned: the border at the left edge has moved in.
  const int middle = live->get_allocated_height() / 2;
  EXPECT_EQ(drawnAlphaAt(live, 0, middle), 0);
  sendButton(live, GDK_BUTTON_RELEASE);
  t.pump();
  EXPECT_DOUBLE_EQ(drawnPressScale(live), 1);
  EXPECT_GT(drawnAlphaAt(live, 0, middle), 0);
  EXPECT_TRUE(t.tap("Save"));
  EXPECT_EQ(taps, 1);

  sendButton(inert, GDK_BUTTON_PRESS);
  t.pump();
  time.advance(200);
  EXPECT_DOUBLE_EQ(drawnPressScale(inert), 1);
  sendButton(inert, GDK_BUTTON_RELEASE);
  EXPECT_FALSE(inert->is_sensitive());
}

// Without a width the general button is as wide as its label and spacing, also in a column that
// stretches its children; a full-width one and a fixed width take what they ask.
TEST(CustomButton, SizesToItsLabelUnlessGivenAWidth) {
  test::UiTester t({.width = 400, .height = 300});
  Gtk::Widget* own = customButton({.label = "Retry", .onPressed = [] {}, .name = "own"});
  Gtk::Widget* full =
      customButton({.label = "Save", .onPressed = [] {}, .width = kFullWidth, .name = "full"});
  Gtk::Widget* fixed = customButton(
      {.label = "Go", .onPressed = [] {}, .height = 40, .width = 120, .name = "fixed"});
  t.mount(ui::column({own, full, fixed}));
  t.settle();
  int natural = 0, minimum = 0;
  own->get_preferred_width(minimum, natural);
  EXPECT_EQ(own->get_allocated_width(), natural);
  EXPECT_LT(own->get_allocated_width(), 200);
  EXPECT_EQ(full->get_allocated_width(), 400);
  EXPECT_EQ(fixed->get_allocated_width(), 120);
  EXPECT_EQ(fixed->get_allocated_height(), 40);
}

// Hidden, the sheen leaves the pulse timer, and nothing repaints it; shown again, it sweeps on.
TEST(AppCtaButton, TheSheenStopsWhileTheButtonIsHidden) {
  test::UiTester t({.width = 400, .height = 200});
  Gtk::Widget* button = appCtaButton({.label = "Start", .onPressed = [] {}});
  t.mount(ui::column({button}));
  t.settle();
  ASSERT_EQ(ui::pulsingWidgets(), 1);
  button->hide();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 0);
  EXPECT_FALSE(ui::pulseTimerRunning());
  button->show();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 1);
}

}  // namespace
}  // namespace veltaro
