// The signals record's lenient readers and the derived flags and counts of its reads.
#include <gtest/gtest.h>

#include "app/core/models/json_values.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Each row runs one value through all three readers, because their answers differ: "3.0" is a
// number but no whole number, while "0x1F" is whole (31) but no number. Fractions are cut toward
// zero, so -3.9 gives -3, and text is trimmed.
TEST(LenientJsonTest, ReadersFollowTheirTable) {
  struct Case {
    json value;
    std::optional<std::int64_t> whole;
    std::optional<double> number;
    std::string text;
  } cases[] = {
      {json(3.9), 3, 3.9, "3.9"},
      {json(-3.9), -3, -3.9, "-3.9"},
      {json("0x1F"), 31, std::nullopt, "0x1F"},
      {json("3.0"), std::nullopt, 3.0, "3.0"},
      {json(" 70 "), 70, 70.0, "70"},
      {json("+12"), 12, 12.0, "+12"},
      {json("1,234"), std::nullopt, std::nullopt, "1,234"},
      {json("1e3"), std::nullopt, 1000.0, "1e3"},
      {json(true), std::nullopt, std::nullopt, "true"},
      {json(nullptr), std::nullopt, std::nullopt, ""},
      {json(""), std::nullopt, std::nullopt, ""},
      {json(12), 12, 12.0, "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asInt(&c.value), c.whole) << c.value.dump();
    EXPECT_EQ(asDouble(&c.value), c.number) << c.value.dump();
    EXPECT_EQ(asString(&c.value), c.text) << c.value.dump();
  }
  // A null pointer and a value of another type both give an empty object, so callers can look up
  // keys without checking first.
  EXPECT_EQ(asMap(nullptr), json::object());
  EXPECT_EQ(asMap(&cases[0].value), json::object());
  EXPECT_EQ(capitalizeFirst("mid"), "Mid");
  EXPECT_EQ(capitalizeFirst(""), "");
}

TEST(StockSignalsTest, EmptyReplyHasNothingToShow) {
  const StockSignals s = StockSignals::fromJson(json::object());
  EXPECT_EQ(s.symbol, "");
  EXPECT_EQ(s.ltp, 0);
  // The four Dow lists exist even when the reply has none, each without rows.
  EXPECT_EQ(s.dow.size(), 4u);
  EXPECT_EQ(s.dowSignalCount(), 0);
  EXPECT_FALSE(s.hasAnything());
  // These sections do not make the record worth showing, even when they are present.
  for (const char* only : {"channel", "trend", "strongTrend", "consolidation", "live",
                           "capitalization", "lastCandle", "series"}) {
    EXPECT_FALSE(StockSignals::fromJson(json{{only, json::object()}}).hasAnything()) << only;
  }
  // For these sections presence alone decides: an empty object is enough to count.
  for (const char* counts : {"pva", "sr", "pivot", "fibonacci", "volume", "technicalSummary", "rsi",
                             "macd", "bollinger", "ema", "seasonality", "candlePredict"}) {
    EXPECT_TRUE(StockSignals::fromJson(json{{counts, json::object()}}).hasAnything()) << counts;
  }
  EXPECT_TRUE(StockSignals::fromJson(json{{"candlestick", {json::object()}}}).hasAnything());
  // A section that is not an object gives no read.
  EXPECT_FALSE(StockSignals::fromJson(json{{"sr", json::array()}}).sr.has_value());
}

// One reply mixes good values with wrong types, stray spaces and gaps. A bad value must fall back
// on its own without spoiling its neighbours or making the parse fail.
TEST(StockSignalsTest, SectionsReadLeniently) {
  const StockSignals s = StockSignals::fromJson(json::parse(R"({
    "ltp": " 512.5 ", "changePct": "1,2",
    "dow": {"level": "x", "swing": [{"kind": "brokeSwingHigh"}, 3, {}]},
    "sr": {"ladder": [{"touches": 3.9}, {"touches": "3"}, {"touches": "3.0"}]},
    "consolidation": {"consolidating": "true"},
    "strongTrend": {"trend": " strongDown "},
    "pivot": {"levels": [1, 2]},
    "channel": {},
    "technicalSummary": {"score": 62.9, "signals": [
      {"lean": "bullish", "weight": 1.5}, {"lean": "bullish", "weight": 2},
      {"lean": "bearish"}, {"lean": "neutral", "weight": 4}, {"lean": "Bullish", "weight": 9}],
      "components": {"momentum": "bullish", "volume": null, "score": 3},
      "weekPosition": []},
    "series": {"rsi": [1, 2, null, 3, 4, 5], "macd": {"histogram": [1, "2", 3, 4, 5, 6]},
               "bollinger": {"close": [1, 2, 3, 4, 5], "upper": [1, 2, 3, 4]}},
    "capitalization": {"listedShares": 100, "floatedShares": 100, "tier": "Mid"},
    "candlePredict": {"headlineProbPct": 58, "ciHalfWidthPct": 8}
  })"));
  EXPECT_DOUBLE_EQ(s.ltp, 512.5);
  // "1,2" is not readable as a number, so the change falls back to 0.
  EXPECT_EQ(s.changePct, 0);
  // The level entry is text where a list belongs, so it gives no rows. In the swing list the bare
  // 3 is dropped but the empty object stays, which makes two rows and a total count of two.
  EXPECT_TRUE(s.dowRows(DowKind::level).empty());
  EXPECT_EQ(s.dowRows(DowKind::swing).size(), 2u);
  EXPECT_EQ(s.dowSignalCount(), 2);
  const auto levels = s.sr->levels();
  ASSERT_EQ(levels.size(), 3u);
  // 3.9 is cut to 3 and "3" is read as 3, but "3.0" is not a whole number as text and leaves 0.
  EXPECT_EQ(levels[0].touches(), 3);
  EXPECT_EQ(levels[1].touches(), 3);
  EXPECT_EQ(levels[2].touches(), 0);
  // The text "true" does not stand in for the boolean.
  EXPECT_FALSE(s.consolidation->consolidating());
  // The word is trimmed before it is compared, so " strongDown " is strong and not up.
  EXPECT_TRUE(s.strongTrend->isStrong());
  EXPECT_FALSE(s.strongTrend->isUp());
  EXPECT_FALSE(s.pivot->level("pp").has_value());
  EXPECT_FALSE(s.channel->isRising());

  const TechnicalSummary& t = *s.technicalSummary;
  EXPECT_EQ(t.score(), 62);
  // Leans are compared with their case, so the "Bullish" row with weight 9 adds neither to the
  // count nor to the weight: 1.5 + 2 = 3.5. The bearish row has no weight and still counts as one.
  EXPECT_EQ(t.bullCount(), 2);
  EXPECT_EQ(t.bearCount(), 1);
  EXPECT_DOUBLE_EQ(t.bullWeight(), 3.5);
  EXPECT_DOUBLE_EQ(t.bearWeight(), 0);
  // Components that are not text, here a null and a number, are left out.
  ASSERT_EQ(t.components().size(), 1u);
  EXPECT_EQ(t.components()[0].first, "momentum");
  EXPECT_FALSE(t.weekPosition().has_value());
  // 50 is the score when none can be read. "62.5" as text is not whole and also gives 50, though
  // the number 62.9 above is cut to 62.
  EXPECT_EQ(TechnicalSummary{json::object()}.score(), 50);
  EXPECT_EQ((TechnicalSummary{json{{"score", "62.5"}}}.score()), 50);
  EXPECT_EQ((TechnicalSummary{json{{"score", "70"}}}.score()), 70);

  EXPECT_TRUE(s.series->hasRsi());  // the null drops out and five numbers remain
  EXPECT_EQ(s.series->rsi().size(), 5u);
  // Length is judged after the null is dropped: four numbers are left, one short of the five
  // needed.
  EXPECT_FALSE((IndicatorSeries{json{{"rsi", {1, 2, 3, 4, nullptr}}}}.hasRsi()));
  // The text "2" is dropped from the histogram, not converted, so six entries leave five.
  EXPECT_EQ(s.series->macdHistogram().size(), 5u);
  EXPECT_TRUE(s.series->hasMacd());
  EXPECT_FALSE(s.series->hasBollinger());

  EXPECT_EQ(s.capitalization->floatPct(), 100.0);
  EXPECT_EQ(s.capitalization->tierLabel(), "Mid sized company");
  // 58 - 8 = 50, and an interval that just touches 50 still counts as a coin flip.
  EXPECT_TRUE(s.candlePredict->ciCrossesCoinFlip());
}

TEST(StockSignalsTest, DerivedReadsHoldAtTheirEdges) {
  // Float percent: both share counts positive and the float at most 100 %.
  EXPECT_FALSE((Capitalization{json{{"listedShares", 0}, {"floatedShares", 5}}}.floatPct()));
  // 11 floated of 10 listed would be 110 %, so no percentage is given.
  EXPECT_FALSE((Capitalization{json{{"listedShares", 10}, {"floatedShares", 11}}}.floatPct()));
  EXPECT_EQ((Capitalization{json{{"tier", "giant"}}}.tierLabel()), "giant");
  // Coin flip: the interval's lower end must clear 50.
  EXPECT_FALSE(
      (CandlePredict{json{{"headlineProbPct", 58}, {"ciHalfWidthPct", 7.9}}}.ciCrossesCoinFlip()));
  // Without a half width the read counts as a coin flip, although 58 by itself lies above 50.
  EXPECT_TRUE((CandlePredict{json{{"headlineProbPct", 58}}}.ciCrossesCoinFlip()));
  // Divergence words.
  EXPECT_FALSE((RsiRead{json{{"divergence", "NoNe"}}}.hasDivergence()));
  EXPECT_TRUE((RsiRead{json{{"divergence", "bullish"}}}.hasDivergence()));
  // Setup phrase and pattern labels.
  EXPECT_EQ((CandleSetup{json{{"emaSide", "above"}, {"emaPeriod", "20"}}}.phrase()),
            "above EMA 20");
  // Underscores become spaces, each word gets a capital, and the period 20.7 is cut to 20.
  EXPECT_EQ((CandleSetup{
                json{{"pattern", "bullish_engulfing"}, {"emaSide", "below"}, {"emaPeriod", 20.7}}}
                 .phrase()),
            "Bullish Engulfing, below EMA 20");
  // A blank label gives way to the pattern name. Only first letters are raised, so DOJI keeps its
  // capitals.
  EXPECT_EQ((CandlestickHit{json{{"label", " "}, {"pattern", "DOJI_star"}}}.patternLabel()),
            "DOJI Star");
  // A month of 13, other separators or a day without digits leave the date as it was sent.
  struct Day {
    const char* date;
    const char* shortDate;
  } days[] = {{"2025-03-07", "7 Mar"},
              {"2025-13-07", "2025-13-07"},
              {"2025/03/07", "2025/03/07"},
              {"2025-03-xx", "2025-03-xx"}};
  for (const Day& d : days) {
    EXPECT_EQ((CandlestickHit{json{{"date", d.date}}}.shortDate()), d.shortDate);
  }
  EXPECT_EQ((LastCandle{json{{"patterns", {"doji", 3, "hammer"}}}}.patterns().size()), 2u);
  // Times are shown at UTC+05:45: 07:20Z becomes 13:05, and 18:45Z passes midnight to 00:30. A
  // time that already carries this offset keeps its clock reading.
  struct Fetch {
    const char* at;
    const char* label;
  } fetches[] = {{"2025-03-07T07:20:00Z", "1:05 pm"},
                 {"2025-03-06T18:45:00Z", "12:30 am"},
                 {"2025-03-07T12:30:00+05:45", "12:30 pm"},
                 {"soon", ""},
                 {"", ""}};
  for (const Fetch& f : fetches) {
    const LiveRead live{json{{"fetchedAt", f.at}}};
    EXPECT_EQ(live.fetchedAtLabel(), f.label) << f.at;
    // A time that cannot be read must give both an empty label and no local time.
    EXPECT_EQ(live.fetchedAtLocal().has_value(), *f.label != 0) << f.at;
  }
}

TEST(SeasonMonthTest, HeadlineAndPlainText) {
  const SeasonalMonth flagged{json{{"medianDivergence", true}, {"medianPct", 1.2}, {"avgPct", 5}}};
  EXPECT_EQ(flagged.headlinePct(), 1.2);
  EXPECT_TRUE(flagged.headlineIsMedian());
  // The flag must be a real boolean; as text it leaves the average, 5, as the headline.
  const SeasonalMonth plain{json{{"medianDivergence", "true"}, {"medianPct", 1.2}, {"avgPct", 5}}};
  EXPECT_EQ(plain.headlinePct(), 5.0);
  EXPECT_FALSE(plain.headlineIsMedian());
  EXPECT_EQ(plain.reliability(), SeasonalReliability::insufficient);
  // A spaced dash becomes a comma, an unspaced one a hyphen, and two commas with blanks between
  // them become one.
  EXPECT_EQ(plainSeasonText("Up \u2014 then down \u2013 again,  , twice\u2013three"),
            "Up, then down, again, twice-three");
  // One pass, left to right: a match's second comma is not the first of another.
  EXPECT_EQ(plainSeasonText("a, , , b"), "a, , b");
  EXPECT_EQ(plainSeasonText("a,,,,b"), "a,,b");
  // A missing value shows as dashes, while zero is a real value and carries no sign.
  EXPECT_EQ(pctSigned(std::nullopt), "--");
  EXPECT_EQ(pctSigned(2.4), "+2.4%");
  EXPECT_EQ(pctSigned(0), "0.0%");
}

}  // namespace
}  // namespace veltaro
