#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cairomm/surface.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/press_scale.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/festive_kite.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The logo drawn into an image 840 high: four pixels to a unit of the logo's 210-unit frame.
class FestiveLogoPaint : public ::testing::Test {
 protected:
  static constexpr double kHeight = 840;
  static constexpr double kScale = kHeight / 210;

  void paintAt(double t) {
    auto measure = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1, 1);
    auto measureCr = Cairo::Context::create(measure);
    word = festiveWord(Glib::wrap(pango_cairo_create_context(measureCr->cobj())));
    surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32,
                                          static_cast<int>(std::ceil((word.end + 111) * kScale)),
                                          static_cast<int>(kHeight));
    auto cr = Cairo::Context::create(surface);
    paintFestiveLogo(cr, kHeight, t, word, Color::hex(0x111827), Color::hex(0xFFFFFF));
    surface->flush();
  }

  // The colour (0xAARRGGBB, un-premultiplied) at the frame point (x, y).
  std::uint32_t at(double x, double y) const {
    const int px = static_cast<int>(x * kScale), py = static_cast<int>((y + 30) * kScale);
    const auto* row = surface->get_data() + py * surface->get_stride();
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[px];
    const std::uint32_t a = v >> 24;
    if (a == 0) return 0;
    auto channel = [&](int shift) { return ((v >> shift) & 0xFF) * 255 / a; };
    return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }

  test::UiTester toolkit;
  FestiveWord word;
  Cairo::RefPtr<Cairo::ImageSurface> surface;
};

TEST_F(FestiveLogoPaint, NothingAtTheStartOfTheEntrance) {
  paintAt(0);
  const auto* data = surface->get_data();
  const int bytes = surface->get_stride() * surface->get_height();
  EXPECT_EQ(std::count(data, data + bytes, 0), bytes);
}

TEST_F(FestiveLogoPaint, SwingPolesCarryNodeBandsAndTheChildrenTheFestivalMarks) {
  paintAt(10);
  ASSERT_EQ(word.letters.size(), 7u);
  // The left pole runs from (8, 148) up to (54, 20); bands sit every 14 units along it.
  const double length = std::hypot(46.0, 128.0);
  auto onPole = [&](double d) { return at(8 + 46 * d / length, 148 - 128 * d / length); };
  EXPECT_EQ(onPole(14.5), 0xFF5C3A1Au);
  EXPECT_EQ(onPole(7), 0xFF8B5A2Bu);
  EXPECT_EQ(onPole(42.5), 0xFF5C3A1Au);

  // The standing child's head is centred at (E + 40, 42): the tika is an oval 3.8 wide on the
  // forehead, and barley sprouts stand behind the ear.
  const double x = word.end + 40, head = 77 - 35;
  EXPECT_EQ(at(x + 1.1, head - 1.2), 0xFFE5383Bu);
  EXPECT_EQ(at(x - 1.1, head - 1.2), 0xFFE5383Bu);
  const double a = 24 * M_PI / 180;  // the middle sprout, 3 units up its length
  EXPECT_EQ(at(x + 3.6 + 3 * std::sin(a), head - 4.6 - 3 * std::cos(a)), 0xFF9CCC4Au);
}

// Held, the kite button shrinks to 92 % over 120 ms and grows back as fast when let go; a tap
// runs its action once.
TEST(KiteFabPress, ShrinksWhileHeldAndTapsOnce) {
  test::UiTester t({.width = 300, .height = 300});
  test::ManualAnimations time(t);
  int taps = 0;
  t.mount(ui::center(kiteFab([&] { ++taps; })));
  Gtk::Widget* button = t.find("Live market");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(drawnPressScale(button), 1);
  auto send = [&](GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(button->get_window()->gobj()));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.x = e->button.y = 20;
    gtk_widget_event(button->gobj(), e);
    gdk_event_free(e);
  };
  send(GDK_BUTTON_PRESS);
  time.advance(0);
  time.advance(60);
  EXPECT_GT(drawnPressScale(button), 0.92);
  EXPECT_LT(drawnPressScale(button), 1);
  time.advance(80);
  EXPECT_DOUBLE_EQ(drawnPressScale(button), 0.92);
  send(GDK_BUTTON_RELEASE);
  time.advance(0);
  time.advance(140);
  EXPECT_DOUBLE_EQ(drawnPressScale(button), 1);
  EXPECT_TRUE(t.tap("Live market"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace veltaro
