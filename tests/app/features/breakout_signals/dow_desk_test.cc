// The desktop breakout scanner without a display: the count line of every kind and signal type,
// the "First N of M" footnote, the sort and recency shown, the columns each kind and type gives
// and the order they drop in as the table narrows, the cells' texts and the inspector's facts.
#include <gtest/gtest.h>

#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/features/breakout_signals/utils/dow_desk_texts.h"

namespace veltaro {
namespace {

using nlohmann::json;
using C = DowDeskColumn;

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not see into an unnamed
// namespace, so the unnamed namespace is closed before this function and reopened after it. Moved
// inside, it would no longer be picked up and a failed fact comparison would lose its readable
// text. The tone prints as its number.
void PrintTo(const DowDeskFact& f, std::ostream* os) {
  *os << "{" << f.label << ", " << f.value << ", " << static_cast<int>(f.tone) << "}";
}

namespace {

// Reduces the column specs to their labels, in table order, so a test can compare what the header
// shows for a given width in pixels. Ids, widths and ranks are left out; a test that needs those
// compares the spec itself.
std::vector<std::string> dowDeskLabels(DowKind kind, const std::string& type, double width) {
  std::vector<std::string> out;
  for (const auto& c : dowDeskColumns(kind, type, width)) out.push_back(c.label);
  return out;
}

TEST(DowDeskTextsTest, CountLineOfEveryKindAndType) {
  struct Case {
    DowKind kind;
    const char* type;
    std::int64_t n;
    const char* line;
  };
  // A type is looked up within its kind: nearResistance reads "near a ceiling" for a level but
  // "near a trendline ceiling" for a trendline. Only a count of 1 takes the singular "stock", so 0
  // is plural. A type that the kind does not know falls back to the plain "match" line instead of
  // failing.
  const Case cases[] = {
      {DowKind::level, "breakout", 40, "40 stocks broke above a ceiling"},
      {DowKind::level, "breakdown", 0, "0 stocks broke below a floor"},
      {DowKind::level, "nearResistance", 2, "2 stocks near a ceiling"},
      {DowKind::level, "nearSupport", 1, "1 stock near a floor"},
      {DowKind::swing, "brokeSwingHigh", 3, "3 stocks broke their last high"},
      {DowKind::swing, "brokeSwingLow", 3, "3 stocks broke their last low"},
      {DowKind::swing, "nearSwingHigh", 3, "3 stocks near their last high"},
      {DowKind::swing, "nearSwingLow", 3, "3 stocks near their last low"},
      {DowKind::trendline, "breaksResistance", 5, "5 stocks broke up through a trendline"},
      {DowKind::trendline, "breaksSupport", 5, "5 stocks broke down through a trendline"},
      {DowKind::trendline, "nearResistance", 5, "5 stocks near a trendline ceiling"},
      {DowKind::trendline, "nearSupport", 1, "1 stock near a trendline floor"},
      {DowKind::range, "breakoutZone", 7, "7 stocks broke out of a range"},
      {DowKind::range, "breakdownZone", 7, "7 stocks broke down from a range"},
      {DowKind::range, "breakoutLongZone", 7, "7 stocks broke out of a big range"},
      {DowKind::range, "breakdownLongZone", 7, "7 stocks broke down from a big range"},
      {DowKind::swing, "breakout", 4, "4 stocks match"},  // a level type on another kind
      {DowKind::level, "sideways", 1, "1 stock match"},
  };
  for (const Case& c : cases) EXPECT_EQ(dowDeskTitle(c.kind, c.type, c.n), c.line) << c.type;
}

TEST(DowDeskTextsTest, FootnoteSortAndRecencyShown) {
  // The arguments are the rows shown and the total. The note appears only when some rows are shown
  // and the total is larger, so 12 of 12 gives nothing.
  EXPECT_EQ(dowDeskFootnote(12, 40), "First 12 of 40");
  EXPECT_EQ(dowDeskFootnote(12, 12), std::nullopt);
  EXPECT_EQ(dowDeskFootnote(0, 40), std::nullopt);  // no rows: the empty state says it
  EXPECT_EQ(dowDeskFootnote(12, 0), std::nullopt);  // a reply without counts

  // Without sort keys from the discovery only "change" is offered, and shown whatever is asked.
  EXPECT_EQ(dowDeskSortKeys(std::nullopt), std::vector<std::string>{"change"});
  // A discovery that arrived with an empty key list must act like no discovery at all, so the sort
  // control still has one entry.
  const auto none = DowDiscovery::fromJson(json{{"sortKeys", json::array()}});
  EXPECT_EQ(dowDeskSortKeys(none), std::vector<std::string>{"change"});
  // The query may hold a key that is not offered, such as a kind's default "strength"; the control
  // then shows the first offered key.
  EXPECT_EQ(dowDeskSortShown({"change"}, "strength"), "change");
  // The order of the discovery's keys is kept, and it matters because the first key is the
  // fallback: "slope" is not offered below, so "width" is shown, not "change".
  const auto keys =
      dowDeskSortKeys(DowDiscovery::fromJson(json{{"sortKeys", {"width", "change"}}}));
  EXPECT_EQ(keys, (std::vector<std::string>{"width", "change"}));
  EXPECT_EQ(dowDeskSortShown(keys, "change"), "change");
  EXPECT_EQ(dowDeskSortShown(keys, "slope"), "width");

  EXPECT_EQ(dowDeskRecencyShown(5), 5);
  EXPECT_EQ(dowDeskRecencyShown(7), 1);  // not offered
  // Recency is offered for breaks of a level or a trendline. A near type has no break to date, and
  // the range kind goes without it even for its break types, so both the kind and the type have to
  // be passed.
  EXPECT_TRUE(dowDeskOffersRecency(DowKind::level, "breakout"));
  EXPECT_TRUE(dowDeskOffersRecency(DowKind::trendline, "breaksSupport"));
  EXPECT_FALSE(dowDeskOffersRecency(DowKind::level, "nearSupport"));
  EXPECT_FALSE(dowDeskOffersRecency(DowKind::range, "breakoutZone"));
}

TEST(DowDeskTextsTest, ColumnsOfEachKindAndType) {
  struct Case {
    DowKind kind;
    const char* type;
    std::vector<std::string> labels;
  };
  // The fourth column takes its name from the type: a level break says "Level", a near type says
  // "Floor" or "Ceiling", and a swing says which extreme it is. "Away" stands where a break has
  // its own columns. A level break has "Broke" but no "Past level", a range has "Past level" but
  // no "Broke", and swing and trendline breaks have both.
  const Case cases[] = {
      {DowKind::level, "breakout", {"Stock", "LTP", "Change", "Level", "Broke", "Touches"}},
      {DowKind::level, "breakdown", {"Stock", "LTP", "Change", "Level", "Broke", "Touches"}},
      {DowKind::level, "nearSupport", {"Stock", "LTP", "Change", "Floor", "Away", "Touches"}},
      {DowKind::level, "nearResistance", {"Stock", "LTP", "Change", "Ceiling", "Away", "Touches"}},
      {DowKind::swing,
       "brokeSwingLow",
       {"Stock", "LTP", "Change", "Last low", "Past level", "Target 1", "Broke", "Age"}},
      {DowKind::swing,
       "nearSwingHigh",
       {"Stock", "LTP", "Change", "Last high", "Away", "Target 1", "Age"}},
      {DowKind::trendline,
       "breaksResistance",
       {"Stock", "LTP", "Change", "Line now", "Past level", "Broke", "Age"}},
      {DowKind::trendline, "nearSupport", {"Stock", "LTP", "Change", "Line now", "Away", "Age"}},
      {DowKind::range,
       "breakdownLongZone",
       {"Stock", "LTP", "Change", "Range", "Width", "Past level"}},
  };
  // At 4000 px every column fits, so this compares the full set, before any narrowing.
  for (const Case& c : cases) EXPECT_EQ(dowDeskLabels(c.kind, c.type, 4000), c.labels) << c.type;
  const auto range = dowDeskColumns(DowKind::range, "breakoutZone", 4000);
  // The labels alone would not catch a changed width or rank, so one whole spec is compared. Index
  // 3 is the first column after the shared Stock, LTP and Change.
  EXPECT_EQ(range[3], (DowDeskColumnSpec{C::range, "Range", 168, 2}));
}

// The swing table of a break needs 26 + 170 + 84 + 80 + 90 + 92 + 90 + 100 + 70 = 802 px; each
// narrower step loses the next column: Age, Broke, Target 1, Last high, Change, LTP.
TEST(DowDeskTextsTest, NarrowingSwingTableDropsColumnsInRankOrder) {
  // Each width from 801 down to 371 is one pixel less than the columns of the row above need.
  // Without Age (70) the table needs 732, so 731 also loses Broke (100) and leaves 632, and 631
  // loses Target 1 (90). The last two columns need 26 + 170 + 92 = 288 px, yet at 100 px both
  // remain. A changed column width moves these thresholds, so the numbers here must move with it.
  const std::pair<double, std::vector<std::string>> steps[] = {
      {802, {"Stock", "LTP", "Change", "Last high", "Past level", "Target 1", "Broke", "Age"}},
      {801, {"Stock", "LTP", "Change", "Last high", "Past level", "Target 1", "Broke"}},
      {731, {"Stock", "LTP", "Change", "Last high", "Past level", "Target 1"}},
      {631, {"Stock", "LTP", "Change", "Last high", "Past level"}},
      {541, {"Stock", "LTP", "Change", "Past level"}},
      {451, {"Stock", "LTP", "Past level"}},
      {371, {"Stock", "Past level"}},
      {100, {"Stock", "Past level"}},  // rank 0 always stays
  };
  for (const auto& [width, labels] : steps) {
    EXPECT_EQ(dowDeskLabels(DowKind::swing, "brokeSwingHigh", width), labels) << width;
  }
  // On a level break "Broke" stays with "Stock": both are rank 0.
  EXPECT_EQ(dowDeskLabels(DowKind::level, "breakout", 100),
            (std::vector<std::string>{"Stock", "Broke"}));
}

TEST(DowDeskTextsTest, CellTexts) {
  // A price of 0 stands for a missing one and shows as a dash.
  EXPECT_EQ(dowDeskPrice(0), "-");
  // Digits are grouped the Indian way, the last three and then by twos, and rounded to two
  // decimals.
  EXPECT_EQ(dowDeskPrice(123456.789), "1,23,456.79");
  // A row's distancePct is a fraction, so it is multiplied by 100, and its sign is dropped:
  // -0.0123 gives 1.23%. The upsidePct and widthPct values below are percentages already and must
  // not be scaled again.
  EXPECT_EQ(dowDeskAway(DowRow{json{{"distancePct", -0.0123}}}), "1.23%");
  EXPECT_EQ(dowDeskTarget1(DowRow{json{{"kind", "brokeSwingHigh"}}}), "-");
  // Only the first target counts, so the 9 is ignored; 4.26 rounds to one decimal and a gain gets
  // a plus sign.
  EXPECT_EQ(dowDeskTarget1(DowRow{json{{"targets", {{{"upsidePct", 4.26}}, {{"upsidePct", 9}}}}}}),
            "+4.3%");
  // A target the price already passed keeps its sign.
  EXPECT_EQ(dowDeskTarget1(DowRow{json{{"targets", {{{"upsidePct", -1.24}}}}}}), "-1.2%");
  const DowRow box{json{{"zone", {{"low", 100}, {"high", 1104.5}, {"widthPct", 4.56}}}}};
  EXPECT_EQ(dowDeskRangeText(box), "100.00 to 1,104.50");
  EXPECT_EQ(dowDeskWidthText(box), "4.6%");
  // A row without a zone gives dashes, not "0.00 to 0.00".
  EXPECT_EQ(dowDeskRangeText(DowRow{}), "-");
  EXPECT_EQ(dowDeskWidthText(DowRow{}), "-");
  // The day count wins over the date when both are present, and 0 is a real value meaning today,
  // not a missing one. The words come from the row, so the test does not depend on the clock.
  EXPECT_EQ(dowWhen(DowRow{json{{"brokeDaysAgo", 0}, {"brokeOn", "2026-03-04"}}}), "Today");
  EXPECT_EQ(dowWhen(DowRow{json{{"brokeDaysAgo", 1}}}), "Yesterday");
  EXPECT_EQ(dowWhen(DowRow{json{{"brokeDaysAgo", 4}}}), "4 days ago");
  // Without a day count the date text is used, and text that is not a date is shown as it came.
  EXPECT_EQ(dowWhen(DowRow{json{{"brokeOn", "soon"}}}), "soon");
  EXPECT_EQ(dowWhen(DowRow{}), "-");
}

TEST(DowDeskTextsTest, InspectorFactsOfEachKind) {
  using T = DowDeskTone;
  // The expected date goes through the same formatter as the facts, so these checks pin where the
  // date appears and not how it is written.
  const std::string day = deskIsoDay(std::string("2026-03-04"));
  const DowRow levelBreak{json{{"kind", "breakdown"},
                               {"level", 512.5},
                               {"touches", 4},
                               {"brokeDaysAgo", 1},
                               {"brokeOn", "2026-03-04"}}};
  // Facts compare in order, label, value and tone together; those written without a tone expect
  // the default one. A breakdown names its level "Floor", and "Broke" joins the relative day with
  // the date.
  EXPECT_EQ(dowDeskFacts(DowKind::level, levelBreak),
            (std::vector<DowDeskFact>{
                {"Floor", "512.50", T::signal}, {"Broke", "Yesterday, " + day}, {"Touches", "4"}}));
  // This row has no level on purpose: the "Ceiling" fact must stay, with a dash, rather than
  // vanish. The fraction 0.015 becomes 1.50%.
  const DowRow levelNear{json{{"kind", "nearResistance"}, {"distancePct", 0.015}, {"touches", 3}}};
  EXPECT_EQ(
      dowDeskFacts(DowKind::level, levelNear),
      (std::vector<DowDeskFact>{{"Ceiling", "-", T::signal}, {"Away", "1.50%"}, {"Touches", "3"}}));

  const DowRow swing{json{{"kind", "brokeSwingHigh"},
                          {"level", 100},
                          {"breakoutMovePct", 2.34},
                          {"swingAgeDays", 9},
                          {"brokeDaysAgo", 0},
                          {"brokeOn", "2026-03-04"},
                          {"targets", {{{"label", "T1"}, {"price", 1234.5}, {"upsidePct", 4.26}}}},
                          {"stopReference", {{"price", 95}, {"distancePct", -6.04}}}}};
  // The row also carries a target and a stop, but these must not show up here; dowDeskTargetFacts
  // gives them as a separate list.
  EXPECT_EQ(dowDeskFacts(DowKind::swing, swing),
            (std::vector<DowDeskFact>{{"Last high", "100.00", T::signal},
                                      {"Past it", "+2.3%", T::signal},
                                      {"Broke", "Today, " + day},
                                      {"Age", "9d"}}));
  // The stop's distancePct is a percentage already, unlike the row's field of the same name: -6.04
  // gives -6.0%, while 0.015 on a near row gives 1.50%. Two spaces part the price from the
  // percentage.
  EXPECT_EQ(dowDeskTargetFacts(swing),
            (std::vector<DowDeskFact>{{"Target T1", "1,234.50  +4.3%", T::gain},
                                      {"Stop", "95.00  -6.0%", T::loss}}));
  EXPECT_TRUE(dowDeskTargetFacts(DowRow{json{{"kind", "nearSwingLow"}}}).empty());

  // Only the first anchor is given, so a single anchor fact is expected, labelled with its own
  // date.
  const DowRow line{json{{"kind", "breaksSupport"},
                         {"projected", 250},
                         {"breakoutMovePct", -1.26},
                         {"slopePerBar", -0.5},
                         {"trendlineAgeDays", 30},
                         {"brokeDaysAgo", 2},
                         {"brokeOn", "2026-03-04"},
                         {"anchorA", {{"date", "2026-03-04"}, {"price", 300}}},
                         {"volumeConfirmed", true}}};
  EXPECT_EQ(dowDeskFacts(DowKind::trendline, line),
            (std::vector<DowDeskFact>{{"Line today", "250.00", T::signal},
                                      {"Past it", "-1.3%", T::signal},
                                      {"Broke", "2 days ago, " + day},
                                      {"Line", "Falling"},
                                      {"Age", "30d"},
                                      {"A, " + day, "300.00"},
                                      {"Volume", "Above avg", T::gain}}));
  // The slope of exactly 0 is the boundary between the two words, and it reads as "Rising"; the
  // missing age reads as 0 days.
  const DowRow lineNear{json{{"kind", "nearSupport"}, {"distancePct", 0.02}, {"slopePerBar", 0}}};
  const auto nearFacts = dowDeskFacts(DowKind::trendline, lineNear);
  EXPECT_EQ(nearFacts[2], (DowDeskFact{"Line", "Rising"}));
  EXPECT_EQ(nearFacts.back(), (DowDeskFact{"Age", "0d"}));  // no volume for a near line
  // A break whose volume is unknown keeps the "Volume" fact with a dash, whereas a near line has
  // no such fact at all.
  const DowRow lineUnknownVolume{json{{"kind", "breaksResistance"}, {"brokeOn", "2026-03-04"}}};
  EXPECT_EQ(dowDeskFacts(DowKind::trendline, lineUnknownVolume).back(),
            (DowDeskFact{"Volume", "-"}));

  // There is no brokeDaysAgo or brokeOn here, so no "Broke" fact is expected. The scope "long" is
  // what makes the size "Big".
  const DowRow range{json{{"kind", "breakoutLongZone"},
                          {"brokenEdge", 110},
                          {"breakoutMovePct", 0.8},
                          {"scope", "long"},
                          {"zone",
                           {{"low", 100},
                            {"high", 110},
                            {"widthPct", 10},
                            {"indecisionBars", 6},
                            {"fromDate", "2026-03-04"},
                            {"toDate", "2026-03-04"}}}}};
  EXPECT_EQ(dowDeskFacts(DowKind::range, range),
            (std::vector<DowDeskFact>{{"Edge", "110.00", T::signal},
                                      {"Past it", "+0.8%", T::signal},
                                      {"Range", "100.00 to 110.00"},
                                      {"Width", "10.0%"},
                                      {"Quiet days", "6"},
                                      {"Dates", day + " to " + day},
                                      {"Size", "Big"}}));
  // Without a zone the facts that describe the box (Range, Width, Quiet days and Dates) are left
  // out, while the edge stays as a dash. A missing move reads as 0.0% with no sign, and a missing
  // scope as "Regular".
  const DowRow noZone{
      json{{"kind", "breakoutZone"}, {"brokeDaysAgo", 0}, {"brokeOn", "2026-03-04"}}};
  EXPECT_EQ(dowDeskFacts(DowKind::range, noZone),
            (std::vector<DowDeskFact>{{"Edge", "-", T::signal},
                                      {"Past it", "0.0%", T::signal},
                                      {"Broke", "Today, " + day},
                                      {"Size", "Regular"}}));
}

}  // namespace
}  // namespace veltaro
