// The detail sheet's price chart painted on an image at the two ends of its entry run: at the
// start only slivers at the bodies' middles, at the end the whole chart, with the average drawn
// from its 50th bar, a hollow live bar and the last-price dot.
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/features/desk_discovery/widgets/ai_watchlist_sheets.h"

namespace veltaro {
namespace {

constexpr int kW = 600;
constexpr int kH = 200;

struct Pixel {
  int a = 0, r = 0, g = 0, b = 0;
  bool near(Color c) const {
    return a > 0 && std::abs(r - c.red()) < 40 && std::abs(g - c.green()) < 40 &&
           std::abs(b - c.blue()) < 40;
  }
};

class Canvas {
 public:
  Canvas() : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kW, kH)) {}
  void paint(const std::vector<OhlcPoint>& bars, const std::vector<std::optional<double>>& sma,
             double progress) {
    paintWatchlistPrices(Cairo::Context::create(surface_), bars, sma, progress, kW, kH);
    surface_->flush();
  }
  Pixel at(int x, int y) const {
    const unsigned char* p = surface_->get_data() + y * surface_->get_stride() + x * 4;
    Pixel px{.a = p[3]};
    if (px.a == 0) return px;
    // Premultiplied BGRA.
    px.r = p[2] * 255 / px.a, px.g = p[1] * 255 / px.a, px.b = p[0] * 255 / px.a;
    return px;
  }
  bool empty() const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (at(x, y).a != 0) return false;
    return true;
  }

 private:
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

// Sixty bars, up and down in turn, between 95 and 115 around a body middle of 105; the last one
// still trading. The average sits at 92 from the 50th bar on.
struct Fixture {
  std::vector<OhlcPoint> bars;
  std::vector<std::optional<double>> sma;
  Fixture() {
    for (int j = 0; j < 60; ++j) {
      const bool up = j % 2 == 0;
      bars.push_back({.open = up ? 100 : 110, .high = 115, .low = 95, .close = up ? 110 : 100});
      sma.push_back(j >= 49 ? std::optional<double>(92) : std::nullopt);
    }
    bars.back().live = true;
  }
  // The painter's geometry: 2 px in from each side, the range padded by 6 %.
  static double x(int j) { return 2 + (kW - 4) * j / 59.0; }
  static int y(double v) {
    const double lo = 92 - 0.06 * 23, span = 23 * 1.12;
    return static_cast<int>((1 - (v - lo) / span) * kH);
  }
};

bool onGrid(int y) {
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    if (std::abs(y + 0.5 - f * kH) < 1.5) return true;
  }
  return false;
}

TEST(WatchlistPriceChartTest, AtTheStartOnlySliversAtTheBodiesMiddles) {
  const Fixture f;
  Canvas canvas;
  canvas.paint(f.bars, f.sma, 0);
  const int mid = Fixture::y(105);
  // No wick, average, last-price line or dot: off the grid, only the slivers' rows hold paint.
  for (int y = 0; y < kH; ++y) {
    if (onGrid(y) || std::abs(y - mid) <= 1) continue;
    for (int x = 0; x < kW; ++x) ASSERT_EQ(canvas.at(x, y).a, 0) << x << "," << y;
  }
  for (int j = 0; j < 60; ++j) {
    EXPECT_GT(canvas.at(static_cast<int>(Fixture::x(j)), mid).a, 0) << "bar " << j;
  }
}

TEST(WatchlistPriceChartTest, AtTheEndTheWholeChartAndTheAverageDrawsFromLeftToRight) {
  const Fixture f;
  Canvas canvas;
  canvas.paint(f.bars, f.sma, 1);
  const int mid = Fixture::y(105);
  // Full bodies in the bar's colour; wicks to the high and the low.
  EXPECT_TRUE(canvas.at(static_cast<int>(Fixture::x(2)) - 2, mid).near(AppColors::gain()));
  EXPECT_TRUE(canvas.at(static_cast<int>(Fixture::x(3)) - 2, mid).near(AppColors::loss()));
  for (double v : {114.0, 96.0}) {
    EXPECT_GT(canvas.at(static_cast<int>(Fixture::x(10)), Fixture::y(v)).a, 0) << v;
  }
  // A finished bar is filled, the live one only outlined.
  EXPECT_GT(canvas.at(static_cast<int>(Fixture::x(57)) - 2, mid).a, 0);
  EXPECT_EQ(canvas.at(static_cast<int>(Fixture::x(59)) - 2, mid).a, 0);
  // The average from its first value on, none before it.
  const int avg = Fixture::y(92);
  EXPECT_TRUE(canvas.at(520, avg).near(kBrandGreen));
  EXPECT_EQ(canvas.at(300, avg).a, 0);
  // The last close: a dash at its height between two candles, the dot on the last bar.
  EXPECT_GT(canvas.at(18, Fixture::y(100)).a, 0);
  EXPECT_TRUE(canvas.at(kW - 2, Fixture::y(100)).near(AppColors::textPrimary()));

  // At 0.9 of the run the average reaches bar 53, not yet bar 55.
  Canvas part;
  part.paint(f.bars, f.sma, 0.9);
  EXPECT_TRUE(part.at(520, avg).near(kBrandGreen));
  EXPECT_EQ(part.at(560, avg).a, 0);
}

TEST(WatchlistPriceChartTest, TooFewBarsOrNoPriceRangePaintNothing) {
  const OhlcPoint bar{.open = 100, .high = 110, .low = 90, .close = 105};
  const OhlcPoint flat{.open = 100, .high = 100, .low = 100, .close = 100};
  const struct {
    const char* name;
    std::vector<OhlcPoint> bars;
  } cases[] = {{"two bars", {bar, bar}}, {"flat prices", {flat, flat, flat, flat}}};
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.paint(c.bars, std::vector<std::optional<double>>(c.bars.size()), 1);
    EXPECT_TRUE(canvas.empty()) << c.name;
  }
}

}  // namespace
}  // namespace veltaro
