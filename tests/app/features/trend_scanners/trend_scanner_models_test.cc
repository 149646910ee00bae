// The strong-trend and trend-continuation records: query defaults and wire forms, lenient
// counts, the swing sequence on hand-made runs, the codes' words, didFallBack by calendar day,
// the sparkline and the desktop columns that fit a width.
#include <gtest/gtest.h>

#include "app/features/trend_scanners/models/strong_trend_models.h"
#include "app/features/trend_scanners/models/trend_continuation_models.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Reduces a swing sequence to its label texts, in order, so that a whole sequence can be compared
// with a plain list and printed in full when it differs.
std::vector<std::string> labels(const std::vector<strong_trend::SwingLabel>& seq) {
  std::vector<std::string> out;
  for (const auto& s : seq) out.push_back(s.label);
  return out;
}

// Checks how the separate high and low runs become one labelled sequence, then that the swings
// keep the prices and dates they came from.
TEST(StrongTrendModelsTest, SwingSequenceOnHandMadeRuns) {
  using strong_trend::StrongRow;
  struct Case {
    const char* row;
    std::vector<std::string> labels;
  };
  // Each swing is compared with the one before it of its own kind, and the first of a kind has
  // nothing to compare with, so it is plain H or L. In the first case the order by date is 100,
  // 90, 110, 95: 110 beats 100 and gives HH, and 95 beats 90 and gives HL.
  const Case cases[] = {
      // Merged by date: highs and lows interleave.
      {R"({"highRun": [{"date": "2025-01-06", "price": 100}, {"date": "2025-02-03", "price": 110}],
           "lowRun": [{"date": "2025-01-20", "price": 90}, {"date": "2025-02-17", "price": 95}]})",
       {"H", "L", "HH", "HL"}},
      // The same day: the high first; an equal price counts as higher.
      {R"({"highRun": [{"date": "2025-01-06", "price": 100}, {"date": "2025-01-08", "price": 100}],
           "lowRun": [{"date": "2025-01-06", "price": 90}]})",
       {"H", "L", "HH"}},
      // Unparsable dates compare equal: the runs keep their order, highs first.
      {R"({"highRun": [{"date": "x", "price": 100}, {"date": "y", "price": 90}],
           "lowRun": [{"date": "z", "price": 80}, {"date": "w", "price": 70}]})",
       {"H", "LH", "L", "LL"}},
      {R"({"lowRun": [{"date": "2025-01-06", "price": 90}, {"date": "2025-02-06", "price": 80}]})",
       {"L", "LL"}},
      {R"({})", {}},
  };
  for (const Case& c : cases) {
    const StrongRow row{{json::parse(c.row)}};
    EXPECT_EQ(labels(row.swingSequence()), c.labels) << c.row;
  }
  // Index 2 of the first case is the second high, which comes third once the runs are merged. Its
  // date must come back as the text it was given.
  const StrongRow row{{json::parse(cases[0].row)}};
  EXPECT_EQ(row.swingSequence()[2].price, 110);
  EXPECT_EQ(row.swingSequence()[2].date, "2025-02-03");
  EXPECT_EQ(row.lastHighPrice(), 110);
  // The fourth case has only lows, so there is no last high and the optional stays empty.
  EXPECT_FALSE(StrongRow{{json::parse(cases[3].row)}}.lastHighPrice().has_value());
}

// Feeds the records replies with missing, mistyped and unknown values; each must end in a usable
// default, a skipped entry or an empty optional, not an exception.
TEST(StrongTrendModelsTest, QueryCountsAndWords) {
  using namespace strong_trend;
  auto d = StrongDiscovery::fromJson(json::parse(
      R"({"defaults": {"strength": "4", "sort": ""}, "proximityKinds": ["nearHH", " ", "nearLL"],
          "sectors": [{"slug": "banks"}]})"));
  auto q = StrongQuery::fromDiscovery(d);
  // The reply gives strength as text, which must still be read as a number.
  EXPECT_EQ(q.strength, 4);
  EXPECT_EQ(q.sort, "change");
  // The reply has no lookback, so the query keeps its own default.
  EXPECT_EQ(q.lookbackDays, 180);
  // The blank entry between the two kinds is dropped and the order of the others kept.
  EXPECT_EQ(d.proximityKinds(), (std::vector<std::string>{"nearHH", "nearLL"}));
  // A sector without a display name shows its slug instead.
  EXPECT_EQ(d.sectors.at(0).displayName, "banks");
  // The parameters are an ordered list of pairs, so this fixes their order as well as their
  // values. Filters that are not set, sector and proximity here, are left out altogether.
  EXPECT_EQ(StrongQuery{}.toQueryParameters(), (class_scan::QueryParameters{{"strength", "3"},
                                                                            {"minSwings", "2"},
                                                                            {"lookbackDays", "180"},
                                                                            {"sort", "change"},
                                                                            {"direction", "desc"},
                                                                            {"limit", "50"},
                                                                            {"offset", "0"}}));
  q.sector = "banks";
  q.proximity = "nearHL";
  // The optional filters go in after the lookback, at positions 3 and 4, which moves sort from 3
  // to 5.
  EXPECT_EQ(q.toQueryParameters()[3].first, "sector");
  EXPECT_EQ(q.toQueryParameters()[4].first, "proximity");

  const auto r = StrongScanResult::fromJson(json::parse(
      R"({"counts": {"strongUptrend": "7", "strongDowntrend": 7.9, "x": "x"},
          "lists": {"strongUptrend": {}}})"));
  // Counts are read leniently: the text "7" gives 7, 7.9 is cut to 7 and not rounded to 8, and a
  // text that is no number gives 0.
  EXPECT_EQ(r.countFor("strongUptrend"), 7);
  EXPECT_EQ(r.countFor("strongDowntrend"), 7);
  EXPECT_EQ(r.countFor("x"), 0);
  // A list that arrives as an object and a list that is missing both read as empty.
  EXPECT_TRUE(r.listFor("strongUptrend").empty());
  EXPECT_TRUE(r.listFor("strongDowntrend").empty());

  const StrongRow down{{json{{"trend", "strongDowntrend"},
                             {"fallingHighs", 3},
                             {"fallingLows", 2},
                             {"highRunMovePct", -3.04},
                             {"distanceToLastHighPct", -2.43}}}};
  // The row counts falls between swings while the summary counts the swings themselves, one more
  // each: 3 falls join 4 highs and 2 falls join 3 lows. The move of -3.04 is shown to one decimal
  // with its sign.
  EXPECT_EQ(runSummary(down), "LH 4 · LL 3 · peak -3.0% · k=3");
  // The caption drops the sign, so -2.43 reads as 2.4%.
  EXPECT_EQ(proximityCaption(down, "nearLH"), "2.4% from last LH");
  // This row carries a distance to its last high only, so asking about its last low gives no
  // caption. An unknown code and no filter at all give none either.
  EXPECT_FALSE(proximityCaption(down, "nearHL").has_value());
  EXPECT_FALSE(proximityCaption(down, "nearXX").has_value());
  EXPECT_FALSE(proximityCaption(down, std::nullopt).has_value());
  const StrongRow none{{json::object()}};
  // A row without a trend is not up, and so its summary below uses the downtrend's words.
  EXPECT_FALSE(none.isUp());
  // The number of segments stays within limits: an empty row still gets 2, while 9 rising highs
  // and 7 rising lows give 12 although they add up to 16.
  EXPECT_EQ(runSegments(none), 2);
  EXPECT_EQ(runSummary(none).substr(0, 2), "LH");
  EXPECT_EQ(runSegments(StrongRow{
                {json{{"trend", "strongUptrend"}, {"risingHighs", 9}, {"risingLows", 7}}}}),
            12);
  EXPECT_EQ(proximityLabel("nearHH"), "Near HH");
  // Unknown codes still get some text: the label repeats the code, the tag falls back to a general
  // word and the sort label to the default sort.
  EXPECT_EQ(proximityLabel("odd"), "odd");
  EXPECT_EQ(proximityTag("odd"), "swing");
  EXPECT_EQ(strongSortLabel("zzz"), "Change %");
  EXPECT_EQ(deskCountLabel(1, true), "1 stock in a strong uptrend");
  EXPECT_EQ(confirmedLabel(0), "0 stocks confirmed");
}

// The flag says whether a proximity filter is on, which adds one column; the number is the width
// to fill.
TEST(StrongTrendModelsTest, DesktopColumnsDropInTheirOrder) {
  using strong_trend::DeskColumn;
  using strong_trend::deskColumnsFor;
  EXPECT_EQ(deskColumnsFor(false, 2000).size(), 12u);
  const auto with = deskColumnsFor(true, 2000);
  // Has to hold before index 6 is read.
  ASSERT_EQ(with.size(), 13u);
  EXPECT_EQ(with[6], DeskColumn::proximity);  // after the lows
  // Narrow: only the columns that never drop.
  EXPECT_EQ(deskColumnsFor(true, 300),
            (std::vector<DeskColumn>{DeskColumn::stock, DeskColumn::ltp, DeskColumn::proximity}));
  // "Sector" goes first, then the spacer.
  const auto most = deskColumnsFor(false, 26 + 190 + 92 * 2 + 108 + 56 * 2 + 94 * 2 + 92 * 2 + 16);
  // The widths add up to 1008, and at that width the trailing spacer is still kept.
  EXPECT_EQ(most.back(), DeskColumn::gap);
}

// Covers the continuation records in turn: query, counts, swing codes and their words, the meaning
// sentence, the fall-back test and the short labels.
TEST(TrendContinuationModelsTest, QueryCodesWordsAndFallBack) {
  using namespace trend_continuation;
  const auto q = TrendQuery::fromDiscovery(
      TrendDiscovery::fromJson(json::parse(R"({"defaults": {"minSwingPct": 12, "sort": ""}})")));
  EXPECT_EQ(q.minSwingPct, 12);
  EXPECT_EQ(q.sort, "change");
  // Not in the reply's defaults, so the query's own value stays.
  EXPECT_EQ(q.minConsecutive, 2);
  EXPECT_EQ(TrendQuery{}.toQueryParameters(), (class_scan::QueryParameters{{"minSwingPct", "8"},
                                                                           {"minConsecutive", "2"},
                                                                           {"lookbackDays", "365"},
                                                                           {"sort", "change"},
                                                                           {"direction", "desc"},
                                                                           {"limit", "50"},
                                                                           {"offset", "0"}}));
  const auto counts = TrendScanResult::fromJson(
      json::parse(R"({"counts": {"uptrend": "12", "downtrend": 3.7, "sideways": "x"}})"));
  // Same lenient reading as in the strong-trend result: text is parsed, 3.7 is cut to 3, and what
  // is no number gives 0.
  EXPECT_EQ(counts.countFor("uptrend"), 12);
  EXPECT_EQ(counts.countFor("downtrend"), 3);
  EXPECT_EQ(counts.countFor("sideways"), 0);

  const json full{{"trend", "uptrend"}, {"highSeq", "HH"}, {"lowSeq", "HL"}, {"highOld", 100},
                  {"highNew", 110},     {"lowOld", 90},    {"lowNew", 95}};
  const TrendRow row{{full}};
  // Needs both highs and both lows. Below, removing one old low is enough to make it false.
  EXPECT_TRUE(row.hasSwings());
  EXPECT_EQ(row.sequenceTag(), "HH + HL");
  EXPECT_EQ(row.peakWord(), "Higher peak");
  EXPECT_EQ(row.dipWord(), "higher dip");
  json partial = full;
  partial.erase("lowOld");
  EXPECT_FALSE(TrendRow{{partial}}.hasSwings());
  // The tag depends only on the two sequence codes, so a missing price does not change it.
  EXPECT_EQ(TrendRow{{partial}}.sequenceTag(), "HH + HL");
  const TrendRow equal{{json{{"highSeq", "EH"}, {"lowSeq", "LL"}}}};
  EXPECT_EQ(equal.peakWord(), "Same peak");
  EXPECT_EQ(equal.dipWord(), "lower dip");
  EXPECT_EQ(seqLabel(equal.highSeq()), "Equal high");
  // A code made only of spaces counts as no code: no word, an empty tag and a dash for the label.
  const TrendRow blank{{json{{"highSeq", "  "}}}};
  EXPECT_FALSE(blank.peakWord().has_value());
  EXPECT_EQ(blank.sequenceTag(), "");
  EXPECT_EQ(seqLabel(blank.highSeq()), "—");
  // The highs rise from 1 to 2 while the lows fall from 1 to 0.5, so the two codes point in
  // opposite directions. The expected text joins the trend's general sentence with one built from
  // those codes.
  const TrendRow sideways{{json{{"trend", "sideways"},
                                {"highSeq", "HH"},
                                {"lowSeq", "LL"},
                                {"highOld", 1},
                                {"highNew", 2},
                                {"lowOld", 1},
                                {"lowNew", 0.5}}}};
  EXPECT_EQ(meaningText(sideways),
            "No clear staircase up or down — price is range-bound with no real direction yet. Its "
            "latest peak was a higher high and its latest valley a lower low.");

  struct Case {
    const char* reply;
    bool fellBack;
  };
  // Only the calendar day counts. 6 March for a request of 7 March is a fall-back, 09:00 against
  // 15:00 on the same day is not, and with either date missing there is nothing to compare, so the
  // answer is false.
  const Case cases[] = {
      {R"({"date": "2025-03-06", "requestedDate": "2025-03-07"})", true},
      {R"({"date": "2025-03-07T09:00:00", "requestedDate": "2025-03-07T15:00:00"})", false},
      {R"({"date": "2025-03-06"})", false},
      {R"({"requestedDate": "2025-03-07"})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrendScanResult::fromJson(json::parse(c.reply)).didFallBack(), c.fellBack) << c.reply;
  }
  EXPECT_EQ(deskTitle("uptrend", 73), "73 stocks rising");
  EXPECT_EQ(deskTitle("sideways", 1), "1 stock moving sideways");
  EXPECT_EQ(windowShort(200), "200d");
}

TEST(TrendContinuationModelsTest, SparklineAndColumns) {
  using namespace trend_continuation;
  // All four prices are equal, so the price range is zero and cannot be used to scale. The points
  // then sit at half the height, 44 / 2 = 22.
  const TrendRow flat{{json{{"highSeq", "EH"},
                            {"lowSeq", "EL"},
                            {"highOld", 5},
                            {"highNew", 5},
                            {"lowOld", 5},
                            {"lowNew", 5}}}};
  const auto pts = sparkPoints(flat, 60, 44);
  ASSERT_EQ(pts.size(), 4u);
  for (const auto& p : pts) EXPECT_DOUBLE_EQ(p.y, 22);
  // The last of the four points reaches the right edge of the box.
  EXPECT_DOUBLE_EQ(pts[3].x, 60);
  // The placeholder's five points also tell it apart from a real row, which gives four.
  EXPECT_EQ(sparkPoints(TrendRow{}, 60, 44).size(), 5u);  // the placeholder zigzag
  // 796 is the narrowest width that holds all eight columns; one pixel less already drops one.
  EXPECT_EQ(deskColumnsFor(796).size(), 8u);
  EXPECT_EQ(deskColumnsFor(795).size(), 7u);
  EXPECT_EQ(
      deskColumnsFor(700),
      (std::vector<DeskColumn>{DeskColumn::stock, DeskColumn::shape, DeskColumn::ltp,
                               DeskColumn::change, DeskColumn::peakMove, DeskColumn::valleyMove}));
  // Columns drop by priority and not from the right: the price stands before the peak move in the
  // table yet goes first, while the columns that remain keep their order.
  EXPECT_EQ(deskColumnsFor(371),
            (std::vector<DeskColumn>{DeskColumn::stock, DeskColumn::peakMove}));
}

}  // namespace
}  // namespace veltaro
