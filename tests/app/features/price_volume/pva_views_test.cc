// What the price-volume screens work out: verdicts, sort labels and the effective sort, result
// titles and notes, price and change texts, the volume-strength choice and the bars' geometry.
#include "app/features/price_volume/models/pva_views.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using json = nlohmann::json;

TEST(PvaViewsTest, BucketWords) {
  // The last case is a bucket the screens don't know: it gets the muted tone, its own key as the
  // verdict and a title that claims no movement.
  struct Case {
    const char* bucket;
    PvaTone tone;
    const char* verdict;
    const char* title;
  } cases[] = {
      {"bullishConfirmed", PvaTone::gain, "Strong move up", "340 stocks rose on heavy volume"},
      {"bullishWeak", PvaTone::gain, "Up, but not many buyers", "340 stocks rose on light volume"},
      {"bearishConfirmed", PvaTone::loss, "Strong move down", "340 stocks fell on heavy volume"},
      {"bearishWeak", PvaTone::loss, "Down, but not many sellers",
       "340 stocks fell on light volume"},
      {"neutral", PvaTone::muted, "No clear direction", "340 stocks barely moved"},
      {"other", PvaTone::muted, "other", "340 stocks match"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pvaBucketTone(c.bucket), c.tone) << c.bucket;
    EXPECT_EQ(pvaVerdictTitle(c.bucket), c.verdict) << c.bucket;
    EXPECT_EQ(pvaDeskTitle(c.bucket, 340), c.title) << c.bucket;
  }
  EXPECT_EQ(pvaDeskTitle("bullishWeak", 1), "1 stock rose on light volume");
  // The note appears when the list is cut short, 50 rows out of 340; with all rows shown there is
  // none.
  EXPECT_EQ(pvaFirstOfNote(50, 340), "First 50 of 340");
  EXPECT_EQ(pvaFirstOfNote(1, 1), std::nullopt);
}

TEST(PvaViewsTest, SortChoicesFollowTheDiscovery) {
  PvaState s;
  // Before any discovery has arrived, the default sort is the one choice.
  EXPECT_EQ(pvaSortOptions(s), (std::vector<std::string>{"volumeRatio"}));
  EXPECT_EQ(pvaSortLabel("volumeRatio"), "Most volume");
  EXPECT_EQ(pvaSortLabel("changePct"), "Biggest move");
  EXPECT_EQ(pvaSortLabel("volume"), "Highest volume");
  EXPECT_EQ(pvaSortLabel("ltp"), "Price");
  EXPECT_EQ(pvaSortLabel("turnover"), "turnover");
  s.discovery = PvaDiscovery::fromJson({{"sortKeys", {"changePct", "volume"}}});
  // The discovery does not rewrite the query. Its volumeRatio is not among the offered keys, so
  // the effective sort falls to the first offered one, changePct, while the query keeps its value.
  EXPECT_EQ(s.query.sort, "volumeRatio");
  EXPECT_EQ(pvaEffectiveSort(s), "changePct");
  // An empty list of keys behaves like no discovery, so the query's own sort holds. json::array()
  // is spelled out because empty braces would not make a JSON array.
  s.discovery = PvaDiscovery::fromJson({{"sortKeys", json::array()}});
  EXPECT_EQ(pvaEffectiveSort(s), "volumeRatio");
  EXPECT_EQ(pvaSortOptions(s), (std::vector<std::string>{"volumeRatio"}));
}

TEST(PvaViewsTest, TextsAndChoices) {
  EXPECT_EQ(pvaPriceText(12.5), "Rs 12.5");
  EXPECT_EQ(pvaPriceText(40), "Rs 40");
  // Up to three decimals, rounded and without trailing zeros, so .5678 becomes .568; thousands are
  // grouped by three.
  EXPECT_EQ(pvaPriceText(1234.5678), "Rs 1,234.568");
  EXPECT_EQ(pvaPriceText(1234567), "Rs 1,234,567");
  EXPECT_EQ(pvaChangeText(0.5), "+0.50%");
  EXPECT_EQ(pvaChangeText(-2), "-2.00%");
  // Zero takes the plus sign, so a change text has a sign in each of these cases.
  EXPECT_EQ(pvaChangeText(0), "+0.00%");
  EXPECT_EQ(pvaStrengthText(1.5), "1.5\u00d7 avg");
  EXPECT_EQ(pvaStrengthText(2.0), "2\u00d7 avg");
  EXPECT_EQ(pvaStrengthText(1.8), "1.8\u00d7 avg");
  // The label above keeps 1.8 as it is, but the choice snaps to a step. 1.5 sits at index 1 and
  // 1.8 goes on to index 2, so it is not rounded down. Values beyond either end take the end step:
  // 0 gives index 0 and 9 gives index 3.
  struct Near {
    double v;
    int index;
  } near[] = {{1.8, 2}, {2.5, 2}, {1.2, 0}, {9, 3}, {0, 0}, {1.5, 1}};
  for (const Near& n : near) EXPECT_EQ(pvaNearestMultiplierIndex(n.v), n.index) << n.v;
  EXPECT_EQ(pvaPaceLabel(0.42), "42% of the day");
}

TEST(PvaViewsTest, DeskColumnsDropByPriority) {
  const std::vector<std::string> all = {"Stock", "LTP",     "Change",      "Vs usual",
                                        "Vol",   "Avg vol", "Vol vs prev", "Turnover"};
  EXPECT_EQ(pvaFittedColumns(true, 884), all);
  // Turnover goes first, either for lack of width (800) or because the first argument is false,
  // whatever the width.
  std::vector<std::string> noTurnover(all.begin(), all.end() - 1);
  EXPECT_EQ(pvaFittedColumns(true, 800), noTurnover);
  EXPECT_EQ(pvaFittedColumns(false, 884), noTurnover);
  // At 700 "Vol vs prev" goes as well. Columns do not simply fall off the right end: at 100 "Vs
  // usual" outlasts LTP and Change, which stand before it, and with Stock it stays however narrow
  // the table is.
  noTurnover.pop_back();
  EXPECT_EQ(pvaFittedColumns(true, 700), noTurnover);
  EXPECT_EQ(pvaFittedColumns(true, 100), (std::vector<std::string>{"Stock", "Vs usual"}));
}

TEST(PvaViewsTest, BarsAndProjection) {
  // A ratio of 3 fills half of the 120 width; 9 is held at the full width instead of running past
  // it.
  EXPECT_DOUBLE_EQ(pvaRatioFill(3, 120), 60);
  EXPECT_DOUBLE_EQ(pvaRatioFill(9, 120), 120);
  EXPECT_DOUBLE_EQ(pvaRatioFill(0, 120), 0);
  // Both volumes are divided by the larger one, 200 / 800 = 0.25. Two zeros give empty bars, not 0
  // / 0.
  EXPECT_EQ(pvaVolumeFractions(800, 200), (std::pair<double, double>{1, 0.25}));
  EXPECT_EQ(pvaVolumeFractions(0, 0), (std::pair<double, double>{0, 0}));

  // Projection needs an answer that is live and a session pace clearly short of the full day: 0.42
  // qualifies, 0.999 already counts as complete, and without an answer there is nothing to
  // project.
  PvaState s;
  EXPECT_FALSE(pvaProjected(s));
  s.response = PvaResponse::fromJson({{"live", true}, {"sessionPace", 0.42}});
  EXPECT_TRUE(pvaProjected(s));
  s.response = PvaResponse::fromJson({{"live", true}, {"sessionPace", 0.999}});
  EXPECT_FALSE(pvaProjected(s));
  s.response = PvaResponse::fromJson({{"live", false}, {"sessionPace", 0.42}});
  EXPECT_FALSE(pvaProjected(s));
}

}  // namespace
}  // namespace veltaro
