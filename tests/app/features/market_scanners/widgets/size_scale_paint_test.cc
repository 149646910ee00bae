// The capitalization size scale's marker: at the company's place on the track, its halo whole
// even at either end, where it reaches past the track into the room around it.
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include "app/features/market_scanners/widgets/level_preview_paint.h"

namespace veltaro {
namespace {

// The alpha (0..255) at (x, y) of a 300 by 34 scale for `cap`, drawn with the halo's reach of
// room on either side.
int alphaAt(double cap, int x, int y) {
  constexpr int kW = 300, kH = 34;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kW + 2 * kSizeScaleHalo, kH);
  auto cr = Cairo::Context::create(surface);
  cr->translate(kSizeScaleHalo, 0);
  const Color black = Color::hex(0x000000);
  paintSizeScale(cr, kW, kH, cap, {black, black, black, black, black});
  surface->flush();
  const unsigned char* px =
      surface->get_data() + y * surface->get_stride() + (x + kSizeScaleHalo) * 4;
  return px[3];
}

TEST(SizeScalePaintTest, TheMarkerSitsAtItsPlaceWithItsWholeHalo) {
  constexpr int kMiddle = 17;
  struct Case {
    double cap;
    int centre;  // the marker's x on the track
  };
  for (const Case& c : {Case{5e7, 0}, Case{1e9, 100}, Case{5e11, 300}}) {
    SCOPED_TRACE(c.cap);
    EXPECT_EQ(alphaAt(c.cap, c.centre, kMiddle), 255);    // the solid dot
    EXPECT_GT(alphaAt(c.cap, c.centre, kMiddle - 7), 0);  // the halo, above the 8-high bar
  }
  // At the ends the halo reaches past the track, where nothing else is drawn.
  EXPECT_GT(alphaAt(5e7, -6, kMiddle), 0);
  EXPECT_GT(alphaAt(5e11, 306, kMiddle), 0);
  EXPECT_EQ(alphaAt(1e9, -6, kMiddle), 0);
  // No market cap: no marker over the bar.
  EXPECT_EQ(alphaAt(0, 100, kMiddle - 7), 0);
}

}  // namespace
}  // namespace veltaro
