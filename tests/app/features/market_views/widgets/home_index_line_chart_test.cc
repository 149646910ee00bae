// The home index line chart keeps nothing from a paint: the live home repaints it on every push
// for as long as the program runs.
#include "app/features/market_views/widgets/home_index_line_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "tests/support/ui/ui_tester.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELTARO_TEST_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTARO_TEST_HEAP 1
#endif
#endif
#ifdef VELTARO_TEST_HEAP
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace veltaro {
namespace {

TEST(HomeIndexLineChart, PaintingOverAndOverKeepsNoMemory) {
#ifndef VELTARO_TEST_HEAP
  GTEST_SKIP() << "needs the address sanitizer's heap figures";
#else
  HomeLineChartInput input;
  const std::int64_t open = 1'766'115'900'000;  // 11:00 in Nepal
  for (int i = 0; i < 120; ++i) {
    input.values.push_back(2650 + 12 * std::sin(i / 9.0) + i * 0.2);
    input.timesMs.push_back(open + i * 60'000LL);
  }
  input.previousClose = 2655;
  input.color = Color::argb(0xFF16A34A);
  test::UiTester t({.width = 640, .height = 320});
  auto* chart = Gtk::make_managed<HomeIndexLineChart>(input);
  chart->set_size_request(600, 280);
  t.mount(chart);
  t.pump();
  ASSERT_GT(chart->get_allocated_width(), 100);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, chart->get_allocated_width(),
                                             chart->get_allocated_height());
  auto paint = [&](int times) {
    for (int i = 0; i < times; ++i) {
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(GTK_WIDGET(chart->gobj()), cr->cobj());
    }
    surface->flush();
  };
  paint(20);  // fonts and glyphs are cached once
  const size_t before = __sanitizer_get_current_allocated_bytes();
  paint(200);
  const size_t after = __sanitizer_get_current_allocated_bytes();
  // A copy of the line's path kept per paint (about 4 KB with 120 points) would hold 800 KB.
  EXPECT_LT(after - std::min(after, before), 64u * 1024);
#endif
}

}  // namespace
}  // namespace veltaro
