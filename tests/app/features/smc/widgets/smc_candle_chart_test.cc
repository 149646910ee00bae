// The smart-money chart draws the tags of its zones and levels over the candles: a price a tag
// names reads whole where a candle stands under it.
#include "app/features/smc/widgets/smc_candle_chart.h"

#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Pixel {
  int r, g, b;
};

Pixel at(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
  s->flush();
  const unsigned char* row = s->get_data() + y * s->get_stride();
  const auto px = *reinterpret_cast<const std::uint32_t*>(row + 4 * x);
  return {static_cast<int>((px >> 16) & 0xff), static_cast<int>((px >> 8) & 0xff),
          static_cast<int>(px & 0xff)};
}

TEST(SmcCandleChart, TagsAreDrawnOverTheCandles) {
  test::UiTester t;  // the toolkit and its fonts
  const SmcChartColors colors{.up = Color::hex(0x00ff00),
                              .down = Color::hex(0x0000ff),
                              .grid = Color::hex(0x808080),
                              .axis = Color::hex(0x808080),
                              .card = Color::hex(0xffffff)};
  const SmcChartTag label{
      .at = {.x = 180, .y = 44}, .text = "BOS 938.2", .color = Color::hex(0xff0000)};
  SmcChartLayout l;
  l.empty = false;
  l.plotWidth = 300;
  l.plotHeight = 180;
  l.progress = 1;
  l.levels.push_back(
      {.y = 50, .color = Color::hex(0xff0000), .opacity = 1, .width = 1, .tag = label});
  SmcChartBand zone{.top = 120,
                    .bottom = 150,
                    .color = Color::hex(0x0000ff),
                    .fillOpacity = 0.2,
                    .edgeOpacity = 1};
  zone.tag =
      SmcChartTag{.at = {.x = 180, .y = 126}, .text = "OB 901.0", .color = Color::hex(0xff0000)};
  l.bands.push_back(zone);
  // A broad green candle through both tags.
  l.candles.push_back({.x = 210,
                       .wickTop = 10,
                       .wickBottom = 190,
                       .bodyTop = 20,
                       .bodyBottom = 180,
                       .bodyWidth = 80,
                       .up = true});
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 360, 200);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->paint();
  smcPaintChart(cr, l, colors);
  for (const SmcChartTag& t : {label, *zone.tag}) {
    SCOPED_TRACE(t.text);
    // The card's margin left of the text, inside the candle's body: the card, not the candle.
    const Pixel margin = at(surface, static_cast<int>(t.at.x) - 2, static_cast<int>(t.at.y) + 4);
    EXPECT_GT(margin.r, 200);
    EXPECT_GT(margin.b, 200);
    // The text is drawn: red ink inside the tag, and no pixel of it the candle's pure green.
    int ink = 0, candle = 0;
    for (int y = static_cast<int>(t.at.y); y < t.at.y + 10; ++y) {
      for (int x = static_cast<int>(t.at.x); x < t.at.x + 30; ++x) {
        const Pixel p = at(surface, x, y);
        if (p.r > 150 && p.g < 120 && p.b < 120) ++ink;
        if (p.g > 200 && p.r < 60 && p.b < 60) ++candle;
      }
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(candle, 0);
  }
}

}  // namespace
}  // namespace veltaro
