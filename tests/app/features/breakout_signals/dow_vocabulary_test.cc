// The breakout signal record read leniently, and its vocabulary matched exactly.
#include <gtest/gtest.h>

#include "app/features/signals/models/dow_signal.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Takes the record by value and moves it into the row, so each check can build its own on the
// spot.
DowRow dowRow(json j) {
  return DowRow{std::move(j)};
}

TEST(DowVocabularyTest, RowGettersAreLenientAndNearMeansNotBrokenYet) {
  EXPECT_EQ(dowRow(json{{"touches", "4"}}).touches(), 4);
  // A fraction is cut, not rounded, and text that is no number gives 0 instead of throwing.
  EXPECT_EQ(dowRow(json{{"touches", 4.8}}).touches(), 4);
  EXPECT_EQ(dowRow(json{{"touches", "four"}}).touches(), 0);
  // Missing and 0 must stay apart: 0 means the break was today, while a missing value leaves the
  // reader to use the date or a dash.
  EXPECT_EQ(dowRow(json::object()).brokeDaysAgo(), std::nullopt);
  EXPECT_EQ(dowRow(json{{"brokeDaysAgo", 0}}).brokeDaysAgo(), 0);
  // Flags are read strictly, unlike counts: the text "true" is not a yes but unknown, which the
  // inspector shows as a dash.
  EXPECT_EQ(dowRow(json{{"volumeConfirmed", "true"}}).volumeConfirmed(), std::nullopt);
  EXPECT_EQ(dowRow(json{{"volumeConfirmed", true}}).volumeConfirmed(), true);

  // The presence of a zone object makes a row a range, even when the object is empty; its numbers
  // then read as 0. A range is not near even though it has no brokeOn, and an array in that place
  // does not count as a zone.
  const DowRow emptyZone{json{{"zone", json::object()}}};
  EXPECT_TRUE(emptyZone.isRange());
  EXPECT_FALSE(emptyZone.isNear());
  EXPECT_EQ(emptyZone.zone()->high(), 0);
  EXPECT_FALSE(dowRow(json{{"zone", json::array()}}).isRange());
  // An empty break date means the same as none, so the row still counts as near.
  EXPECT_TRUE(dowRow(json{{"brokeOn", ""}}).isNear());
  EXPECT_FALSE(dowRow(json{{"brokeOn", "2026-03-05"}}).isNear());

  const DowRow targets{json{
      {"targets", json::array({json{{"label", "T1"}, {"price", 120}, {"upsidePct", 8.5}}, 7})}}};
  // Guards the index below: the stray 7 must be dropped, leaving one target.
  ASSERT_EQ(targets.targets().size(), 1u);
  EXPECT_EQ(targets.targets()[0].upsidePct(), 8.5);
  EXPECT_TRUE(dowRow(json{{"targets", json::object()}}).targets().empty());
  EXPECT_EQ(dowRow(json{{"stopReference", json{{"price", 95.5}}}}).stopReference()->price, 95.5);
  // A bare number is not accepted as a stop, which has to be an object with its own price.
  EXPECT_EQ(dowRow(json{{"stopReference", 95.5}}).stopReference(), std::nullopt);
}

TEST(DowVocabularyTest, FourteenTypesWithLabelsBlurbsAndSides) {
  struct Case {
    const char* type;
    const char* label;
    bool bullish, breakEvent;
  };
  // Labels are not unique: breakout and breaksResistance both read "Broke up", so code must tell
  // signals apart by type, never by label. A near type takes the side of the line it is close to,
  // a floor being bullish and a ceiling not. The zone types are all breaks.
  const Case cases[] = {
      {"breakout", "Broke up", true, true},
      {"breakdown", "Broke down", false, true},
      {"nearResistance", "Near ceiling", false, false},
      {"nearSupport", "Near floor", true, false},
      {"brokeSwingHigh", "Broke high", true, true},
      {"brokeSwingLow", "Broke low", false, true},
      {"nearSwingHigh", "Near high", false, false},
      {"nearSwingLow", "Near low", true, false},
      {"breaksResistance", "Broke up", true, true},
      {"breaksSupport", "Broke down", false, true},
      {"breakoutZone", "Broke out", true, true},
      {"breakdownZone", "Broke down", false, true},
      {"breakoutLongZone", "Broke out (big)", true, true},
      {"breakdownLongZone", "Broke down (big)", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dowSignalLabel(c.type), c.label) << c.type;
    EXPECT_FALSE(dowSignalBlurb(c.type).empty()) << c.type;
    EXPECT_EQ(dowIsBullish(c.type), c.bullish) << c.type;
    EXPECT_EQ(dowIsBreakEvent(c.type), c.breakEvent) << c.type;
  }
  EXPECT_EQ(dowSignalBlurb("nearSupport"),
            "Sitting just above a strong floor \u2014 watch for a bounce.");
  // Other letter case is another word.
  EXPECT_EQ(dowSignalLabel("breakout "), "breakout ");
  // An unknown type is its own label, so it still shows as something, but its blurb is empty.
  EXPECT_EQ(dowSignalLabel("nearsupport"), "nearsupport");
  EXPECT_EQ(dowSignalBlurb("nearsupport"), "");
  // Unknown types answer false to both questions, so a false from dowIsBullish alone does not
  // prove that a signal is bearish.
  EXPECT_FALSE(dowIsBullish("nearsupport"));
  EXPECT_FALSE(dowIsBreakEvent(""));
}

}  // namespace
}  // namespace veltaro
