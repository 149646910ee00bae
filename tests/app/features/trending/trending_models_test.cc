// The trending list's records, query, choice lists, presets and number texts: lenient readers,
// the wire form of a query, ranges, phrases, drivers, heat bands and the short Nepali units.
#include "app/features/trending/models/trending_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/features/trending/models/trending_format.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and a number in a text is read
// the same way. Null, a boolean and a text with no number give no value rather than 0 or 1.
TEST(TrendingModelsTest, ReadersAreLenient) {
  struct Case {
    json value;
    std::optional<std::int64_t> asInt;
  } ints[] = {{"3", 3},
              {2.5, 3},
              {"2.5", 3},
              {"abc", std::nullopt},
              {nullptr, std::nullopt},
              {-2.5, -3},
              {true, std::nullopt}};
  for (const Case& c : ints) {
    EXPECT_EQ(trending_json::toInt(&c.value), c.asInt) << c.value.dump();
  }
  // The two "abc" fields end differently: changePct has no empty state and falls to 0, while pe is
  // optional and stays unset. An eps of 0 is a real figure and must not be taken for a missing
  // one.
  const json stock = {{"symbol", " nabil "},
                      {"rank", "3"},
                      {"ltp", "12.5"},
                      {"changePct", "abc"},
                      {"pe", "abc"},
                      {"eps", 0},
                      {"components", {{"turnover", 10}, {"volume", 40}, {"transactions", 40}}}};
  const TrendingStock s = TrendingStock::fromJson(stock);
  EXPECT_EQ(s.symbol, "NABIL");
  EXPECT_EQ(s.rank, 3);
  EXPECT_DOUBLE_EQ(s.ltp, 12.5);
  EXPECT_DOUBLE_EQ(s.changePct, 0);
  EXPECT_FALSE(s.pe.has_value());
  EXPECT_EQ(s.eps, 0.0);
  // Volume and transactions tie at 40 and the earlier driver wins. An empty object has equal
  // components too, so it gives turnover, the first in the order.
  EXPECT_EQ(mainDriver(s.components), TrendingDriver::volume);
  EXPECT_EQ(mainDriver(TrendingStock::fromJson(json::object()).components),
            TrendingDriver::turnover);
  EXPECT_EQ(mainDriver({40, 40, 10, 10}), TrendingDriver::turnover);
  // Every comparison with NaN is false, so a NaN taken as the running maximum would never be
  // replaced. The 2 after it must still win.
  EXPECT_EQ(mainDriver({0, NAN, 2, 0}), TrendingDriver::transactions);

  // Of the four entries, one has no symbol, one a blank symbol and one is no object. Each is
  // dropped alone, without costing the list its good entry.
  const TrendingResponse r = TrendingResponse::fromJson(
      {{"stocks",
        json::array({json{{"rank", 1}}, json{{"symbol", "  "}}, 5, json{{"symbol", "hdl"}}})}});
  ASSERT_EQ(r.stocks.size(), 1u);
  EXPECT_EQ(r.stocks[0].symbol, "HDL");
  EXPECT_EQ(r.windowDays, 10);
  EXPECT_TRUE(TrendingResponse::fromJson({{"stocks", "x"}}).stocks.empty());

  // Blank keys are dropped, but the number 5 is kept as the text "5".
  const TrendingDiscovery d =
      TrendingDiscovery::fromJson({{"filterKeys", json::array({"pe", "", "  ", 5})}});
  EXPECT_EQ(d.filterKeys, (std::vector<std::string>{"pe", "5"}));
  EXPECT_EQ(d.defaults, TrendingDefaults{});
  // A partly filled defaults object keeps the built-in value for each key it lacks, here 50
  // trades.
  EXPECT_EQ(TrendingDefaults::fromJson({{"limit", 10}}).minTxns, 50);
}

TEST(TrendingModelsTest, QueryWireFormAndRanges) {
  TrendingQuery q;
  q.minTurnover = 2.5;
  // withRange returns a changed copy, so the result has to be assigned back. An end given as
  // nullopt writes no key, which is why only peMax and marketCapMin appear below.
  q = q.withRange("pe", std::nullopt, 25.0).withRange("marketCap", 30000000000.0, std::nullopt);
  q = q.withRange("eps", 0.01, std::nullopt);
  // The turnover is rounded to a whole number, 2.5 to "3", while a filter keeps its decimals, as
  // 0.01 does. 30000000000 is too large for 32 bits and must be written in full, without an
  // exponent.
  EXPECT_EQ(q.toQueryParameters(),
            (std::vector<std::pair<std::string, std::string>>{{"windowDays", "10"},
                                                              {"minTurnover", "3"},
                                                              {"minTxns", "50"},
                                                              {"limit", "30"},
                                                              {"peMax", "25"},
                                                              {"marketCapMin", "30000000000"},
                                                              {"epsMin", "0.01"}}));
  TrendingQuery r;
  r.filters = {{"peMin", 5}, {"peMax", 20}, {"epsMin", 0.01}};
  // Clearing both ends removes both pe keys and leaves the other filter alone.
  EXPECT_EQ(r.withRange("pe", std::nullopt, std::nullopt).filters,
            (TrendingFilters{{"epsMin", 0.01}}));
  // An existing key keeps its place; a new one goes at the end, Min before Max.
  EXPECT_EQ(
      r.withRange("pe", 6.0, 21.0).withRange("pb", 1.0, 2.0).filters,
      (TrendingFilters{{"peMin", 6}, {"peMax", 21}, {"epsMin", 0.01}, {"pbMin", 1}, {"pbMax", 2}}));
}

TEST(TrendingModelsTest, PhrasesHeatAndSorts) {
  EXPECT_EQ(periodPhraseFor(1), "the latest session");
  EXPECT_EQ(periodPhraseFor(60), "the last 3 months");
  EXPECT_EQ(periodPhraseFor(10), "the last 2 weeks");
  EXPECT_EQ(periodPhraseFor(2), "the last 2 trading days");
  EXPECT_EQ(periodPhraseFor(7), "the last 7 trading days");
  EXPECT_FALSE(periodFromDays(7).has_value());
  // Each band includes its lower bound: 60 is on fire and 59.99 only hot, 25 is warm and 24.99
  // active. NaN reaches no bound and lands in the lowest band.
  struct {
    double score;
    TrendingHeat heat;
  } heats[] = {{60, TrendingHeat::onFire},    {59.99, TrendingHeat::hot},
               {40, TrendingHeat::hot},       {25, TrendingHeat::warm},
               {24.99, TrendingHeat::active}, {NAN, TrendingHeat::active}};
  for (const auto& h : heats) EXPECT_EQ(heatForScore(h.score), h.heat) << h.score;
  EXPECT_EQ(sortLabel(TrendingSort::change), "Today's move");
}

// matching returns a pointer that is null when no preset fits, so the key may be read only where a
// match is certain.
TEST(TrendingModelsTest, PresetsMatchByKeysAndValues) {
  EXPECT_EQ(TrendingPreset::matching({})->key, "all");
  EXPECT_EQ(TrendingPreset::matching({{"epsMin", 0.01}})->key, "profitable");
  EXPECT_EQ(TrendingPreset::matching({{"peMax", 25.0}, {"epsMin", 0.01}})->key, "fairPe");
  // A preset needs its whole filter set: peMax alone is half of fairPe and matches nothing, and
  // the extra pbMax further down spoils profitable in the same way.
  EXPECT_EQ(TrendingPreset::matching({{"peMax", 25}}), nullptr);
  EXPECT_EQ(TrendingPreset::matching({{"epsMin", 0.02}}), nullptr);
  EXPECT_EQ(TrendingPreset::matching({{"epsMin", 0.01}, {"pbMax", 3}}), nullptr);
  EXPECT_EQ(shortSector("Hydro Power"), "Hydro");
  EXPECT_EQ(shortSector("Mutual Fund"), "Mutual Fund");
  EXPECT_EQ(shortSector(""), "");
}

TEST(TrendingModelsTest, FormatTexts) {
  // The unit is chosen before rounding: 99990 is 99.99K and becomes "Rs 100K", not "Rs 1L", and
  // 9999000 becomes "100L". K is a thousand, L 100,000, Cr 10,000,000 and Ar 1,000,000,000. Only
  // compactRs goes up to Ar here; compact shows the same 1,000,000,000 as "100Cr". The price texts
  // keep at least one decimal, while oneDp and twoDp drop trailing zeros, so 3.04 becomes 3.0 and
  // then "3".
  struct {
    std::string text, want;
  } cases[] = {
      {TrendingFormat::compact(999), "999"},
      {TrendingFormat::compact(1500), "1.5K"},
      {TrendingFormat::compact(250000), "2.5L"},
      {TrendingFormat::compact(-2500), "-2.5K"},
      {TrendingFormat::compact(1000000000), "100Cr"},
      {TrendingFormat::compact(1000), "1K"},
      {TrendingFormat::compact(100000), "1L"},
      {TrendingFormat::compact(9999000), "100L"},
      {TrendingFormat::compactRs(999.6), "Rs 1,000"},
      {TrendingFormat::compactRs(1000000), "Rs 10L"},
      {TrendingFormat::compactRs(10000000), "Rs 1Cr"},
      {TrendingFormat::compactRs(12340000), "Rs 1.23Cr"},
      {TrendingFormat::compactRs(15000000), "Rs 1.5Cr"},
      {TrendingFormat::compactRs(100000000), "Rs 10Cr"},
      {TrendingFormat::compactRs(5000000000), "Rs 5Ar"},
      {TrendingFormat::compactRs(30000000000), "Rs 30Ar"},
      {TrendingFormat::compactRs(1000000000), "Rs 1Ar"},
      {TrendingFormat::compactRs(99990), "Rs 100K"},
      {TrendingFormat::price(1000000), "1,000,000.0"},
      {TrendingFormat::price(100), "100.0"},
      {TrendingFormat::price(2.5), "2.5"},
      {TrendingFormat::price(0.456), "0.46"},
      {TrendingFormat::oneDp(3.04), "3"},
      {TrendingFormat::oneDp(12.96), "13"},
      {TrendingFormat::oneDp(2.46), "2.5"},
      {TrendingFormat::twoDp(1.5), "1.5"},
      {TrendingFormat::twoDp(2), "2"},
      {TrendingFormat::twoDp(1.234), "1.23"},
      {TrendingFormat::twoDp(10.1), "10.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.want);
}

}  // namespace
}  // namespace veltaro
