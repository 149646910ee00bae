// Today's candlestick hits for a 300-stock market, in the two shapes the backend sends them:
// grouped by pattern and as one flat list, each with a tenth of its hits repeated. The JSON text
// parsed alone beside `extractHits` finding, reading and de-duplicating every hit of the parsed
// body. Extracting should cost no more than twice the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"

namespace veltaro::candlestick {
namespace {

// The index is `stock % 8` in `todayReply` and `i % 8` in `hitOf`, so a stock gets the same
// pattern in both shapes. The 8 is written out in both places: change it with the number of keys,
// or a shorter list is read past its end.
const char* const kKeys[] = {
    "doji",          "hammer",         "bullish_engulfing", "bearish_engulfing",
    "shooting_star", "bullish_harami", "dark_cloud",        "piercing"};

// Every value follows from `i` alone, so a second call with the same `i` gives an identical hit;
// that is what makes the repeats true duplicates. The prices keep low < open < close < high: 390,
// 400, 410 and 420 for `i` = 0.
nlohmann::json hitOf(int i, bool withPattern) {
  nlohmann::json h = {{"symbol", "SYM" + std::to_string(i)},
                      {"companyName", "Company " + std::to_string(i) + " Limited"},
                      {"sector", "Commercial Banks"},
                      {"bias", i % 3 == 0 ? "bearish" : "bullish"},
                      {"date", "2026-12-29"},
                      {"open", 400 + i},
                      {"high", 420 + i},
                      {"low", 390 + i},
                      {"close", 410 + i},
                      {"changePercent", (i % 21) - 10},
                      {"volume", 1000 * (i % 50)},
                      {"imageUrl", nullptr},
                      {"description", "A long lower wick after a decline."},
                      {"factors", {"Lower wick over twice the body", "Near the 60-day low"}},
                      {"strength", 40 + i % 60},
                      {"confidence", 0.4 + (i % 60) / 100.0},
                      {"volumeRatio", 1.2},
                      {"volumeConfirmed", i % 4 == 0},
                      {"rangePosition", (i % 100) / 100.0},
                      {"atExtreme", i % 10 == 0},
                      {"priorTrendPct", -2.5},
                      {"trendAligned", true},
                      {"forming", false},
                      {"stale", false}};
  // Grouped hits go without this field, since the key of their group already names the pattern.
  if (withPattern) h["pattern"] = kKeys[i % 8];
  return h;
}

std::string todayReply(int stocks, bool grouped) {
  nlohmann::json body = {{"date", "2026-12-29"},
                         {"live", true},
                         {"forming", true},
                         {"sessionProgress", 0.5},
                         {"fetchedAt", "2026-12-29T13:00:00+05:45"}};
  nlohmann::json groups = nlohmann::json::object();
  nlohmann::json flat = nlohmann::json::array();
  for (int i = 0; i < stocks + stocks / 10; ++i) {
    // With 300 stocks the loop runs 330 times: `i` = 300 gives stock 0 again, 301 gives 10 and 329
    // gives 290. Stock 10 falls under key 2 both times, so a repeat lands in the same group as its
    // first hit.
    const int stock = i < stocks ? i : (i - stocks) * 10;  // the repeats
    if (grouped) {
      // The first hit of a pattern finds no entry: `[]` adds a null, which `push_back` turns into
      // an array.
      groups[kKeys[stock % 8]].push_back(hitOf(stock, false));
    } else {
      flat.push_back(hitOf(stock, true));
    }
  }
  if (grouped) {
    body["byPattern"] = std::move(groups);
  } else {
    body["stocks"] = std::move(flat);
  }
  return body.dump();
}

void BM_ParseToday(benchmark::State& state) {
  const std::string text = todayReply(300, state.range(0) == 1);
  state.SetLabel(state.range(0) == 1 ? "grouped" : "flat");
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
}

void BM_ExtractHits(benchmark::State& state) {
  // Parsed once, ahead of the timed loop, so that only the extraction is measured.
  const auto body = nlohmann::json::parse(todayReply(300, state.range(0) == 1));
  state.SetLabel(state.range(0) == 1 ? "grouped" : "flat");
  for (auto _ : state) {
    auto hits = extractHits(body);
    benchmark::DoNotOptimize(hits);
  }
}

// Argument 1 runs the grouped shape and 0 the flat one; compare parse and extract times under the
// same argument.
BENCHMARK(BM_ParseToday)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractHits)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro::candlestick

BENCHMARK_MAIN();
