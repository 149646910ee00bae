// The crossover scanner's records and screen rules: the query a scan sends, lenient rows,
// cross kinds and ages, the offered choices, the order of the matches, the short texts and the
// columns a narrowing table drops.
#include "app/features/ma_scanners/models/ema_sma_scanner_models.h"

#include <gtest/gtest.h>

#include <ctime>

#include "app/core/utils/market_time.h"

#include "app/features/ma_scanners/repositories/ma_series_repositories.h"

namespace veltaro::ema_sma_scanner {
namespace {

using nlohmann::json;
using namespace std::chrono;
using Params = std::vector<std::pair<std::string, std::string>>;

// A moment on the app's clock (Nepal time).
Moment local(int y, int m, int d, int hour = 0, int minute = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return system_clock::from_time_t(MarketTime::fromFields(tm));
}

TEST(EmaScanQuery, SendsThePresetOrTheExplicitSetup) {
  EmaScanQuery golden;
  golden.presetKey = "golden_cross";
  golden.timeframe = "1W";
  golden.priceVsSlow = EmaPriceCondition::above;
  golden.sector = "Finance";
  EXPECT_EQ(golden.toQueryParameters(), (Params{{"timeframe", "1W"},
                                                {"preset", "golden_cross"},
                                                {"priceVsSlow", "above"},
                                                {"sector", "Finance"}}));
  EmaScanQuery custom;
  custom.presetKey.reset();
  custom.indicator = "sma";
  custom.fast = 12;
  custom.slow = 50;
  custom.direction = "bearish";
  custom.priceVsFast = EmaPriceCondition::below;
  custom.sector = "";
  EXPECT_EQ(custom.toQueryParameters(), (Params{{"timeframe", "1D"},
                                                {"indicator", "sma"},
                                                {"fast", "12"},
                                                {"slow", "50"},
                                                {"direction", "bearish"},
                                                {"priceVsFast", "below"}}));
}

TEST(EmaStockResult, ReadsGapsKindsAndDates) {
  struct Case {
    const char* row;
    double gap;
    std::optional<std::string> kind;
  };
  const Case cases[] = {
      {R"({"fast": 105, "slow": 100})", 5, std::nullopt},
      {R"({"fast": 105, "slow": 0})", 0, std::nullopt},
      {R"({"gapPct": "2.5", "fast": 1, "slow": 100, "crossedKind": null, "crossKind": "Bullish"})",
       2.5, "bullish"},
      {R"({"crossedKind": "", "crossKind": "bearish"})", 0, std::nullopt},
      {R"({"recentCrossKind": "NULL"})", 0, std::nullopt},
      {R"({"recentCrossKind": "Bearish "})", 0, "bearish"},
  };
  for (const auto& c : cases) {
    const auto r = EmaStockResult::fromJson(json::parse(c.row));
    EXPECT_DOUBLE_EQ(r.gapPct, c.gap) << c.row;
    EXPECT_EQ(r.crossKind, c.kind) << c.row;
  }
  const auto resp = EmaScanResponse::fromJson(json::parse(
      R"({"indicator": "EMA", "fast": "9", "results": [{"symbol": "nabil"}, {"symbol": " "}, 3]})"));
  EXPECT_EQ(resp.indicator, "ema");
  EXPECT_EQ(resp.fast, 9);
  ASSERT_EQ(resp.results.size(), 1u);
  EXPECT_EQ(resp.results[0].symbol, "NABIL");
}

TEST(EmaStockResult, CrossAgeCountsCalendarDays) {
  struct Case {
    std::optional<Moment> cross;
    std::optional<Moment> end;
    std::optional<int> days;
  };
  const Moment now = local(2025, 3, 20, 10);
  const Case cases[] = {
      {local(2025, 3, 10), local(2025, 3, 14), 4},
      {local(2025, 3, 10), local(2025, 3, 9), 0},  // a cross after the last bar
      {std::nullopt, local(2025, 3, 14), std::nullopt},
      {local(2025, 3, 13, 23), local(2025, 3, 14, 1), 1},
      {local(2025, 3, 18, 22), std::nullopt, 2},  // 36 hours before now, two days back
      {local(2025, 3, 20, 9), std::nullopt, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysBetween(c.cross, c.end, now), c.days);
  }
  const auto snap = EmaSymbolSnapshot::fromJson(
      json::parse(R"({"date": "2025-03-09", "recentCrossDate": "2025-03-10", "fastMa": 101.5})"));
  EXPECT_EQ(snap.daysSinceCross(now), 0);
  EXPECT_EQ(snap.fastValue, 101.5);
}

TEST(EmaDiscovery, ReadsListsBoundsAndMergesTheFallback) {
  const auto d = EmaDiscovery::fromJson(json::parse(R"({
      "presets": [{"key": ""}, {"key": "x", "indicator": "SMA", "fast": "5", "direction": "Bearish"}],
      "indicators": ["EMA", ""], "timeframes": [" ", "1D", 7], "bounds": "wide"})"));
  ASSERT_EQ(d.presets.size(), 1u);
  EXPECT_EQ(d.presets[0], (EmaPreset{"x", "", "sma", 5, 0, "bearish"}));
  EXPECT_EQ(d.indicators, (std::vector<std::string>{"ema"}));
  EXPECT_EQ(d.timeframes, (std::vector<std::string>{"1D", "7"}));
  EXPECT_EQ(d.bounds, (EmaBounds{2, 200, 2, 500}));
  EXPECT_EQ(d.presetByKey("x"), &d.presets[0]);
  EXPECT_FALSE(d.presetByKey(std::nullopt));
  const auto merged = mergeWithFallback(d);
  EXPECT_EQ(merged.presets.size(), 1u);
  EXPECT_EQ(merged.sectors.size(), 13u);
  EXPECT_EQ(mergeWithFallback({}).presets.size(), 5u);
  const auto quick = quickScanPresets(fallbackDiscovery().presets);
  ASSERT_EQ(quick.size(), 3u);
  EXPECT_EQ(quick[2].key, "bearish_9_30");
}

TEST(EmaStockResult, MatchesSortFreshestCrossFirstThenBySymbol) {
  const Moment now = local(2025, 3, 20, 12);
  auto row = [&](const char* symbol, std::optional<int> daysBack) {
    EmaStockResult r;
    r.symbol = symbol;
    if (daysBack) r.recentCrossDate = local(2025, 3, 20 - *daysBack, 10);
    return r;
  };
  std::vector<EmaStockResult> rows{row("B", std::nullopt), row("THREE", 3), row("A", std::nullopt),
                                   row("ZERO", 0)};
  sortByCrossAge(rows, now);
  std::vector<std::string> order;
  for (const auto& r : rows) order.push_back(r.symbol);
  EXPECT_EQ(order, (std::vector<std::string>{"ZERO", "THREE", "A", "B"}));
}

TEST(CrossTexts, WordsOfThePages) {
  EXPECT_EQ(timeframeIndex("weekly"), 1);
  EXPECT_EQ(timeframeIndex("1m"), 2);
  EXPECT_EQ(timeframeIndex("1H"), 0);
  EXPECT_EQ(crossFrameWord("MONTHLY"), "Monthly");
  EmaScanQuery bearish;
  bearish.direction = "bearish";
  EXPECT_EQ(crossResultTitle(1, bearish), "1 bearish crossover");
  EXPECT_EQ(crossResultTitle(12, EmaScanQuery{}), "12 bullish crossovers");
  EXPECT_EQ(crossAge(0), "Today");
  EXPECT_EQ(crossAge(1), "1 day ago");
  EXPECT_EQ(crossAge(5), "5 days ago");
  EXPECT_EQ(crossAge(std::nullopt), "-");
  EXPECT_EQ(crossBadgeText(3, std::nullopt), "3d ago");
  EXPECT_EQ(crossBadgeText(0, local(2025, 1, 5, 9)), "5 Jan \u00b7 Today");
  EXPECT_EQ(formatStat(0), "\u2014");
  EXPECT_EQ(formatStat(999.994), "999.99");
  EXPECT_EQ(formatStat(1000), "1,000.00");
  EXPECT_EQ(formatStat(-2500), "-2,500.00");
  EXPECT_EQ(formatStat(1234567.891), "1,234,567.89");
  EXPECT_EQ(tilePct(0), "+0.00%");
  EXPECT_EQ(tilePct(-0.5), "-0.50%");
  EXPECT_EQ(crossedLine(0, "bullish"), "Crossed today (bullish)");
  EXPECT_EQ(crossedLine(3, "bearish"), "Crossed 3 days ago (bearish)");
  EmaScanQuery sma;
  sma.indicator = "sma";
  sma.fast = 50;
  sma.slow = 200;
  sma.direction = "bearish";
  sma.priceVsSlow = EmaPriceCondition::above;
  EXPECT_EQ(setupSummary(EmaScanQuery{}), "EMA 9/20 \u00b7 bullish");
  EXPECT_EQ(setupSummary(sma), "SMA 50/200 \u00b7 bearish \u00b7 price filter on");
}

TEST(CrossColumns, ANarrowingTableDropsInPriorityOrder) {
  using C = CrossDeskColumn;
  // 26 + 758 fixed + 190 for the stock column = 974 fits all nine.
  EXPECT_EQ(crossColumnsFor(974).size(), 9u);
  const std::vector<std::pair<double, C>> drops = {{973, C::crossPrice},
                                                   {973 - 96, C::change},
                                                   {973 - 96 - 92, C::slow},
                                                   {973 - 96 - 92 - 92, C::fast},
                                                   {973 - 96 - 92 * 3, C::fromCross},
                                                   {973 - 96 - 92 * 3 - 106, C::gap},
                                                   {973 - 96 - 92 * 3 - 106 - 84, C::ltp}};
  std::size_t expected = 9;
  for (const auto& [width, gone] : drops) {
    const auto cols = crossColumnsFor(width);
    EXPECT_EQ(cols.size(), --expected) << width;
    EXPECT_EQ(std::count(cols.begin(), cols.end(), gone), 0) << width;
  }
  EXPECT_EQ(crossColumnsFor(0), (std::vector<C>{C::stock, C::crossed}));
}

TEST(EmaSeriesResponse, AveragesFallBackAndUndatedPointsDrop) {
  const auto s = ma_scanners::EmaSeriesResponse::fromJson(json::parse(
      R"({"symbol": "abc", "series": [{"date": "2025-03-01", "fastMa": 101.5}, {"close": 4}]})"));
  ASSERT_EQ(s.series.size(), 1u);
  EXPECT_EQ(s.series[0].fast, 101.5);
  EXPECT_EQ(s.symbol, "ABC");
}

TEST(CustomPeriod, AWholeNumberWithinTheBoundsOnly) {
  const struct {
    const char* text;
    std::optional<int> want;
  } cases[] = {{"200", 200},
               {" 15 ", 15},
               {"2", 2},
               {"201", std::nullopt},
               {"1", std::nullopt},
               {"", std::nullopt},
               {"  ", std::nullopt},
               {"1.5", std::nullopt},
               {"-5", std::nullopt},
               {"12a", std::nullopt},
               {"99999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(customPeriod(c.text, 2, 200), c.want) << c.text;
  EXPECT_EQ(customPeriodRefusal(2, 500), "Enter a number between 2 and 500");
  EXPECT_EQ(customPeriodTitle("FAST"), "Custom FAST period");
  EXPECT_EQ(customPeriodRange(2, 200), "Allowed range: 2 \u2013 200");
}

}  // namespace
}  // namespace veltaro::ema_sma_scanner
