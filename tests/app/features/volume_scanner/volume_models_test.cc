// The volume scanner's records read from loose replies, the query's key and quick-scan match,
// the multiplier text, and the alert settings read from and written to the backend.
#include "app/features/volume_scanner/models/volume_models.h"

#include <gtest/gtest.h>

#include "app/features/volume_scanner/models/volume_query.h"
#include "app/features/volume_scanner/models/volume_spike_alert.h"
#include "app/features/volume_scanner/utils/volume_format.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

// A row survives only if it is an object whose symbol is not blank, so the first three entries go.
// A bad number or an empty direction costs only that value, not the row.
TEST(VolumeModels, SpikeRowsDropWhatCannotBeAStock) {
  const auto r = VolumeScanResponse::fromJson(json::parse(R"({
    "date": "2024-03-05", "results": [
      {"companyName": "no symbol"}, {"symbol": "  "}, 5,
      {"symbol": " nabil ", "ratio": "2.5", "direction": ""},
      {"symbol": "ADBL", "ratio": "n/a", "volume": null, "direction": "bullish"}]})"));
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_EQ(r.results[0].symbol, "NABIL");
  EXPECT_DOUBLE_EQ(r.results[0].ratio, 2.5);
  EXPECT_EQ(r.results[0].direction, "flat");
  // "n/a" reads as 0 here, while "2.5" sent as text is still parsed as a number. The trend cells
  // below treat the same "n/a" differently.
  EXPECT_DOUBLE_EQ(r.results[1].ratio, 0);
  EXPECT_EQ(r.results[1].direction, "bullish");
  EXPECT_EQ(r.date, parseIsoDay("2024-03-05"));

  // Trend cells keep the difference between no reading and zero: an unreadable ratio or a blank
  // direction stays unset instead of becoming 0 or "flat".
  const auto t = VolumeTrendResponse::fromJson(json::parse(R"({
    "days": ["2024-03-05", "junk", "2024-03-04"],
    "results": [{"symbol": "nabil", "daysSeen": 2.7,
                 "cells": [{"ratio": "n/a", "direction": "  "}, 3, {"ratio": 2}]}]})"));
  EXPECT_EQ(t.days.size(), 2u);
  ASSERT_EQ(t.results.size(), 1u);
  // A fractional count is cut, not rounded: 2.7 gives 2.
  EXPECT_EQ(t.results[0].daysSeen, 2);
  // The bare 3 is dropped, so the cell at index 1 is the third entry of the reply. Cells without a
  // date are kept.
  ASSERT_EQ(t.results[0].cells.size(), 2u);
  EXPECT_FALSE(t.results[0].cells[0].ratio);
  EXPECT_FALSE(t.results[0].cells[0].direction);
  EXPECT_EQ(t.results[0].cells[1].ratio, 2.0);
}

TEST(VolumeModels, SnapshotSpikesOnlyAgainstAThresholdItWasGiven) {
  const auto s = VolumeSymbolSnapshot::fromJson(json::parse(
      R"({"symbol": "abc", "evaluation": {"ratio": 3.1}, "params": {"threshold": 3}})"));
  EXPECT_EQ(s.symbol, "ABC");
  EXPECT_EQ(s.period, 20);
  EXPECT_DOUBLE_EQ(s.threshold, 3.0);
  EXPECT_EQ(s.ratio, 3.1);
  EXPECT_TRUE(s.isSpiking);
  // The threshold falls back to 2.0, and 3.1 is above that, yet the symbol does not count as
  // spiking: the comparison needs a threshold that came with the reply.
  const auto bare =
      VolumeSymbolSnapshot::fromJson(json::parse(R"({"evaluation": {"ratio": 3.1}})"));
  EXPECT_DOUBLE_EQ(bare.threshold, 2.0);
  EXPECT_FALSE(bare.isSpiking);
  // An explicit flag must be a real boolean, so the text "true" does not count. The flag is also
  // accepted under the key "spiking".
  EXPECT_FALSE(VolumeSymbolSnapshot::fromJson(json::parse(R"({"isSpiking": "true"})")).isSpiking);
  EXPECT_TRUE(VolumeSymbolSnapshot::fromJson(json::parse(R"({"spiking": true})")).isSpiking);

  // A series point without a date is dropped, unlike a trend cell, and the missing period becomes
  // 20.
  const auto series = VolumeSeriesResponse::fromJson(json::parse(
      R"({"symbol": "x", "params": {"timeframe": "1W"},
          "series": [{"volume": 5}, {"date": "2024-03-05", "direction": ""}]})"));
  EXPECT_EQ(series.timeframe, "1W");
  EXPECT_EQ(series.period, 20);
  ASSERT_EQ(series.series.size(), 1u);
  EXPECT_EQ(series.series[0].direction, "flat");
}

TEST(VolumeModels, DiscoveryListsAndBounds) {
  const auto d = VolumeDiscovery::fromJson(json::parse(R"({
    "timeframes": ["   ", null, " 1W"],
    "directions": [{"key": "bearish"}, " BULLISH ", {"label": "x"}, 3],
    "presets": {"period": "x"}, "periodPresets": [5],
    "thresholdPresets": [2, "3", "no"],
    "bounds": {"period": {"min": "7"}}})"));
  EXPECT_EQ(d.timeframes, (std::vector<std::string>{"null", " 1W"}));
  // A direction may be an object with a key or plain text. Text is trimmed but keeps its case, and
  // an entry with neither form is dropped.
  EXPECT_EQ(d.directions,
            (std::vector<VolumeDirectionOption>{{"bearish", "Bearish vol"}, {"BULLISH", "All"}}));
  // The nested "presets" period is present but is no list, and the top-level [5] does not step in
  // for it. The thresholds have no nested entry, so their top-level list is read, without "no".
  EXPECT_TRUE(d.periodPresets.empty());
  EXPECT_EQ(d.thresholdPresets, (std::vector<double>{2.0, 3.0}));
  // Only the bound that was sent changes; the others keep their defaults.
  VolumeBounds expected;
  expected.periodMin = 7;
  EXPECT_EQ(d.bounds, expected);
  // Just the empty lists are filled from the fallback; the timeframes that were read stay as they
  // are.
  const VolumeDiscovery filled = d.withFallbackLists();
  EXPECT_EQ(filled.periodPresets, VolumeDiscovery::fallback().periodPresets);
  EXPECT_EQ(filled.timeframes, d.timeframes);
}

// The threshold is written with a decimal even when whole (20 gives "20.0"), and an unset sector
// leaves its place empty between the bars.
TEST(VolumeQuery, CacheKey) {
  struct Case {
    VolumeScanQuery query;
    const char* key;
  } cases[] = {
      {{}, "1D|20|2.0|all||"},
      {{.sector = "Finance"}, "1D|20|2.0|all|Finance|"},
      {{.timeframe = "1W", .period = 7, .threshold = 2.5, .direction = "bearish"},
       "1W|7|2.5|bearish||"},
      {{.threshold = 20}, "1D|20|20.0|all||"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.query.cacheKey(), c.key);
  const auto params = VolumeScanQuery{.direction = "", .sector = ""}.toQueryParameters();
  ASSERT_EQ(params.size(), 4u);  // the direction is always sent, an empty sector never
  EXPECT_EQ(params[3], (std::pair<std::string, std::string>{"direction", ""}));
}

// The threshold is matched with a small tolerance: 3.00005 still counts as 3, 3.0002 does not. The
// direction must match exactly, case included, and "bullish" pairs with 2.0 but not with 3.0.
TEST(VolumeQuery, QuickScanMatch) {
  struct Case {
    double threshold;
    const char* direction;
    std::optional<VolumeQuickScan> match;
  } cases[] = {
      {2.0, "all", VolumeQuickScan::active},      {3.0, "all", VolumeQuickScan::big},
      {3.00005, "all", VolumeQuickScan::big},     {3.0002, "all", std::nullopt},
      {2.0, "bullish", VolumeQuickScan::bullish}, {3.0, "bullish", std::nullopt},
      {2.0, "bearish", VolumeQuickScan::bearish}, {2.0, "Bearish", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volumeQuickScanOf({.threshold = c.threshold, .direction = c.direction}), c.match)
        << c.threshold << " " << c.direction;
  }
}

// A value just above a whole number loses its decimal (2.04 gives "2"), but one just below keeps
// it after rounding (2.96 gives "3.0"). So 99.97 becomes "100.0", while 150.4 is shown as "150".
TEST(VolumeFormat, Threshold) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{2, "2"},         {2.04, "2"},  {2.5, "2.5"}, {2.96, "3.0"}, {150.4, "150"},
               {99.97, "100.0"}, {1.5, "1.5"}, {20, "20"},   {-2.04, "-2"}};
  for (const Case& c : cases) EXPECT_EQ(formatVolumeThreshold(c.x), c.text) << c.x;
}

// Unreadable values fall back to the defaults one by one, so a bad multiplier does not spoil the
// rest. The direction is trimmed with its case kept, while the mode is matched in any case.
// Symbols are trimmed and upper-cased, a number among them becomes text, and duplicates stay.
TEST(VolumeSpikeAlert, ReadingSettings) {
  struct Case {
    const char* body;
    VolumeSpikeConfig config;
  } cases[] = {
      {"{}", {}},
      {R"({"enabled": "true", "multiplier": "3.5", "period": 10.9})",
       {.multiplier = 3.5, .period = 10}},
      {R"({"enabled": 1, "multiplier": "lots", "period": "x"})", {}},
      {R"({"enabled": true, "direction": "  Bullish "})",
       {.enabled = true, .direction = "Bullish"}},
      {R"({"mode": " SELECTED "})", {.mode = VolumeSpikeMode::selected}},
      {R"({"mode": "some"})", {}},
      {R"({"symbols": [" nabil ", "", 5, "nabil"]})", {.symbols = {"NABIL", "5", "NABIL"}}},
      {R"({"symbols": "NABIL"})", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeSpikeConfig::fromJson(json::parse(c.body)), c.config) << c.body;
  }
}

// The bodies are compared as exact text, so the order of the keys and the form "2.0" matter too.
TEST(VolumeSpikeAlert, BodyAndOptions) {
  VolumeSpikeConfig c{.enabled = true, .multiplier = 2.0, .symbols = {"NABIL"}};
  // In mode "all" the symbols go out empty although the config holds NABIL. The config itself
  // keeps them, so the switch to "selected" below sends NABIL again.
  EXPECT_EQ(
      c.toBody().dump(),
      R"({"enabled":true,"multiplier":2.0,"period":20,"direction":"all","mode":"all","symbols":[]})");
  EXPECT_EQ(c.copyWith(std::nullopt, VolumeSpikeMode::selected).toBody().dump(),
            R"({"enabled":true,"multiplier":2.0,"period":20,"direction":"all","mode":"selected",)"
            R"("symbols":["NABIL"]})");

  // Each malformed part fails alone: a period preset that is no list gives an empty list, a
  // direction with an empty key is dropped, and a period bound that is no object leaves the
  // default period at 20.
  const auto o = VolumeSpikeOptions::fromJson(json::parse(
      R"({"presets": {"multiplier": [2, "3", "x"], "period": "7"},
          "directions": ["bearish", {"key": ""}],
          "bounds": {"multiplier": {"default": "2.5"}, "period": 9}})"));
  EXPECT_EQ(o.multiplierPresets, (std::vector<double>{2.0, 3.0}));
  EXPECT_TRUE(o.periodPresets.empty());
  EXPECT_EQ(o.directions, (std::vector<VolumeDirectionOption>{{"bearish", "Bearish vol"}}));
  EXPECT_DOUBLE_EQ(o.defaultMultiplier, 2.5);
  EXPECT_EQ(o.defaultPeriod, 20);
  // A first-time config starts turned on and takes its multiplier from the options, here 2.5.
  const auto fresh = VolumeSpikeConfig::initial(o);
  EXPECT_TRUE(fresh.enabled);
  EXPECT_DOUBLE_EQ(fresh.multiplier, 2.5);
}

}  // namespace
}  // namespace veltaro
