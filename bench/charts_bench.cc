// The price charts' hot paths, each beside its floor:
// - one frame of the candle-volume chart with 5,000 bars while panning and zooming, off screen
//   (target: under 4 ms), beside filling the surface with one colour;
// - one frame at fixed zooms from 90 bars in view to all 5,000 (target: under 4 ms at each);
// - a burst of 1,000 live ticks folded into a daily series: time per tick;
// - the indicator page's per-build work (day-key alignment, crosses and copy) on 1,500 points
//   (target: under 1 ms), beside copying the points;
// - one frame of the indicator chart with its MACD panel.
#include <benchmark/benchmark.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <pangomm/init.h>

#include <cmath>
#include <vector>

#include "app/features/charts/models/beginner_copy.h"
#include "app/features/charts/models/candle.h"
#include "app/features/charts/models/indicator_series.h"
#include "app/features/charts/widgets/candle_volume_painter.h"
#include "app/features/charts/widgets/indicator_candle_chart_view.h"

namespace veltaro {
namespace {

constexpr int kWidth = 1200, kHeight = 420;

std::vector<Candle> bars(int n) {
  std::vector<Candle> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double base = 500 + 60 * std::sin(i / 40.0) + 10 * std::sin(i / 3.0);
    out.push_back(Candle{CandleTime(std::chrono::seconds(1'500'000'000 + i * 86'400LL)), base,
                         base + 7, base - 6, base + (i % 3 ? 3 : -3), 1000.0 + (i % 11) * 700,
                         false});
  }
  return out;
}

Cairo::RefPtr<Cairo::Context> context(Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  return Cairo::Context::create(surface);
}

CandleChartColors chartColors() {
  return {Color::hex(0x16A34A), Color::hex(0xDC2626), Color::hex(0x334155), Color::hex(0x94A3B8),
          Color::hex(0xE2E8F0), Color::hex(0x1E293B), Color::hex(0xF8FAFC)};
}

void BM_FillSurface(benchmark::State& state) {
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  auto cr = context(surface);
  for (auto _ : state) {
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    surface->flush();
  }
}
BENCHMARK(BM_FillSurface)->Unit(benchmark::kMicrosecond);

void BM_CandleVolumeFramePanZoom(benchmark::State& state) {
  const auto series = bars(5000);
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  auto cr = context(surface);
  CandleViewport vp = CandleViewport::initial(5000, 90);
  int frame = 0;
  const CandleChartColors colors = chartColors();
  for (auto _ : state) {
    // Pan a few bars, and every tenth frame zoom in or out about the middle.
    vp = vp.panned(frame % 40 < 20 ? -3 : 3, 5000);
    if (frame % 10 == 0) vp = vp.zoomed(5000, frame % 20 == 0 ? 1.25 : 0.8, 0.5);
    ++frame;
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    paintCandleVolume(cr, {.bars = &series, .viewport = vp, .showVolume = true, .colors = colors},
                      kWidth, kHeight);
    surface->flush();
  }
}
BENCHMARK(BM_CandleVolumeFramePanZoom)->Unit(benchmark::kMillisecond);

// One frame of the 5,000-bar series with `state.range(0)` bars in view, from the normal 90 to
// all of them (the plot is 1,148 px wide: from about 1,150 bars on they share pixel columns).
void BM_CandleVolumeFrameAtZoom(benchmark::State& state) {
  const auto series = bars(5000);
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  auto cr = context(surface);
  const CandleViewport vp = CandleViewport::initial(5000, static_cast<int>(state.range(0)));
  const CandleChartColors colors = chartColors();
  for (auto _ : state) {
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    paintCandleVolume(cr, {.bars = &series, .viewport = vp, .showVolume = true, .colors = colors},
                      kWidth, kHeight);
    surface->flush();
  }
}
BENCHMARK(BM_CandleVolumeFrameAtZoom)
    ->Arg(90)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(1148)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

void BM_LiveTickBurst(benchmark::State& state) {
  CandleSeries series{"NABIL", "1D", bars(300)};
  for (auto _ : state) {
    CandleSeries s = series;
    for (int i = 0; i < 1000; ++i) {
      s = applyLiveTick(s, CandleTimeframe::oneDay,
                        {500.0 + (i % 17), s.candles.back().time + std::chrono::seconds(i)});
    }
    benchmark::DoNotOptimize(s.candles.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LiveTickBurst)->Unit(benchmark::kMillisecond);

struct IndicatorInputs {
  std::vector<OhlcPoint> candles;
  macd_signal::MacdSeriesResponse macd;
  ma_scanners::EmaSeriesResponse ema;
  rsi_filter::RsiSeriesResponse rsi;
};

IndicatorInputs indicatorInputs(int n) {
  IndicatorInputs in;
  const Day first = std::chrono::sys_days(std::chrono::year{2020} / 1 / 1);
  for (int i = 0; i < n; ++i) {
    const Day d = first + std::chrono::days(i);
    const double c = 500 + 40 * std::sin(i / 25.0);
    in.candles.push_back({d, c - 2, c + 5, c - 5, c, 1000, false});
    const double m = std::sin(i / 9.0), s = std::sin((i - 3) / 9.0);
    in.macd.series.push_back(
        {d, m, s, m - s,
         i % 97 == 0 ? std::optional<std::string>("bullish_divergence") : std::nullopt});
    in.ema.series.push_back({d, c, c + 3 * std::sin(i / 11.0), c});
    in.rsi.series.push_back({d, 50 + 30 * std::sin(i / 7.0), std::nullopt});
  }
  return in;
}

void BM_CopyPoints(benchmark::State& state) {
  const auto in = indicatorInputs(1500);
  for (auto _ : state) {
    auto candles = in.candles;
    auto macd = in.macd.series;
    benchmark::DoNotOptimize(candles.data());
    benchmark::DoNotOptimize(macd.data());
  }
}
BENCHMARK(BM_CopyPoints)->Unit(benchmark::kMicrosecond);

void BM_IndicatorBuildMacd(benchmark::State& state) {
  const auto in = indicatorInputs(1500);
  for (auto _ : state) {
    const auto points = alignMacdToCandles(in.candles, &in.macd);
    const auto crosses = detectMacdCrosses(points);
    const BeginnerCopy copy = macdCopyFor(crosses, points);
    benchmark::DoNotOptimize(copy.headline.data());
  }
}
BENCHMARK(BM_IndicatorBuildMacd)->Unit(benchmark::kMicrosecond);

void BM_IndicatorBuildEma(benchmark::State& state) {
  const auto in = indicatorInputs(1500);
  const IndicatorChartConfigEma config{"ema", 9, 21, "bullish"};
  for (auto _ : state) {
    const auto points = alignEmaToCandles(in.candles, &in.ema);
    const auto crosses = detectEmaCrosses(points);
    const BeginnerCopy copy = emaCopyFor(config, crosses, in.candles.back().close, points);
    benchmark::DoNotOptimize(copy.headline.data());
  }
}
BENCHMARK(BM_IndicatorBuildEma)->Unit(benchmark::kMicrosecond);

void BM_IndicatorBuildRsi(benchmark::State& state) {
  const auto in = indicatorInputs(1500);
  const IndicatorChartConfigRsi config{14, std::nullopt};
  for (auto _ : state) {
    const auto points = alignRsiToCandles(in.candles, &in.rsi);
    const auto markers = detectRsiDivergences(points);
    const BeginnerCopy copy = rsiCopyFor(config, points);
    benchmark::DoNotOptimize(markers.data());
    benchmark::DoNotOptimize(copy.headline.data());
  }
}
BENCHMARK(BM_IndicatorBuildRsi)->Unit(benchmark::kMicrosecond);

void BM_IndicatorChartFrameMacd(benchmark::State& state) {
  const auto in = indicatorInputs(1500);
  CandleChartViewInput view;
  view.candles = in.candles;
  view.macdPoints = alignMacdToCandles(in.candles, &in.macd);
  view.macdCrosses = detectMacdCrosses(*view.macdPoints);
  ChartViewportController controller(1500);
  controller.zoomBy(0.4);
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  auto cr = context(surface);
  int frame = 0;
  for (auto _ : state) {
    controller.panBySlots(frame++ % 40 < 20 ? -2 : 2);
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    CandleChartView::paintFrame(
        cr, view, CandleChartView::layoutFor(view, controller, kWidth, kHeight), -1, 0);
    surface->flush();
  }
}
BENCHMARK(BM_IndicatorChartFrameMacd)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltaro

// Pango's C++ wrappers need their library initialised before the painters lay out text.
int main(int argc, char** argv) {
  Pango::init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
