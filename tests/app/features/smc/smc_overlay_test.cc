// What a smart-money row draws on its chart: the caps on lines, bands and markers, which items
// carry tags, and how dates and flags are read.
#include "app/features/smc/models/smc_overlay.h"

#include <gtest/gtest.h>

#include "app/core/theme/app_colors.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

// Leaving the bucket empty suits the concepts whose items carry their own side or kind. Structure
// rows pass one, since it becomes the line's label.
SmcRow row(SmcConcept c, json raw, std::string bucket = "") {
  return {.kind = c, .raw = std::move(raw), .bucket = std::move(bucket)};
}

Day day(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days(std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d});
}

// Of three swings the middle one has no price and is dropped, so the zig-zag has two points. The
// text "830.5" is read as a number. With no bias in the row, the CHoCH bucket makes the line and
// marker bearish.
TEST(SmcOverlay, Structure) {
  const auto o = buildSmcOverlay(row(SmcConcept::structure,
                                     {{"swings",
                                       {{{"date", "2024-03-01"}, {"price", 800}},
                                        {{"date", "2024-03-05"}},
                                        {{"date", "2024-03-09T10:00:00Z"}, {"price", "830.5"}}}},
                                      {"brokenLevel", 812.5},
                                      {"brokenLevelDate", "2024-03-08"}},
                                     "CHoCH"));
  ASSERT_TRUE(o.zigZag);
  ASSERT_EQ(o.zigZag->points.size(), 2u);
  EXPECT_EQ(o.zigZag->points[1].date, day(2024, 3, 9));  // a date-time keeps its day
  ASSERT_EQ(o.lines.size(), 1u);
  EXPECT_EQ(o.lines[0].label, "CHoCH  812.5");
  EXPECT_EQ(o.lines[0].color, AppColors::loss());
  EXPECT_TRUE(o.lines[0].dashed && o.lines[0].emphasis);
  ASSERT_EQ(o.markers.size(), 1u);
  EXPECT_TRUE(o.markers[0].bearish);

  // The only swing has an unreadable date, so there is no zig-zag at all. The broken level needs
  // no date for its line, but without one it gets no marker. A whole price is labelled without
  // decimals.
  const auto noDate = buildSmcOverlay(
      row(SmcConcept::structure,
          {{"swings", {{{"date", "x"}, {"price", 1}}}}, {"brokenLevel", 1500}}, "BOS"));
  EXPECT_FALSE(noDate.zigZag);
  ASSERT_EQ(noDate.lines.size(), 1u);
  EXPECT_EQ(noDate.lines[0].label, "BOS  1500");
  EXPECT_TRUE(noDate.markers.empty());
}

TEST(SmcOverlay, StructureFollowsTheRowsBias) {
  // A break of structure whose low broke the swing low is drawn down, whatever its bucket.
  const auto bear = buildSmcOverlay(row(
      SmcConcept::structure,
      {{"bias", "bearish"}, {"brokenLevel", 812.5}, {"brokenLevelDate", "2024-03-08"}}, "BOS"));
  ASSERT_EQ(bear.lines.size(), 1u);
  EXPECT_EQ(bear.lines[0].color, AppColors::loss());
  ASSERT_EQ(bear.markers.size(), 1u);
  EXPECT_TRUE(bear.markers[0].bearish);

  // The bias is matched regardless of case, and it overrides the bearish look that CHoCH has when
  // no bias is given.
  const auto bull = buildSmcOverlay(row(
      SmcConcept::structure,
      {{"bias", "Bullish"}, {"brokenLevel", 812.5}, {"brokenLevelDate", "2024-03-08"}}, "CHoCH"));
  EXPECT_EQ(bull.lines[0].color, AppColors::gain());
  EXPECT_FALSE(bull.markers[0].bearish);
}

TEST(SmcOverlay, CapsAndTags) {
  // Ten pools have a level and eight are drawn. Tags stop earlier: the third line has one and the
  // fourth does not.
  json pools = json::array();
  for (int i = 0; i < 10; ++i) {
    pools.push_back({{"level", 100 + i},
                     {"side", i % 2 ? "buy" : "sell"},
                     {"unswept", i == 0 ? json("true") : json(false)}});
  }
  pools.push_back({{"side", "buy"}});  // no level: skipped
  const auto liq = buildSmcOverlay(row(SmcConcept::liquidity, {{"pools", pools}}));
  ASSERT_EQ(liq.lines.size(), 8u);
  EXPECT_TRUE(liq.lines[0].emphasis && !liq.lines[0].dashed);  // "true" as text counts
  EXPECT_TRUE(liq.lines[1].dashed && !liq.lines[1].emphasis);
  EXPECT_TRUE(liq.lines[2].label && !liq.lines[3].label);

  // The first block's mitigated is the text "true" and the second's a real boolean, to show that
  // only the boolean marks a zone as used. Pools differ, as they accept the text for unswept.
  json blocks = json::array();
  for (int i = 0; i < 10; ++i) {
    blocks.push_back({{"low", 10 + i},
                      {"high", 11 + i},
                      {"kind", "bearish"},
                      {"pattern", ""},
                      {"mitigated", i == 0 ? json("true") : json(i == 1)}});
  }
  const auto ob = buildSmcOverlay(row(SmcConcept::orderBlocks, {{"orderBlocks", blocks}}));
  ASSERT_EQ(ob.zones.size(), 8u);
  EXPECT_FALSE(ob.zones[0].used);  // the text "true" does not count here
  EXPECT_TRUE(ob.zones[1].used);
  // The pattern is blank, so the label falls back to the kind.
  EXPECT_EQ(ob.zones[0].label, "bearish");
  EXPECT_TRUE(ob.zones[3].label);
  // Eight zones are drawn, but the tags end after the fourth.
  EXPECT_FALSE(ob.zones[4].label);
  EXPECT_EQ(ob.zones[0].color, AppColors::loss());

  const auto demand = buildSmcOverlay(
      row(SmcConcept::zones, {{"zones", {{{"low", 1}, {"high", 2}, {"type", "demand"}}}}}));
  // at(0) throws on an empty list, so a missing zone fails the test instead of reading out of
  // range.
  EXPECT_EQ(demand.zones.at(0).color, AppColors::gain());

  json traps = json::array();
  for (int i = 0; i < 7; ++i) {
    json t = {{"level", 50 + i}, {"kind", "bullish"}};
    // The day is built from one digit, which holds because i + 1 goes no higher than 7.
    if (i != 1) t["pierceDate"] = "2024-01-0" + std::to_string(i + 1);
    traps.push_back(t);
  }
  const auto fb = buildSmcOverlay(row(SmcConcept::falseBreakout, {{"traps", traps}}));
  ASSERT_EQ(fb.lines.size(), 5u);
  // Lines and markers are capped separately. Seven traps give five lines, and the second trap has
  // no date. Taking markers from the first five traps alone would give four, so a later trap fills
  // the fifth place.
  ASSERT_EQ(fb.markers.size(), 5u);
  EXPECT_TRUE(fb.lines[0].emphasis && fb.lines[0].label);
  // Only the first trap is stressed and tagged. The second is drawn plain, so several old traps do
  // not crowd the chart.
  EXPECT_FALSE(fb.lines[1].emphasis || fb.lines[1].label);
  EXPECT_EQ(fb.markers[1].date, day(2024, 1, 3));  // the second trap has no date: no marker
  EXPECT_FALSE(fb.markers[0].bearish);
}

}  // namespace
}  // namespace veltaro
