// The EMA 9/30 scanner on a whole-market reply (300 rows): a signal tab switch and a search
// keystroke (filter, counts, rows; target: under 1 ms) beside copying the rows; and one frame of
// the chart's reveal over 90 candles with both averages (target: under 4 ms, layout and paint
// together) beside filling the surface.
#include <benchmark/benchmark.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/features/ema_scanner/models/ema_chart_model.h"
#include "app/features/ema_scanner/models/ema_scanner_models.h"
#include "app/features/ema_scanner/widgets/ema_chart.h"

namespace veltaro::ema_scanner {
namespace {

constexpr int kWidth = 360, kHeight = 220;

EmaScannerResponse market() {
  nlohmann::json rows = nlohmann::json::array();
  const char* signals[] = {"BUY", "SELL", "HOLD"};
  for (int i = 0; i < 300; ++i) {
    rows.push_back({{"symbol", "SYM" + std::to_string(i)},
                    {"companyName", "Company " + std::to_string(i) + " Bank Limited"},
                    {"sector", i % 2 ? "Commercial Banks" : "Hydro Power"},
                    {"close", 400 + i},
                    {"fast", 401 + i},
                    {"slow", 399 + i},
                    {"signal", signals[i % 3]},
                    {"dayChangePct", (i % 9) - 4.0},
                    {"recentCrossDate", "2026-11-02"}});
  }
  return EmaScannerResponse::fromJson({{"date", "2026-12-17"}, {"results", rows}});
}

void BM_CopyRows(benchmark::State& state) {
  const EmaScannerResponse r = market();
  for (auto _ : state) {
    std::vector<EmaScannerRow> copy = r.results;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyRows)->Unit(benchmark::kMicrosecond);

// What a tab switch computes for the screen: the filter's rows, the count label and the tabs'
// counts.
void BM_TabSwitch(benchmark::State& state) {
  const EmaScannerResponse r = market();
  int i = 0;
  const EmaSignalFilter filters[] = {EmaSignalFilter::buy, EmaSignalFilter::sell,
                                     EmaSignalFilter::hold, EmaSignalFilter::all};
  for (auto _ : state) {
    const EmaSignalFilter f = filters[i++ % 4];
    auto rows = searchRows(r.rowsFor(f), "");
    auto label = deskResultTitle(rows.size(), f, "");
    int total = 0;
    for (EmaSignalFilter g : filters) total += r.counts.forFilter(g);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(label);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMicrosecond);

// A keystroke in the search: the rows of the tab that hold the text, and the count label.
void BM_SearchKeystroke(benchmark::State& state) {
  const EmaScannerResponse r = market();
  const char* terms[] = {"s", "sy", "sym1", "bank", "sym12"};
  int i = 0;
  for (auto _ : state) {
    const std::string term = terms[i++ % 5];
    auto rows = searchRows(r.rowsFor(EmaSignalFilter::all), term);
    auto label = deskResultTitle(rows.size(), EmaSignalFilter::all, term);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(label);
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

std::vector<OhlcPoint> candles() {
  std::vector<OhlcPoint> out;
  for (int i = 0; i < 90; ++i) {
    const double base = 500 + 40 * std::sin(i / 9.0);
    const double open = base + (i % 5) - 2, close = base + (i % 7) - 3;
    out.push_back({.date = Day(std::chrono::days(19'700 + i)),
                   .open = open,
                   .high = std::max(open, close) + 4,
                   .low = std::min(open, close) - 4,
                   .close = close});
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

// A frame part-way through the reveal (marker fading in, labels not yet), then a whole one.
void BM_EmaChartFrame(benchmark::State& state) {
  const auto bars = candles();
  const EmaChartColors colors{Color::hex(0x16A34A), Color::hex(0xDC2626), Color::hex(0x334155),
                              Color::hex(0x94A3B8), Color::hex(0x111827)};
  const double progress = static_cast<double>(state.range(0)) / 100;
  const Day cross = bars[60].date;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  for (auto _ : state) {
    cr->set_source_rgb(0.1, 0.12, 0.15);
    cr->paint();
    const EmaChartFrame frame = EmaChartFrame::of(bars, kWidth, kHeight);
    paintEmaChart(cr, kWidth, kHeight, bars, frame, cross, Color::hex(0x009E72), progress, colors);
    surface->flush();
  }
}
BENCHMARK(BM_EmaChartFrame)->Arg(70)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro::ema_scanner

BENCHMARK_MAIN();
