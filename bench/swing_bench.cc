// The swing tool's hot paths, each beside its floor:
// - re-filtering and sorting 500 scan rows after a client-side choice (target: under 1 ms),
//   beside copying the rows;
// - one paint of the swing chart overlay over 260 bars with every layer on (target: under
//   4 ms), beside filling the surface.
#include <benchmark/benchmark.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cmath>
#include <vector>

#include "app/features/swing/models/swing_query.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/widgets/swing_chart_overlay.h"

namespace veltaro {
namespace {

using namespace std::chrono;

// Both painting benchmarks use this size, so the plain fill covers the same number of pixels as
// the overlay's surface.
constexpr int kWidth = 1200, kHeight = 420;

// Turns a bar index into a date, one calendar day per bar. Events, zones and candles all use it,
// so `dayAt(240)` is the date of the candle at index 240.
Day dayAt(int i) {
  return Day(days(19'700 + i));
}

// Spreads the fields by remainders of `i`. Number 10 gives level 510, kind "trendline", a level
// dated day 210 and broken on day 241, and 1 bar since. The level's date (200 to 229) stays before
// the break (240 to 248), and both fall within 260 bars.
SwingEvent move(int i, bool bullish) {
  SwingEvent e;
  e.setup = bullish ? SwingSetup::breakoutBullish : SwingSetup::breakoutBearish;
  e.bullish = bullish;
  e.level = 500 + (i % 37);
  e.kind = i % 3 == 0 ? "range" : i % 3 == 1 ? "trendline" : "swing";
  e.brokenOn = dayAt(240 + i % 9);
  e.levelDate = dayAt(200 + i % 30);
  e.barsSince = i % 9;
  e.volumeRatio = (i % 20) / 10.0;
  e.displacementAtr = (i % 15) / 10.0;
  return e;
}

SwingScanResult scan(int n) {
  SwingScanResult r;
  for (int i = 0; i < n; ++i) {
    SwingRow row;
    row.setup = SwingSetup::breakoutBullish;
    // 7919 shares no factor with 1000, so up to 1,000 rows get distinct symbols, and they come
    // unsorted: S0, S919, S838.
    row.symbol = "S" + std::to_string((i * 7919) % 1000);
    row.ltp = 480 + (i % 61);
    row.changePct = std::sin(i) * 6;
    // Four numbers in a row cover all three kinds, so each row holds at least one "range" event,
    // beside two bullish and two bearish ones.
    for (int k = 0; k < 4; ++k) row.events.push_back(move(i + k, k % 2 == 0));
    r.lists[row.setup].push_back(row);
  }
  return r;
}

void BM_CopyRows(benchmark::State& state) {
  const auto result = scan(500);
  for (auto _ : state) {
    // `at` throws when the setup has no list; `scan` creates it with its first row.
    std::vector<SwingRow> copy = result.lists.at(SwingSetup::breakoutBullish);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyRows)->Unit(benchmark::kMicrosecond);

// The break type alternates every turn and the sort follows a cycle of three, so the pattern of
// choices repeats every six turns. The scan is built once, outside the timing.
void BM_VisibleRows500(benchmark::State& state) {
  const auto result = scan(500);
  SwingQuery q;
  int turn = 0;
  for (auto _ : state) {
    q.breakType = turn % 2 ? SwingBreakType::range : SwingBreakType::all;
    q = q.withSort(turn % 3 == 0 ? SwingSort::strongest : SwingSort::newest);
    ++turn;
    auto rows = swingVisibleRows(result, q);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_VisibleRows500)->Unit(benchmark::kMicrosecond);

SwingAnalysis analysis() {
  SwingAnalysis a;
  a.ltp = 520;
  for (int i = 0; i < 40; ++i) {
    SwingPoint p;
    p.isHigh = i % 2 == 0;
    // Highs start from 530 and lows from 470, each drifting up by `i`: 530, 471, 532, 473. The
    // labels below agree, with HH and LH on the even, high points.
    p.price = 500 + (p.isHigh ? 30 : -30) + i;
    p.date = dayAt(i * 6);
    p.label = i % 4 == 0 ? "HH" : i % 4 == 1 ? "HL" : i % 4 == 2 ? "LH" : "LL";
    a.swings.push_back(p);
  }
  // The first six zones are active and the rest historical. Each is 5 high and starts 6 above the
  // one before, so neighbours never overlap.
  for (int i = 0; i < 12; ++i) {
    SwingZone z;
    z.isDemand = i % 2 == 0;
    z.bottom = 480 + i * 6;
    z.top = z.bottom + 5;
    z.formedOn = dayAt(i * 18);
    z.status = i % 3 == 0 ? SwingZoneStatus::fresh : SwingZoneStatus::mitigated;
    (i < 6 ? a.activeZones : a.historicalZones).push_back(z);
  }
  for (int i = 0; i < 10; ++i) a.breakouts.push_back(move(i, i % 2 == 0));
  // The anchors lie 100 days apart, from day 20 to 120 for the first line, and the last of the
  // four lines is the one not valid.
  for (int i = 0; i < 4; ++i) {
    SwingTrendline l;
    l.ascending = i % 2 == 0;
    l.valid = i < 3;
    l.anchorAPrice = 490 + i;
    l.anchorBPrice = 505 + i;
    l.anchorADate = dayAt(20 + i * 10);
    l.anchorBDate = dayAt(120 + i * 10);
    l.brokenOn = dayAt(250);
    a.trendlines.push_back(l);
  }
  // The range needs a value before its fields can be set through `->`.
  a.range = SwingRange{};
  a.range->top = 530;
  a.range->bottom = 505;
  a.range->fromDate = dayAt(200);
  a.range->toDate = dayAt(230);
  return a;
}

std::vector<Candle> bars(int n) {
  std::vector<Candle> out;
  for (int i = 0; i < n; ++i) {
    // A slow wave between 470 and 530. With 6 added each way for the high and low, every candle
    // stays within the 460 to 560 price span the paint benchmark uses.
    const double base = 500 + 30 * std::sin(i / 20.0);
    Candle c;
    c.time = time_point_cast<milliseconds>(sys_time<milliseconds>(dayAt(i)));
    c.open = base;
    c.high = base + 6;
    c.low = base - 6;
    c.close = base + 2;
    c.volume = 1000;
    out.push_back(c);
  }
  return out;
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

void BM_OverlayPaint260(benchmark::State& state) {
  SwingChartLayers all{true, true, true, true, true};
  // The model is built once here, so the loop times painting and not the preparation of the
  // analysis.
  const SwingChartOverlay overlay(SwingChartModel(analysis(), bars(260), 505.0, all));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  CandleChartGeometry g;
  g.startIndex = 0;
  // Divides the width left of the gutter so that all 260 bars fit the plot exactly.
  g.slotWidth = (kWidth - CandleChartGeometry::kGutter) / 260.0;
  g.plotWidth = kWidth - CandleChartGeometry::kGutter;
  // The price area ends at 420 * 0.7 = 294 pixels.
  g.priceBottom = kHeight * 0.7;
  g.minPrice = 460;
  g.maxPrice = 560;
  for (auto _ : state) {
    // Repainting the background wipes the previous frame, so translucent layers can't build up. It
    // also puts the cost of `BM_FillSurface` inside this figure.
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    overlay.paintBehind(cr, g);
    overlay.paintAbove(cr, g);
    benchmark::DoNotOptimize(overlay.pinnedPrices(0, 260));
    surface->flush();
  }
}
BENCHMARK(BM_OverlayPaint260)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
