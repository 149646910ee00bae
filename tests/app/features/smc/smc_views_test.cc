// What the smart-money screens show of a row: the price format, the tile's figures, the detail
// sheet's levels and events, and the desktop table's columns, counts and inspector texts.
#include "app/features/smc/models/smc_views.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/features/smc/models/smc_education.h"
#include "app/features/smc/utils/smc_format.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

SmcRow row(SmcConcept c, json raw, std::string bucket = "") {
  return {.kind = c, .raw = std::move(raw), .bucket = std::move(bucket)};
}

TEST(SmcFormat, Prices) {
  struct Case {
    std::optional<double> value;
    const char* text;
  } cases[] = {
      {std::nullopt, "\u2014"},
      {0.0, "\u2014"},
      {-0.0, "\u2014"},
      {0.004, "0.00"},
      {1000, "1,000.00"},
      {1234567.891, "1,234,567.89"},
      {-1500.5, "-1,500.50"},
      {999.999, "1000.00"},
      {-999.5, "-999.50"},
      {12.3, "12.30"},
      {12345678.9, "12,345,678.90"},
  };
  for (const Case& c : cases) EXPECT_EQ(smcFmt(c.value), c.text) << c.text;
  EXPECT_EQ(smcSignedPct(-1.26), "\u22121.3%");
  EXPECT_EQ(smcSignedPct(0), "0.0%");
  EXPECT_EQ(smcSignedPct(1.24), "+1.2%");
  EXPECT_EQ(smcDeskSentence("Supply & Demand Zones"), "Supply & demand zones");
  EXPECT_EQ(smcDeskSentence("CHoCH"), "CHoCH");
  EXPECT_EQ(smcDeskSentence("Bear Trap"), "Bear trap");
  EXPECT_EQ(smcDeskSentence("Market Structure"), "Market structure");
}

TEST(SmcViews, TileFigures) {
  struct Case {
    const char* name;
    SmcRow row;
    std::vector<SmcStat> stats;
  } cases[] = {
      {"pools tie on the buy side",
       row(SmcConcept::liquidity, {{"nearestBuy", {{"level", 900}, {"distancePct", -2.0}}},
                                   {"nearestSell", {{"level", 950}, {"distancePct", 2.0}}}}),
       {{"Nearest pool", "900.00", std::nullopt},
        {"Distance", "\u22122.0%", SmcTone::loss},
        {"Touches", "\u2014", std::nullopt}}},
      {"only the sell pool has a distance",
       row(SmcConcept::liquidity, {{"nearestBuy", {{"level", 900}}},
                                   {"nearestSell", {{"level", 950}, {"distancePct", 1}}}}),
       {{"Nearest pool", "950.00", std::nullopt},
        {"Distance", "+1.0%", SmcTone::gain},
        {"Touches", "\u2014", std::nullopt}}},
      {"empty block falls back to the list",
       row(SmcConcept::orderBlocks,
           {{"nearestBullish", json::object()},
            {"orderBlocks", {{{"low", 10}, {"high", 11}, {"impulsePct", 4.4}}}}},
           "bullish"),
       {{"Zone", "10.00\u201311.00", std::nullopt},
        {"Distance", "0.0%", std::nullopt},
        {"Impulse", "4%", std::nullopt}}},
      {"block with nothing",
       row(SmcConcept::orderBlocks, json::object(), "bullish"),
       {{"Zone", "\u2014\u2013\u2014", std::nullopt},
        {"Distance", "0.0%", std::nullopt},
        {"Impulse", "0%", std::nullopt}}},
      {"sweep",
       row(SmcConcept::sweep, {{"latest", {{"wickFrac", 0.456}, {"barsAgo", "3"}}}}),
       {{"Level", "\u2014", std::nullopt},
        {"Wick", "46%", std::nullopt},
        {"Bars ago", "3", std::nullopt}}},
      {"trap",
       row(SmcConcept::falseBreakout, {{"latest", {{"piercePct", 1.234}, {"level", 80}}}}),
       {{"Level", "80.00", std::nullopt},
        {"Pierce", "1.23%", std::nullopt},
        {"Bars ago", "\u2014", std::nullopt}}},
  };
  for (const Case& c : cases) EXPECT_EQ(smcTileStats(c.row), c.stats) << c.name;
  EXPECT_EQ(smcBucketLabel(row(SmcConcept::falseBreakout, {}, "bullish")), "Bear Trap");
  EXPECT_EQ(smcBucketLabel(row(SmcConcept::zones, {}, "odd")), "odd");
  EXPECT_EQ(smcBucketTone("rangeBreak"), SmcTone::brand);
}

TEST(SmcViews, DetailLevelsAndEvents) {
  json zones = json::array();
  for (double d : {3.0, -0.5, 1.0, -7.0, 2.0, 5.0, -4.0, 9.0}) {
    zones.push_back({{"low", 120.5}, {"high", 121}, {"distancePct", d}});
  }
  const auto levels = smcDetailLevels(row(SmcConcept::zones, {{"zones", zones}}));
  ASSERT_EQ(levels.size(), 6u);
  EXPECT_EQ(levels[0].distancePct, -0.5);
  EXPECT_EQ(levels[1].distancePct, 1.0);
  EXPECT_EQ(levels[0].priceText(), "120.50 \u2013 121.00");
  EXPECT_FALSE(levels[0].isAbove);

  const auto pool = SmcLevelItem::fromPool({{"side", "buy"}, {"touches", 3}, {"level", 50}});
  EXPECT_EQ(pool.note, "buy \u00b7 3 touches");
  EXPECT_TRUE(pool.isAbove);
  EXPECT_EQ(pool.priceText(), "50.00");
  // Above the price: a distance of 0 or more, or else a buy-side pool (a missing distance is 0).
  const struct {
    json pool;
    bool above;
  } sides[] = {{{{"side", "buy"}, {"distancePct", -2.0}}, true},
               {{{"side", "sell"}}, true},
               {{{"side", "sell"}, {"distancePct", -2.0}}, false},
               {{{"side", "sell"}, {"distancePct", 1.5}}, true}};
  for (const auto& c : sides) EXPECT_EQ(SmcLevelItem::fromPool(c.pool).isAbove, c.above) << c.pool;
  EXPECT_TRUE(SmcLevelItem::fromPool({{"unswept", false}}).isUsed);
  EXPECT_FALSE(SmcLevelItem::fromPool(json::object()).isUsed);

  const auto trap = smcEventStats({{"kind", "bearish"}}, false);
  ASSERT_EQ(trap.size(), 4u);
  EXPECT_EQ(trap[1].value, "0.00%");
  EXPECT_EQ(trap[2].value, "\u2014 bar");
  EXPECT_EQ(trap[0].tone, SmcTone::loss);
  EXPECT_EQ(smcEventStats(json::object(), true)[2].value, "0%");
}

TEST(SmcViews, DeskColumnsGiveWayInOrder) {
  auto labels = [](SmcConcept c, double w) {
    std::vector<std::string> out;
    for (const SmcColSpec& s : smcDeskColumnsFor(c, w)) out.push_back(s.label);
    return out;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(labels(SmcConcept::structure, 1014),
            (L{"Stock", "LTP", "Change", "Signal", "Broken level", "Distance", "Days", "", "Trend",
               "", "Sector"}));
  EXPECT_EQ(
      labels(SmcConcept::structure, 1013),
      (L{"Stock", "LTP", "Change", "Signal", "Broken level", "Distance", "Days", "", "Trend", ""}));
  EXPECT_EQ(labels(SmcConcept::structure, 720),
            (L{"Stock", "LTP", "Change", "Signal", "Broken level", "Distance"}));
  EXPECT_EQ(labels(SmcConcept::structure, 300), (L{"Stock", "LTP", "Signal"}));
  // Sweeps give up "Pierce" before "Days"; false breakouts "Days" and "Change" before "Pierce".
  EXPECT_EQ(labels(SmcConcept::sweep, 26 + 292 + 96 + 72 + 80 + 84 + 160 - 1),
            (L{"Stock", "LTP", "Change", "Signal", "Level", "Wick", "Days"}));
  EXPECT_EQ(labels(SmcConcept::falseBreakout, 26 + 292 + 96 + 80 + 160 - 92),
            (L{"Stock", "LTP", "Signal", "Level", "Pierce"}));
}

TEST(SmcViews, StructureSideFollowsTheRowsBias) {
  // A break of structure whose low broke the swing low reads bearish, whatever its bucket.
  struct Case {
    SmcConcept kind;
    json raw;
    const char* bucket;
    SmcTone tone;
    const char* biasTag;  // what follows the bucket's label in the table
  } cases[] = {
      {SmcConcept::structure, {{"bias", "bearish"}}, "BOS", SmcTone::loss, " \u00b7 Bearish"},
      {SmcConcept::structure, {{"bias", "BULLISH"}}, "CHoCH", SmcTone::gain, " \u00b7 Bullish"},
      {SmcConcept::structure, {{"bias", "neutral"}}, "BOS", SmcTone::gain, ""},
      {SmcConcept::structure, {{"bias", nullptr}}, "CHoCH", SmcTone::loss, ""},
      {SmcConcept::structure, json::object(), "other", SmcTone::brand, ""},
      // Only structure rows carry a bias of their own.
      {SmcConcept::orderBlocks, {{"bias", "bearish"}}, "bullish", SmcTone::gain, ""},
  };
  for (const Case& c : cases) {
    const SmcRow r = row(c.kind, c.raw, c.bucket);
    SCOPED_TRACE(c.raw.dump() + " " + c.bucket);
    EXPECT_EQ(smcRowTone(r), c.tone);
    EXPECT_EQ(r.pointsDown(), c.tone == SmcTone::loss);
    EXPECT_EQ(r.pointsUp(), c.tone == SmcTone::gain);
    EXPECT_EQ(smcRowSignal(r), smcDeskSentence(smcBucketLabel(r)) + c.biasTag);
  }
}

TEST(SmcViews, DeskTexts) {
  EXPECT_EQ(smcDeskBand({{"low", 845.5}, {"high", 1020}}), "845.50 to 1,020");
  EXPECT_EQ(smcDeskBand({{"high", 1500}}), "- to 1,500");
  EXPECT_EQ(smcDeskBand(json::object()), "-");

  const SmcRow choch = row(SmcConcept::structure, {}, "CHoCH");
  EXPECT_EQ(smcCalloutTooltip(choch), "Change of Character: reversal");
  EXPECT_FALSE(smcCalloutTooltip(row(SmcConcept::falseBreakout, {}, "")));
  EXPECT_EQ(smcDeskLabel(row(SmcConcept::falseBreakout, {}, "bullish"), "bullish  80.0"),
            "Bear trap  80.0");
  EXPECT_EQ(smcDeskLabel(row(SmcConcept::zones, {}, "demand"), "RBR"), "RBR");
  EXPECT_EQ(smcDeskLabel(row(SmcConcept::orderBlocks, {}, "x"), "bearish"), "Bearish");

  const auto pools =
      smcDeskLevels(row(SmcConcept::liquidity,
                        {{"pools",
                          {{{"side", "buy"}, {"distancePct", -2}, {"level", 10}},
                           {{"side", "sell"}, {"touches", 3}, {"level", 9}, {"distancePct", -0.5}},
                           {{"level", 5}}}}}),
                    "pools", true);
  ASSERT_EQ(pools.size(), 3u);
  EXPECT_EQ(pools[0].caption, "Sell-side, 3 touches");
  EXPECT_TRUE(pools[1].above);           // a buy-side pool below price counts as above
  EXPECT_EQ(pools[2].distance, "0.0%");  // no distance: last

  json sweeps = json::array();
  for (int i = 0; i < 6; ++i)
    sweeps.push_back({{"kind", i == 0 ? " bullish " : "bullish"}, {"level", 0}});
  const auto events = smcDeskEvents(row(SmcConcept::sweep, {{"sweeps", sweeps}}), true);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0][0].label, "Low swept");  // the kind read trimmed
  EXPECT_EQ(events[0][0].value, "-");
  EXPECT_EQ(
      smcDeskEvents(row(SmcConcept::falseBreakout, {{"traps", {json::object()}}}), false)[0][2]
          .value,
      "-d");

  SmcResponse r;
  r.rows.resize(3);
  EXPECT_EQ(smcTotal(SmcConcept::structure, r), 3);
  r.counts = {{"BOS", 4}, {"CHoCH", 2}, {"other", 9}};
  EXPECT_EQ(smcTotal(SmcConcept::structure, r), 6);
  EXPECT_FALSE(smcTotal(SmcConcept::structure, std::nullopt));
  EXPECT_EQ(smcDeskCountLabel(SmcConcept::orderBlocks, 12), "12 stocks near an order block");
  EXPECT_EQ(smcDeskCountLabel(SmcConcept::liquidity, 1), "1 stock near a liquidity pool");
}

TEST(SmcEducation, EveryConceptHasItsLesson) {
  for (SmcConcept c : kSmcConcepts) {
    const SmcEducation& e = SmcEducation::of(c);
    EXPECT_FALSE(e.tagline.empty() || e.whatItIs.empty() || e.howToRead.empty() ||
                 e.newToThis.empty() || e.ifYouTrade.empty());
    EXPECT_EQ(e.terms.size(), c == SmcConcept::structure ? 3u : 4u);
  }
}

// The detail's reading guide tells a structure break from the side it points to; the other
// lessons already speak of both sides.
TEST(SmcEducation, ReadingGuideFollowsTheBreaksSide) {
  const std::string bullish = SmcEducation::of(SmcConcept::structure).howToRead;
  EXPECT_EQ(smcReadingGuide(row(SmcConcept::structure, {{"bias", "bullish"}}, "CHoCH")), bullish);
  EXPECT_EQ(smcReadingGuide(row(SmcConcept::structure, json::object(), "BOS")), bullish);
  for (const SmcRow& down : {row(SmcConcept::structure, {{"bias", "Bearish"}}, "BOS"),
                             row(SmcConcept::structure, json::object(), "CHoCH")}) {
    const std::string& guide = smcReadingGuide(down);
    EXPECT_EQ(guide.rfind("A bearish BOS means sellers pushed past the last low, so the downtrend "
                          "is still running.",
                          0),
              0u)
        << guide;
  }
  EXPECT_EQ(smcReadingGuide(row(SmcConcept::orderBlocks, json::object(), "bearish")),
            SmcEducation::of(SmcConcept::orderBlocks).howToRead);
}

}  // namespace
}  // namespace veltaro
