// One frame of the smart-money chart's reveal (90 candles, 8 bands, 8 lines, a zig-zag and
// markers; target: under 4 ms, layout and paint together), beside filling the surface.
#include <benchmark/benchmark.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <pangomm/init.h>

#include <cmath>
#include <vector>

#include "app/features/smc/models/smc_chart_layout.h"
#include "app/features/smc/widgets/smc_candle_chart.h"

namespace veltaro {
namespace {

// Both benchmarks draw on a surface of this size, so the time of the plain fill can be set against
// that of a whole frame.
constexpr int kWidth = 860, kHeight = 220;

// Candles, zig-zag points and markers all take their dates from here, so equal indexes give equal
// days; an overlay index must stay below 90 to fall on a candle.
Day dayAt(int i) {
  return Day(std::chrono::days(19'700 + i));
}

std::vector<OhlcPoint> candles() {
  std::vector<OhlcPoint> out;
  for (int i = 0; i < 90; ++i) {
    const double base = 500 + 40 * std::sin(i / 9.0);
    // The offsets run from -2 to 2 and from -3 to 3 on different cycles, which mixes rising and
    // falling bars. For i = 4, open is base + 2 and close base + 1, so high is base + 6 and low
    // base - 3.
    const double open = base + (i % 5) - 2, close = base + (i % 7) - 3;
    out.push_back({.date = dayAt(i),
                   .open = open,
                   .high = std::max(open, close) + 4,
                   .low = std::min(open, close) - 4,
                   .close = close});
  }
  return out;
}

SmcChartOverlay overlay() {
  SmcChartOverlay o;
  for (int i = 0; i < 8; ++i) {
    const bool up = i % 2 == 0;
    const Color color = up ? Color::hex(0x16A34A) : Color::hex(0xDC2626);
    // Bands are 6 high and start 10 apart, from 470-476 up to 540-546, so they never overlap;
    // labels and the used flag cover only some, which mixes the cases in one frame.
    o.zones.push_back(
        {.low = 470.0 + i * 10,
         .high = 476.0 + i * 10,
         .color = color,
         .label = i < 4 ? std::optional<std::string>(up ? "RBR" : "DBD") : std::nullopt,
         .used = i % 3 == 0});
    o.lines.push_back({.price = 465.0 + i * 12,
                       .color = color,
                       .label = i < 3 ? std::optional<std::string>("512.5") : std::nullopt,
                       .dashed = i % 2 == 1,
                       .emphasis = i == 0});
  }
  SmcChartZigZag zz{.color = Color::hex(0x009E72)};
  // Steps of 11 from 2 give eight points, the last at day 79, with prices cycling through 540, 510
  // and 480.
  for (int i = 2; i < 90; i += 11) zz.points.push_back({dayAt(i), 480.0 + (i % 3) * 30});
  o.zigZag = zz;
  for (int i = 0; i < 5; ++i) {
    o.markers.push_back({.date = dayAt(20 + i * 13), .price = 500, .bearish = i % 2 == 0});
  }
  return o;
}

void BM_FillSurface(benchmark::State& state) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  for (auto _ : state) {
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    surface->flush();
  }
}
BENCHMARK(BM_FillSurface)->Unit(benchmark::kMicrosecond);

// A frame part-way through the reveal (every part drawn, markers fading in), then a whole one.
void BM_SmcChartFrame(benchmark::State& state) {
  const auto bars = candles();
  const auto o = overlay();
  const SmcChartColors colors{Color::hex(0x16A34A), Color::hex(0xDC2626), Color::hex(0x334155),
                              Color::hex(0x94A3B8), Color::hex(0x111827)};
  // The benchmark's argument is a percentage: 70 becomes 0.7 and 100 becomes 1.0.
  const double progress = static_cast<double>(state.range(0)) / 100;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  for (auto _ : state) {
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    // The layout is computed inside the loop, so each frame pays for it as well as for the
    // painting; bars and overlay are built once, outside the timing.
    smcPaintChart(cr, smcChartLayout(bars, o, progress, kWidth, kHeight), colors);
    surface->flush();
  }
}
BENCHMARK(BM_SmcChartFrame)->Arg(70)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

// Pango's C++ wrappers need their library initialised before the painter lays out text.
int main(int argc, char** argv) {
  Pango::init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
