// The candlestick records: the lenient readers, the bias words, the pattern names, the reply
// shapes the parser finds hits in, and the today reply's session label.
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"

#include <gtest/gtest.h>

#include "app/core/models/json_values.h"

namespace veltaro::candlestick {
namespace {

using nlohmann::json;
using B = CandlestickBias;

// Joins the hits, in order, into one string of symbol:patternKey:bias parts with a space between
// them, so one comparison checks their number, order and these three fields together. No hits give
// an empty string. Dates and company names are not in it and need checks of their own.
std::string shape(const std::vector<CandlestickPatternHit>& hits) {
  std::string out;
  for (const auto& h : hits) {
    if (!out.empty()) out += " ";
    out += h.symbol + ":" + h.patternKey + ":" + biasWire(h.bias);
  }
  return out;
}

TEST(CandlestickReaders, LooseValues) {
  const json v = json::parse(
      R"({"pct": "2.5%", "comma": "1,234", "num": 3.9, "flag": true, "list": [1], "text": " 12 ",
          "neg": -2.7, "dec": "12.5"})");
  EXPECT_EQ(toDouble(member(v, "pct")), 2.5);
  // The same text reads differently by target type: "1,234" has no value as a double, yet toInt
  // drops the comma and gives 1234.
  EXPECT_EQ(toDouble(member(v, "comma")), std::nullopt);  // only "%" is removed
  EXPECT_EQ(toDouble(member(v, "flag")), std::nullopt);
  EXPECT_EQ(toDouble(member(v, "list")), std::nullopt);
  EXPECT_EQ(toInt(member(v, "comma")), 1234);
  // Fractions are cut toward zero, not rounded: 3.9 becomes 3 and -2.7 becomes -2. That holds for
  // JSON numbers only, since the text "12.5" below gives no integer.
  EXPECT_EQ(toInt(member(v, "num")), 3);
  EXPECT_EQ(toInt(member(v, "neg")), -2);
  EXPECT_EQ(toInt(member(v, "dec")), std::nullopt);
  EXPECT_EQ(toInt(member(v, "flag")), std::nullopt);
  EXPECT_EQ(optionalText(member(v, "text")), "12");
  // A value that is not a list reads as an empty list, so callers need no separate case for
  // absence.
  EXPECT_EQ(toTextList(&(v)), std::vector<std::string>{});
  // Null and blank entries are skipped, text is trimmed and the number 12 is kept as text, which
  // leaves two of the four entries.
  const json list = json::parse(R"([" a ", null, "", 12])");
  EXPECT_EQ(toTextList(&list), (std::vector<std::string>{"a", "12"}));
  // Both the em dash with spaces around it and the bare en dash end up as a comma and one space.
  EXPECT_EQ(stripEmDash("Long wick \u2014 buyers stepped in\u2013late"),
            "Long wick, buyers stepped in, late");

  struct Case {
    json value;
    std::optional<double> want;
  };
  // Confidence comes out on a scale of 100 whether it was sent as a fraction or a percentage: 0.82
  // and 82 both give 82. The boundary is 1, which counts as a whole fraction and gives 100, not 1
  // percent. Negative fractions are scaled too, and nothing is clamped here.
  const Case confidence[] = {{0.82, 82.0},
                             {82, 82.0},
                             {1, 100.0},
                             {0, 0.0},
                             {"75%", 75.0},
                             {-0.5, -50.0},
                             {"high", std::nullopt},
                             {nullptr, std::nullopt}};
  for (const auto& c : confidence) {
    EXPECT_EQ(normalizeConfidence(&c.value), c.want) << c.value.dump();
  }
}

TEST(CandlestickReaders, BiasWordsAndPatternKeys) {
  // Case and outer spaces do not matter in a bias word. Null, blank, a number and an unlisted word
  // all give unknown, which is a different answer from neutral: only the word "neutral" itself
  // gives that one here.
  const std::pair<json, B> words[] = {
      {nullptr, B::unknown},   {"", B::unknown},         {42, B::unknown},
      {" BULL ", B::bullish},  {"Positive", B::bullish}, {"negative", B::bearish},
      {"bear", B::bearish},    {"Mixed", B::indecision}, {"doji", B::indecision},
      {"neutral", B::neutral}, {"sideways", B::unknown}};
  for (const auto& [word, bias] : words) {
    EXPECT_EQ(biasFromWire(&word), bias) << word.dump();
  }
  // The word written for a bias must read back as the same bias; a new bias added to one direction
  // only would fail here.
  for (B b : allBiases()) EXPECT_EQ(biasFromWire(biasWire(b)), b);

  // Pattern keys, unlike bias words, are matched by exact case: "hammer" is bullish while "Hammer"
  // is unknown.
  const std::pair<const char*, B> keys[] = {{"hammer", B::bullish},
                                            {"Hammer", B::unknown},
                                            {"three_white_soldiers", B::bullish},
                                            {"dark_cloud", B::bearish},
                                            {"hanging_man", B::bearish},
                                            {"doji", B::indecision},
                                            {"spinning_top", B::unknown},
                                            {"", B::unknown}};
  for (const auto& [key, bias] : keys) EXPECT_EQ(biasForPatternKey(key), bias) << key;

  EXPECT_EQ(formatPatternName(""), "Pattern");
  // The "Pattern" fallback is for an empty key only. A key of nothing but underscores has no words
  // to join, so its name is empty.
  EXPECT_EQ(formatPatternName("___"), "");
  EXPECT_EQ(formatPatternName("__doji__"), "Doji");
  EXPECT_EQ(formatPatternName("three_white_soldiers"), "Three White Soldiers");
  // Only the first letter of a word is raised and the rest stays as sent, hence "ENgulf".
  EXPECT_EQ(formatPatternName("bullish_eNgulf"), "Bullish ENgulf");
}

TEST(CandlestickRecords, HitReadsItsKeysAndFallbacks) {
  auto hit = CandlestickPatternHit::fromJson(
      json::parse(R"({"pattern": "hammer", "symbol": " nabil ", "close": "1,234.5"})"));
  EXPECT_EQ(hit.symbol, "NABIL");
  EXPECT_EQ(hit.patternKey, "hammer");
  EXPECT_EQ(hit.patternName, "Hammer");
  // Reading a single hit does not derive a bias from its pattern, even for a known key such as
  // hammer. That step shows up in extractHits, where the same key gives bullish.
  EXPECT_EQ(hit.bias, B::unknown);
  // The comma makes the close unreadable as a double, so the field stays empty and the rest of the
  // hit is kept.
  EXPECT_FALSE(hit.close);

  const json givenDay = "2025-03-01";
  // These values stand in for whatever a hit leaves out. The symbol is in lower case to show that
  // a fallback is put into upper case as well.
  const HitFallbacks given{.patternKey = "doji",
                           .symbol = "given",
                           .bias = B::bearish,
                           .companyName = "Given Co",
                           .date = readPatternDate(&givenDay)};
  auto odd = CandlestickPatternHit::fromJson(
      json::parse(R"({"bias": "sideways", "changePct": "2.5%", "date": "soon",
                      "strength": 140, "factors": [" padded ", null, "", 12]})"),
      given);
  EXPECT_EQ(odd.bias, B::unknown);  // a present word wins over the given bias
  EXPECT_EQ(odd.symbol, "GIVEN");
  EXPECT_EQ(odd.patternKey, "doji");
  EXPECT_EQ(odd.companyName, "Given Co");
  EXPECT_EQ(odd.changePercent, 2.5);
  EXPECT_EQ(odd.date, given.date);  // an unreadable date keeps the given one
  // The fraction is the strength over 100 held between 0 and 1, so 140 gives 1.0 here, and further
  // down -5 gives 0.0 and 62.5 gives 0.625.
  EXPECT_EQ(odd.strengthFraction(), 1.0);
  EXPECT_EQ(odd.factors, (std::vector<std::string>{"padded", "12"}));
  // The JSON has no confidence, so the strength supplies it, and without the clamp: 140 stays 140.
  EXPECT_EQ(odd.confidence, 140.0);

  auto plain = CandlestickPatternHit::fromJson(
      json::parse(R"({"symbol": "a", "strength": -5, "companyName": null, "date": "2025-03-14"})"),
      given);
  // With no bias word at all the given bias is used, unlike the unreadable word above, which
  // blocks it.
  EXPECT_EQ(plain.bias, B::bearish);
  EXPECT_EQ(plain.strengthFraction(), 0.0);
  EXPECT_EQ(plain.companyName, "Given Co");  // null passes to the given company
  ASSERT_TRUE(plain.date);
  EXPECT_EQ(plain.date->day, std::chrono::sys_days{std::chrono::year{2025} / 3 / 14});
  EXPECT_EQ(
      CandlestickPatternHit::fromJson(json::parse(R"({"strength": 62.5})")).strengthFraction(),
      0.625);

  // A definition takes its bias from "signal" here, and an empty key yields the same "Pattern"
  // name as formatPatternName.
  auto def = CandlestickPatternDefinition::fromJson(json::parse(R"({"signal": "bull"})"));
  EXPECT_EQ(def.key, "");
  EXPECT_EQ(def.name, "Pattern");
  EXPECT_EQ(def.bias, B::bullish);
}

TEST(CandlestickRecords, ReplyShapes) {
  struct Case {
    const char* name;
    const char* body;
    // The key and bias a scan asked for, handed to extractHits as the last resort for hits that
    // carry none.
    std::optional<std::string> key;
    std::optional<B> bias;
    const char* want;
  };
  // Twins merge only when symbol, pattern and date all agree: in the second case four entries
  // leave three, one for each date and one undated. A hit's own bias word beats its group's, so B
  // under "bearish" with "bull" is bullish. A group's pattern key beats the given bias, so neutral
  // reaches only zany_thing, whose key implies nothing. Entries that are not objects, such as 4
  // and 7, are passed over.
  const Case cases[] = {
      {"bare array of twins",
       R"([{"symbol": "A", "pattern": "doji"}, {"symbol": "A", "pattern": "doji"}])",
       {},
       {},
       "A:doji:indecision"},
      {"same pair on two dates stays twice",
       R"([{"symbol": "A", "pattern": "doji", "date": "2025-03-01"},
           {"symbol": "A", "pattern": "doji", "date": "2025-03-02"},
           {"symbol": "A", "pattern": "doji"}, {"symbol": "A", "pattern": "doji"}])",
       {},
       {},
       "A:doji:indecision A:doji:indecision A:doji:indecision"},
      {"reply-level pattern implies the bias",
       R"({"pattern": "hammer", "stocks": [{"symbol": "A"}, {"symbol": "B"}]})",
       {},
       {},
       "A:hammer:bullish B:hammer:bullish"},
      {"groups by pattern",
       R"({"byPattern": {"hammer": [{"symbol": "A"}, {"symbol": "B"}],
                         "shooting_star": {"symbol": "C"}, "zany_thing": [{"symbol": "D"}],
                         "skip": 4}})",
       {},
       B::neutral,
       "A:hammer:bullish B:hammer:bullish C:shooting_star:bearish D:zany_thing:neutral"},
      {"groups by bias word",
       R"({"bullish": [{"symbol": "A"}], "bearish": [{"symbol": "B", "bias": "bull"}]})",
       "piercing",
       {},
       "A:piercing:bullish B:piercing:bullish"},
      {"stock with its own patterns",
       R"({"data": [{"symbol": "a", "companyName": "Alpha", "date": "2025-03-04",
                     "patterns": [{"key": "doji"}, {"key": "hammer", "companyName": "Own"},
                                  {"key": "dark_cloud"}, 7]}]})",
       {},
       {},
       "A:doji:indecision A:hammer:bullish A:dark_cloud:bearish"},
      {"group without a symbol carries its key down",
       R"({"items": [{"pattern": "doji", "matches": [{"symbol": "A"}, {"symbol": ""}]}]})",
       {},
       {},
       "A:doji:indecision"},
      {"hits without a symbol are dropped", R"({"signals": [{"pattern": "doji"}]})", {}, {}, ""},
      {"a scan's key and bias fill the gaps", R"([{"symbol": "A"}])", "tweezer_bottom", B::bearish,
       "A:tweezer_bottom:bearish"},
      {"text body", R"("nothing")", {}, {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape(extractHits(json::parse(c.body), c.key, c.bias)), c.want) << c.name;
  }
  // shape leaves out company, sector and date, so their passage from the stock down to its nested
  // patterns is checked here. A pattern's own company name wins over the stock's.
  auto stock = extractHits(json::parse(
      R"({"data": [{"symbol": "a", "companyName": "Alpha", "sector": "Hydro", "date": "2025-03-04",
                    "patterns": [{"key": "doji"}, {"key": "hammer", "companyName": "Own"}]}]})"));
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_EQ(stock[0].companyName, "Alpha");
  EXPECT_EQ(stock[0].sector, "Hydro");
  EXPECT_EQ(stock[1].companyName, "Own");
  ASSERT_TRUE(stock[1].date);
  EXPECT_EQ(stock[1].date->day, std::chrono::sys_days{std::chrono::year{2025} / 3 / 4});
}

TEST(CandlestickRecords, TodayReplyIsReadLeniently) {
  // A reply-level value of the wrong kind is read as absent; the hits still come through.
  auto r = CandlestickTodayResponse::fromJson(json::parse(
      R"({"live": true, "forming": "yes", "sessionProgress": "half", "symbol": {"x": 1},
          "sector": [1], "date": "2025-03-14", "fetchedAt": "2025-03-14T11:00:00+05:45",
          "stocks": [{"symbol": "A", "pattern": "doji"}]})"));
  EXPECT_TRUE(r.live);
  EXPECT_FALSE(r.forming);
  EXPECT_FALSE(r.sessionProgress);
  EXPECT_TRUE(r.fetchedAt);
  ASSERT_EQ(r.hits.size(), 1u);
  // The reply's sector is a list, so it reads as absent and is not handed down to the hit either.
  EXPECT_FALSE(r.hits[0].sector);
  EXPECT_TRUE(r.date);
  // A bare array has no reply-level keys, so these fields keep their empty defaults.
  auto other = CandlestickTodayResponse::fromJson(json::parse("[]"));
  EXPECT_FALSE(other.live || other.date || other.fetchedAt || other.sessionProgress);

  struct Case {
    bool live;
    bool forming;
    std::optional<double> progress;
    std::optional<std::string> label;
    bool notice;
  };
  // The label needs a live reply and a known progress: 0.456 is 45.6 percent and shows as 46%. At
  // 0.999 a session that is not forming gets neither label nor notice, but with forming set 0.9995
  // still rounds to 100%. Forming without a progress gives the notice alone.
  const Case cases[] = {
      {true, false, 0.456, "46% of the session", true},
      {true, false, 0.999, std::nullopt, false},
      {true, true, 0.9995, "100% of the session", true},
      {false, false, 0.42, std::nullopt, false},
      {true, true, std::nullopt, std::nullopt, true},
      {true, false, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    CandlestickTodayResponse t{.live = c.live, .sessionProgress = c.progress, .forming = c.forming};
    EXPECT_EQ(t.sessionProgressLabel(), c.label) << c.progress.value_or(-1);
    EXPECT_EQ(t.showsFormingNotice(), c.notice) << c.progress.value_or(-1);
  }
}

TEST(CandlestickRecords, CatalogueAndHistoryOrder) {
  // An entry without a key is dropped even if it has a name, as is the bare 3. "id" serves as the
  // key when "key" is absent, the name is then built from it, and the text "1" reads as a count.
  auto list = readPatternList(json::parse(
      R"({"patterns": [{"key": "doji", "name": "Doji"}, {"name": "No key"}, 3,
                       {"id": "hammer", "candles": "1"}]})"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].key, "hammer");
  EXPECT_EQ(list[1].name, "Hammer");
  EXPECT_EQ(list[1].candles, 1);
  // The catalogue does not look under "items", though extractHits does.
  EXPECT_TRUE(readPatternList(json::parse(R"({"items": [{"key": "doji"}]})")).empty());

  auto hits = extractHits(json::parse(
      R"([{"symbol": "A", "pattern": "x", "date": "2025-03-10"}, {"symbol": "A", "pattern": "y"},
          {"symbol": "A", "pattern": "z", "date": "2025-03-14"}])"));
  // Sorts in place: 14 March, then 10 March, then the undated hit. The made-up keys let shape tell
  // the three apart.
  sortNewestFirst(hits);
  EXPECT_EQ(shape(hits), "A:z:unknown A:x:unknown A:y:unknown");
}

}  // namespace
}  // namespace veltaro::candlestick
