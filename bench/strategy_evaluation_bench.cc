// A six-rule strategy evaluated on six 400-row scan replies (reading the rows, the readings,
// the intersection from the smallest set and the sort by symbol; target: within 2x of parsing
// the six replies' bodies) beside parsing those bodies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/features/services/strategy_builder/repositories/strategy_repository.h"

namespace veltaro {
namespace {

const std::vector<StrategyRule>& sixRules() {
  static const std::vector<StrategyRule> rules = {
      {.kind = RuleKind::rsi, .option = "bullish_zone"},
      {.kind = RuleKind::macd, .option = "bullish"},
      {.kind = RuleKind::bollinger, .option = "bullish"},
      {.kind = RuleKind::movingAverage, .option = "bullish_9_20"},
      {.kind = RuleKind::pivot, .option = "near"},
      {.kind = RuleKind::fundamental, .option = "pe_below", .value = 25}};
  return rules;
}

// One reply body per rule: 400 rows over a market of 500 symbols, shifted per rule.
const std::vector<std::string>& bodies() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (int r = 0; r < 6; ++r) {
      nlohmann::json rows = nlohmann::json::array();
      for (int i = 0; i < 400; ++i) {
        const int n = (i + r * 17) % 500;
        rows.push_back({{"symbol", "SYM" + std::to_string(n)},
                        {"companyName", "Company " + std::to_string(n) + " Limited"},
                        {"sector", n % 2 ? "Commercial Banks" : "Hydro Power"},
                        {"rsi", 40 + n % 30},
                        {"histogram", (n % 7) - 3.0},
                        {"percentB", (n % 10) / 10.0},
                        {"fromSignalPct", (n % 9) - 4.5},
                        {"nearestLevel", "s1"},
                        {"pe", 5 + n % 40}});
      }
      out.push_back(nlohmann::json{{"results", rows}}.dump());
    }
    return out;
  }();
  return all;
}

void BM_ParseReplies(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& b : bodies()) benchmark::DoNotOptimize(nlohmann::json::parse(b));
  }
}
BENCHMARK(BM_ParseReplies)->Unit(benchmark::kMicrosecond);

void BM_EvaluateSixRules(benchmark::State& state) {
  std::vector<HttpResponse> replies;
  for (const std::string& b : bodies()) {
    replies.push_back(HttpResponse{.statusCode = 200, .data = nlohmann::json::parse(b)});
  }
  for (auto _ : state) {
    std::vector<RuleResult> results;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const auto& rule = sixRules()[i];
      auto rows = StrategyRepository::rowsOf(StrategyRepository::requestFor(rule), replies[i]);
      results.push_back(StrategyRepository::collect(rule, rows.value()));
    }
    benchmark::DoNotOptimize(StrategyRepository::intersect(results));
  }
}
BENCHMARK(BM_EvaluateSixRules)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
