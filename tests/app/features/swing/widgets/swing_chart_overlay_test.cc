// The swing chart overlay leaves the drawing context as it found it, so painting it again on the
// same context draws the same picture.
#include "app/features/swing/widgets/swing_chart_overlay.h"

#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstring>

namespace veltaro {
namespace {

constexpr int kWidth = 400, kHeight = 200;

// Bar i's day: the bars run daily from 1 March 2024.
Day dayAt(int i) {
  return std::chrono::sys_days(std::chrono::year{2024} / 3 / 1) + std::chrono::days(i);
}

SwingChartModel model() {
  SwingAnalysis a;
  a.ltp = 110;
  SwingZone z;  // a mitigated zone: its edges are dashed
  z.isDemand = true;
  z.bottom = 96;
  z.top = 100;
  z.formedOn = dayAt(5);
  z.status = SwingZoneStatus::mitigated;
  a.activeZones.push_back(z);
  SwingTrendline l;  // drawn with round caps
  l.ascending = true;
  l.valid = true;
  l.anchorAPrice = 95;
  l.anchorBPrice = 105;
  l.anchorADate = dayAt(2);
  l.anchorBDate = dayAt(20);
  a.trendlines.push_back(l);
  std::vector<Candle> bars;
  for (int i = 0; i < 40; ++i) {
    Candle c;
    c.time = std::chrono::sys_time<std::chrono::milliseconds>(dayAt(i));
    c.open = c.close = 100 + i * 0.25;
    c.high = c.close + 2;
    c.low = c.close - 2;
    bars.push_back(c);
  }
  return SwingChartModel(a, bars, std::nullopt, SwingChartLayers{true, true, true, true, true});
}

// 40 bars across the plot, prices 90 to 115 over its upper 160 px.
CandleChartGeometry geometry() {
  CandleChartGeometry g;
  g.plotWidth = kWidth - CandleChartGeometry::kGutter;
  g.slotWidth = g.plotWidth / 40;
  g.priceBottom = 160;
  g.minPrice = 90;
  g.maxPrice = 115;
  return g;
}

void paint(const Cairo::RefPtr<Cairo::Context>& cr, const SwingChartOverlay& overlay) {
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  overlay.paintBehind(cr, geometry());
  overlay.paintAbove(cr, geometry());
}

TEST(SwingChartOverlay, RepaintOnTheSameContextDrawsTheSamePicture) {
  const SwingChartOverlay overlay(model());
  auto once = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  paint(Cairo::Context::create(once), overlay);
  once->flush();

  auto twice = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(twice);
  cr->set_line_width(3);
  paint(cr, overlay);
  EXPECT_EQ(cr->get_line_cap(), Cairo::LINE_CAP_BUTT);
  EXPECT_EQ(cr->get_line_join(), Cairo::LINE_JOIN_MITER);
  EXPECT_EQ(cr->get_line_width(), 3);
  cr->set_line_width(2);  // the line width the fresh context starts with
  paint(cr, overlay);
  twice->flush();

  ASSERT_EQ(once->get_stride(), twice->get_stride());
  EXPECT_EQ(std::memcmp(once->get_data(), twice->get_data(), once->get_stride() * kHeight), 0);
}

}  // namespace
}  // namespace veltaro
