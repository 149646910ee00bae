/*
 * Checks, on widgets mounted in a window, that AnimatedSize passes through the heights in between
 * and that AnimatedSwitch cross-fades. Holder swaps one container for a fresh one as a rebuild
 * would, so the new one can learn what stood there before only from the SizeMemory or SwitchMemory
 * passed to both. Tests that need set moments step time with ManualAnimations; the others use long
 * durations and pump until a condition holds.
 */
#include "app/core/ui/animated_size.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/settings.h>
#include <array>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The setting belongs to the whole process, so the destructor turns animations back on for the
// tests that follow, even when an assertion ends this one early.
struct AnimationsOff {
  AnimationsOff() { Gtk::Settings::get_default()->property_gtk_enable_animations() = false; }
  ~AnimationsOff() { Gtk::Settings::get_default()->property_gtk_enable_animations() = true; }
};

// A block of a fixed height.
Gtk::Widget* block(int height, double red = 0, double blue = 0) {
  return ui::paint(
      [red, blue](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
        cr->set_source_rgb(red, 0, blue);
        cr->paint();
      },
      {.width = 120, .height = height});
}

// A holder (top of the window) whose content a test replaces, as a page rebuild does.
struct Holder {
  explicit Holder(test::UiTester& t) : tester(t) {
    box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    // Aligned to the start, the box keeps its natural height instead of stretching to the
    // window's.
    box->set_valign(Gtk::ALIGN_START);
    box->show();
    tester.mount(box);
  }
  template <typename W>
  W* put(W* widget) {
    // get_children returns a list of its own, so removing children while walking it does not
    // disturb the loop.
    for (Gtk::Widget* old : box->get_children()) box->remove(*old);
    box->pack_start(*widget, false, false);
    // GTK reports a height of 1 for a widget it has not laid out yet, so anything above that means
    // the first layout is done. A widget put here must therefore be taller than 1 px.
    tester.pumpUntil([widget] { return widget->get_allocated_height() > 1; });
    return widget;
  }
  test::UiTester& tester;
  Gtk::Box* box;
};

int naturalHeight(Gtk::Widget& w, int width) {
  int minimum = 0, natural = 0;
  w.get_preferred_height_for_width(width, minimum, natural);
  return natural;
}

// At rest the container is its child's height and leaves no size request behind.
void expectAtRest(ui::AnimatedSize& size, int height) {
  EXPECT_FALSE(size.animating());
  EXPECT_EQ(size.get_allocated_height(), height);
  // The natural height is checked besides the allocated one, since a parent's next layout goes by
  // it.
  EXPECT_EQ(naturalHeight(size, size.get_allocated_width()), height);
  int w = 0, h = 0;
  size.get_size_request(w, h);
  // -1 is GTK's value for no request set.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST(AnimatedSize, GrowsInPlaceThroughTheHeightsBetweenAndSettlesAtTheChildsHeight) {
  test::UiTester t({.width = 300, .height = 400});
  Holder holder(t);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->pack_start(*block(40), false, false);
  column->show();
  auto* size = holder.put(ui::animatedSize(column, {.durationMs = 1500}));
  ASSERT_EQ(size->get_allocated_height(), 40);

  column->pack_start(*block(100), false, false);
  // Stops at the first height that is not 40. A container that jumped straight to 140 would pass
  // this wait and fail the upper bound below.
  ASSERT_TRUE(t.pumpUntil([&] { return size->get_allocated_height() != 40; }));
  EXPECT_TRUE(size->animating());
  EXPECT_GT(size->get_allocated_height(), 40);
  EXPECT_LT(size->get_allocated_height(), 140);  // the child is clipped meanwhile

  ASSERT_TRUE(t.pumpUntil([&] { return !size->animating(); }));
  // One more pump lets the layout settle after the run's end before it is measured.
  t.pump();
  expectAtRest(*size, 140);
}

TEST(AnimatedSize, RebuiltContainerShrinksFromTheHeightItsPredecessorHad) {
  test::UiTester t({.width = 300, .height = 400});
  Holder holder(t);
  auto memory = std::make_shared<ui::SizeMemory>();
  holder.put(ui::animatedSize(block(200), {.durationMs = 1500, .memory = memory}));

  // The first container left 200 in the shared memory, so this one starts there and shrinks to 50
  // although it has never been 200 high itself. The upper bound allows 200 because the first frame
  // may still show the start height.
  auto* size = holder.put(ui::animatedSize(block(50), {.durationMs = 1500, .memory = memory}));
  EXPECT_TRUE(size->animating());
  EXPECT_GT(size->get_allocated_height(), 50);
  EXPECT_LE(size->get_allocated_height(), 200);

  ASSERT_TRUE(t.pumpUntil([&] { return !size->animating(); }));
  t.pump();
  expectAtRest(*size, 50);

  // A rebuild with nothing changed stays where it is.
  size = holder.put(ui::animatedSize(block(50), {.durationMs = 1500, .memory = memory}));
  EXPECT_EQ(size->get_allocated_height(), 50);
}

TEST(AnimatedSize, WithAnimationsOffEveryChangeIsImmediate) {
  test::UiTester t({.width = 300, .height = 400});
  AnimationsOff off;
  Holder holder(t);
  auto memory = std::make_shared<ui::SizeMemory>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->pack_start(*block(40), false, false);
  column->show();
  auto* size = holder.put(ui::animatedSize(column, {.durationMs = 1500, .memory = memory}));
  column->pack_start(*block(100), false, false);
  // A plain pump rather than a wait: the new height must be there after it, with no run to sit
  // through.
  t.pump();
  expectAtRest(*size, 140);

  // The memory is shared with the 140 px container, yet with animations off nothing starts from
  // that height.
  size = holder.put(ui::animatedSize(block(30), {.durationMs = 1500, .memory = memory}));
  expectAtRest(*size, 30);

  auto switchMemory = std::make_shared<ui::SwitchMemory>();
  holder.put(ui::animatedSwitch("a", block(30), {.durationMs = 1500, .memory = switchMemory}));
  auto* view =
      holder.put(ui::animatedSwitch("b", block(30), {.durationMs = 1500, .memory = switchMemory}));
  EXPECT_FALSE(view->animating());
}

// The centre pixel of `widget` drawn alone.
std::array<int, 3> centrePixel(Gtk::Widget& widget) {
  const int w = widget.get_allocated_width(), h = widget.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    // The surface starts out transparent, so it is painted white first and a half-faded widget
    // blends with a known ground.
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(widget.gobj(), cr->cobj());
  }
  // Cairo may hold back drawing, so it must be flushed before the bytes are read directly.
  surface->flush();
  // Rows are found by the stride, which may exceed four bytes times the width. For a 120 by 60
  // block this is row 30, pixel 60. On a little-endian machine ARGB32 lies in memory as blue,
  // green, red, alpha, hence the reversed order in the result.
  const unsigned char* p = surface->get_data() + (h / 2) * surface->get_stride() + (w / 2) * 4;
  return {p[2], p[1], p[0]};  // red, green, blue
}

TEST(AnimatedSwitch, RebuiltUnderAnotherKeyCrossFadesTheOldPictureIntoTheNewChild) {
  test::UiTester t({.width = 300, .height = 400});
  test::ManualAnimations time(t);
  Holder holder(t);
  auto memory = std::make_shared<ui::SwitchMemory>();
  const ui::AnimatedSwitchOptions options{.durationMs = 1500, .memory = memory};
  holder.put(ui::animatedSwitch("login", block(60, 1, 0), options));                // red
  auto* view = holder.put(ui::animatedSwitch("signup", block(60, 0, 1), options));  // blue
  ASSERT_TRUE(view->animating());
  time.advance(200);
  ASSERT_TRUE(view->animating());
  // 200 ms into 1500. The new child alone would give red 0 and blue 255, so both bounds show that
  // it does not stand alone yet.
  const auto mid = centrePixel(*view);
  EXPECT_GT(mid[0], 40);  // the red picture still shows
  EXPECT_LT(mid[2], 255);

  // 200 + 1300 is exactly the duration, so the run must end on this step and not one later.
  time.advance(1300);
  EXPECT_FALSE(view->animating());
  const auto end = centrePixel(*view);
  EXPECT_EQ(end[0], 0);
  EXPECT_EQ(end[2], 255);

  // The same key again (a rebuild for another reason) shows the child at once.
  view = holder.put(ui::animatedSwitch("signup", block(60, 0, 1), options));
  EXPECT_FALSE(view->animating());
}

TEST(AnimatedMotion, ContainersDestroyedMidwayStopQuietly) {
  test::UiTester t({.width = 300, .height = 400});
  test::ManualAnimations time(t);
  Holder holder(t);
  auto sizeMemory = std::make_shared<ui::SizeMemory>();
  auto switchMemory = std::make_shared<ui::SwitchMemory>();
  // The switch sits inside the size container and both have memories, so the second build starts
  // two runs at once, one within the other.
  auto build = [&](const std::string& key, int height) {
    return ui::animatedSize(
        ui::animatedSwitch(key, block(height), {.durationMs = 1500, .memory = switchMemory}),
        {.durationMs = 1500, .memory = sizeMemory});
  };
  holder.put(build("a", 40));
  auto* size = holder.put(build("b", 120));
  ASSERT_TRUE(size->animating());
  time.advance(300);
  // Removed for good mid-way (the page went): nothing of it runs afterwards.
  for (Gtk::Widget* old : holder.box->get_children()) holder.box->remove(*old);
  time.advance(1500);
  // The remembered height stays where the run was cut off. Had it gone on through the last 1500
  // ms, it would have reached 120.
  EXPECT_GE(sizeMemory->height, 40);
  EXPECT_LT(sizeMemory->height, 120);
}

}  // namespace
}  // namespace veltaro
