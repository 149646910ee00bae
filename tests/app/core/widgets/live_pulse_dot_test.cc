#include "app/core/widgets/live_pulse_dot.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/ui/pulse_ticker.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

// The opacity the dot paints at its centre now (its colour is opaque).
double paintedOpacity(Gtk::Widget& dot) {
  const int w = dot.get_allocated_width(), h = dot.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(GTK_WIDGET(dot.gobj()), cr->cobj());
  surface->flush();
  const unsigned char* pixel = surface->get_data() + (h / 2) * surface->get_stride() + (w / 2) * 4;
  return pixel[3] / 255.0;  // ARGB32 in the machine's order: alpha is the last byte here
}

// A glowing dot's centre: the dot at `opacity` over its halo, 60 % of the colour at the same
// opacity.
double withHalo(double opacity) {
  return opacity + 0.6 * opacity * (1 - opacity);
}

// Two live dots (a plain one and a glowing one) pulse on the app's clock: each paints the curve's
// opacity at each frame's time, and both take a new look together, five times a second.
TEST(LivePulseDot, PaintsTheCurvesOpacityFiveTimesASecondOnTheAppClock) {
  test::UiTester t({.width = 200, .height = 100});
  Gtk::Widget* plain = livePulseDot(6);
  Gtk::Widget* glowing = livePulseDot(6, std::nullopt, true);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->add(*plain);
  row->add(*glowing);
  row->show();
  t.mount(row);
  t.settle();

  // The first frame comes 200 ms after the dots show and starts their curve at 35 %.
  t.advance(milliseconds(200));
  t.pump();
  EXPECT_NEAR(paintedOpacity(*plain), 0.35, 0.01);
  EXPECT_NEAR(paintedOpacity(*glowing), withHalo(0.35), 0.01);
  // From there: ease-in-out up to 100 % in 1.4 s and back in as long.
  double at = 0;
  for (const double ms : {200.0, 600.0, 1000.0, 1400.0, 2000.0, 2800.0, 3400.0}) {
    SCOPED_TRACE(ms);
    t.advance(milliseconds(static_cast<long>(ms - at)));
    at = ms;
    const double want = livePulseOpacity(ms);
    EXPECT_NEAR(paintedOpacity(*plain), want, 0.01);
    EXPECT_NEAR(paintedOpacity(*glowing), withHalo(want), 0.01);
  }
  EXPECT_NEAR(livePulseOpacity(1400), 1.0, 1e-9);
  EXPECT_NEAR(livePulseOpacity(2800), 0.35, 1e-9);

  // A second in steps of 20 ms: the dot's look changes five times, each time to the curve's value
  // at a frame's time.
  std::vector<int> plainSteps, glowingSteps;
  double plainWas = paintedOpacity(*plain), glowingWas = paintedOpacity(*glowing);
  for (int step = 1; step <= 50; ++step) {
    t.advance(milliseconds(20));
    const double p = paintedOpacity(*plain), g = paintedOpacity(*glowing);
    if (p != plainWas) plainSteps.push_back(step);
    if (g != glowingWas) glowingSteps.push_back(step);
    plainWas = p;
    glowingWas = g;
    if (step % 10 == 0) {
      EXPECT_NEAR(p, livePulseOpacity(at + step * 20), 0.01) << step;
    }
  }
  EXPECT_EQ(plainSteps, (std::vector<int>{10, 20, 30, 40, 50}));
  // The glowing dot changes in the same frames (near full strength its centre is already opaque).
  EXPECT_GE(glowingSteps.size(), 3u);
  EXPECT_TRUE(std::includes(plainSteps.begin(), plainSteps.end(), glowingSteps.begin(),
                            glowingSteps.end()));
}

}  // namespace
}  // namespace veltaro
