// The level scanners' records: tolerant rows and replies, the query each kind starts from, and
// the parameters a scan sends.
#include "app/features/market_scanners/models/market_scanner_models.h"

#include <gtest/gtest.h>

#include "app/features/market_scanners/utils/level_labels.h"

namespace veltaro {
namespace {

using nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

// These readers turn loosely typed JSON into values without throwing. A value that cannot be read
// comes back as nullopt or as an empty list.
TEST(MarketScannerReadersTest, ReadsLooseValues) {
  const json v = json::parse(R"({"f": 12.9, "half": "12.5", "hex": "0x1F", "sp": " 42 ",
                                 "list": [" a ", "", 3, null], "nums": [1, "2.5", "x", null]})");
  // A JSON number is cut to its whole part, 12.9 to 12, but the text "12.5" on the next line is
  // refused, not cut.
  EXPECT_EQ(asInt(member(v, "f")), 12);
  EXPECT_EQ(asInt(member(v, "half")), std::nullopt);
  // Text with a 0x prefix is read as hexadecimal: 1F is 16 + 15 = 31.
  EXPECT_EQ(asInt(member(v, "hex")), 31);
  EXPECT_EQ(asInt(member(v, "sp")), 42);
  // Entries are trimmed, the number 3 becomes text, and the empty text and the null are dropped.
  EXPECT_EQ(asStringList(member(v, "list")), (std::vector<std::string>{"a", "3"}));
  EXPECT_EQ(asDoubleList(member(v, "nums")), (std::vector<double>{1, 2.5}));
  // A number where a list is expected gives an empty list.
  EXPECT_TRUE(asStringList(member(v, "f")).empty());

  // The two writers differ on whole numbers only: formatNumber gives "1" where queryNumber gives
  // "1.0". Fractions such as 0.618 read the same in both.
  struct Case {
    double value;
    const char* format;
    const char* query;
  } cases[] = {{1.0, "1", "1.0"},         {100.0, "100", "100.0"}, {0.5, "0.5", "0.5"},
               {0.618, "0.618", "0.618"}, {0.01, "0.01", "0.01"},  {2.5, "2.5", "2.5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.format);
    EXPECT_EQ(queryNumber(c.value), c.query);
  }

  using namespace std::chrono;
  // Month and day are padded to two digits, so 7 March gives "03-07".
  EXPECT_EQ(asApiDate(sys_days(2025y / March / 7)), "2025-03-07");
  EXPECT_EQ(asApiDate(sys_days(2024y / December / 25)), "2024-12-25");
  const json dates = json::parse(R"({"e": "", "z": "2025-03-07T06:00:00Z", "d": "2025-03-07",
                                     "bad": "soon"})");
  // An empty text, an unreadable one and a missing key all end in the same way, without a date.
  EXPECT_EQ(asDate(member(dates, "e")), std::nullopt);
  EXPECT_EQ(asDate(member(dates, "bad")), std::nullopt);
  EXPECT_EQ(asDate(member(dates, "missing")), std::nullopt);
  // The trailing Z marks UTC, so the result keeps the hour: 6h after the start of that day.
  EXPECT_EQ(asDate(member(dates, "z")), sys_days(2025y / March / 7) + 6h);
  // No zone: local midnight of that day.
  ASSERT_TRUE(asDate(member(dates, "d")));
  // Compared through localDay, because the instant of local midnight differs with the time zone of
  // the machine running the test.
  EXPECT_EQ(localDay(*asDate(member(dates, "d"))), sys_days(2025y / March / 7));
}

TEST(MarketScannerRecordsTest, RowsAndRepliesReadTolerantly) {
  const MarketScannerRow a(json::parse(R"({"symbol": " nabil ", "ltp": null, "price": 501.5,
      "nearestDistancePct": 1.2, "supportZone": {"low": 490, "high": "495"},
      "resistanceZone": {"low": 520}, "breakout": true, "near": "true"})"));
  EXPECT_EQ(a.symbol(), "nabil");
  // A null "ltp" counts as missing, so the price is used instead.
  EXPECT_EQ(a.ltp(), 501.5);
  // The row has no distancePct; nearestDistancePct is read in its place.
  EXPECT_EQ(a.distancePct(), 1.2);
  // Asserted because the lines below read through the optional.
  ASSERT_TRUE(a.supportZone());
  EXPECT_EQ(a.supportZone()->high, 495);
  // Low and high are enough to make a zone. Touches and distance then read as 0, and the last
  // touch stays empty.
  EXPECT_EQ(a.supportZone()->touches, 0);
  EXPECT_EQ(a.supportZone()->distancePct, 0);
  EXPECT_FALSE(a.supportZone()->lastTouch);
  // A zone with a low but no high is no zone at all.
  EXPECT_FALSE(a.resistanceZone());
  EXPECT_TRUE(a.flag("breakout"));
  // A flag needs a JSON true; the text "true" does not set it.
  EXPECT_FALSE(a.flag("near"));
  // A present but unreadable price gives 0 and does not fall back.
  const MarketScannerRow b(json::parse(R"({"ltp": "n/a", "price": 10})"));
  EXPECT_EQ(b.ltp(), 0);
  // With neither price present the result is 0, so a caller cannot tell "no price" from a price of
  // 0.
  EXPECT_EQ(MarketScannerRow(json::object()).ltp(), 0);

  const auto r = MarketScannerResponse::fromJson(json::parse(
      R"({"results": [{"symbol": "A"}, "junk", {"symbol": "B"}], "asOfDate": "2025-03-07",
          "levelCounts": [{"ratio": 0.618, "label": "61.8%", "count": "4"}], "live": "true"})"));
  // The text between the two objects is skipped, and the rows around it keep their order.
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_EQ(r.results[1].symbol(), "B");
  // Without a total in "meta", the total is the number of rows that were read.
  EXPECT_EQ(r.total(), 2);
  EXPECT_TRUE(r.date);
  // As with the row flags, the text "true" does not make a reply live.
  EXPECT_FALSE(r.live);
  ASSERT_EQ(r.levelCounts.size(), 1u);
  EXPECT_EQ(r.levelCounts[0].count, 4);
  const auto withTotal = MarketScannerResponse::fromJson(
      json::parse(R"({"results": {"a": 1}, "meta": {"total": 40}, "live": true})"));
  // An object where the list belongs gives no rows, yet the total of 40 from "meta" is still
  // reported. The total therefore cannot serve as a bound for indexing the results.
  EXPECT_TRUE(withTotal.results.empty());
  EXPECT_EQ(withTotal.total(), 40);
  EXPECT_TRUE(withTotal.live);

  const auto d = MarketScannerDiscovery::fromJson(json::parse(
      R"({"sectors": [{"slug": "banks", "displayName": "Commercial Banks"}, {"displayName": "X"},
                      {"slug": "hydro"}, 5],
          "levels": {"retracement": [0.382, "0.618"]}, "tolerances": [0.005, "x"]})"));
  // A sector needs a slug, so the one with only a display name is dropped together with the number
  // 5. The reverse is accepted: "hydro" has no display name and shows its slug.
  ASSERT_EQ(d.sectors().size(), 2u);
  EXPECT_EQ(d.sectors()[1].displayName, "hydro");
  EXPECT_EQ(d.fibonacciLevels("retracement"), (std::vector<double>{0.382, 0.618}));
  EXPECT_TRUE(d.fibonacciLevels("extension").empty());
  // Called without a key, doubleList reads "tolerances", and the unreadable "x" is left out.
  EXPECT_EQ(d.doubleList(), (std::vector<double>{0.005}));
}

TEST(MarketScannerQueryTest, StartsFromTheDiscoveryOfEachKind) {
  const MarketScannerDiscovery empty = MarketScannerDiscovery::fromJson(json::object());
  // An empty discovery reply must still give a query that can be sent, so each kind has built-in
  // starting values.
  const auto pivot = MarketScannerQuery::fromDiscovery(MarketScannerKind::pivot, empty);
  EXPECT_EQ(pivot.method, "STD");
  EXPECT_EQ(pivot.timeframe, "1W");
  EXPECT_EQ(pivot.proximity, 0.01);
  const auto cap = MarketScannerQuery::fromDiscovery(MarketScannerKind::capitalization, empty);
  // Capitalization is the kind that starts apart from the rest: sorted by market cap, largest
  // first, and limited to the "high" tier.
  EXPECT_EQ(cap.sort, "marketCap");
  EXPECT_EQ(cap.direction, "desc");
  EXPECT_EQ(cap.tiers, (std::vector<std::string>{"high"}));
  const auto fib = MarketScannerQuery::fromDiscovery(MarketScannerKind::fibonacci, empty);
  EXPECT_EQ(fib.swingSize, "all");
  EXPECT_EQ(fib.sort, "distance");
  const auto sr = MarketScannerQuery::fromDiscovery(MarketScannerKind::supportResistance, empty);
  // Support/resistance starts from the plain defaults of the struct, so a change to those defaults
  // changes this scan too.
  EXPECT_EQ(sr, MarketScannerQuery{});

  const auto offered = MarketScannerDiscovery::fromJson(json::parse(R"({
      "timeframes": ["1W", "1M"], "swingSizes": ["all", {"key": "min20"}],
      "defaults": {"timeframe": "1W", "method": " CAM ", "proximity": "0.02", "limit": 20.7,
                   "swingSize": "all", "mode": "", "minTouches": "3", "clusterWidth": 4,
                   "lookbackDays": "x"}})"));
  const auto p2 = MarketScannerQuery::fromDiscovery(MarketScannerKind::pivot, offered);
  // The reply's own default is 1W, but since 1M is among the offered timeframes the query starts
  // on 1M. With nothing offered, as above, it stays on 1W.
  EXPECT_EQ(p2.timeframe, "1M");
  EXPECT_EQ(p2.method, "CAM");
  // Defaults may arrive as text: "0.02" is read as a number, and " CAM " loses its spaces.
  EXPECT_EQ(p2.proximity, 0.02);
  // The limit is a whole number, so 20.7 is cut to 20.
  EXPECT_EQ(p2.limit, 20);
  const auto f2 = MarketScannerQuery::fromDiscovery(MarketScannerKind::fibonacci, offered);
  // The offered "min20" is preferred to the default "all", even though it comes as an object and
  // not as plain text.
  EXPECT_EQ(f2.swingSize, "min20");
  // A blank default does not clear the field; the built-in mode stays.
  EXPECT_EQ(f2.mode, "retracement");
  const auto s2 = MarketScannerQuery::fromDiscovery(MarketScannerKind::supportResistance, offered);
  EXPECT_EQ(s2.minTouches, 3);
  EXPECT_EQ(s2.clusterWidth, 4.0);
  // The default "x" cannot be read as a number, so the built-in 365 days remain.
  EXPECT_EQ(s2.lookbackDays, 365);
}

// Params is a vector of pairs, so these comparisons check the order of the parameters as well as
// their values.
TEST(MarketScannerQueryTest, SendsEachKindsParametersInOrder) {
  using namespace std::chrono;
  MarketScannerQuery q;
  // Optional fields that are not set, such as signal, level and sector, are left out instead of
  // being sent empty.
  EXPECT_EQ(q.toQueryParameters(MarketScannerKind::pivot), (Params{{"method", "STD"},
                                                                   {"timeframe", "1W"},
                                                                   {"proximity", "0.01"},
                                                                   {"limit", "50"},
                                                                   {"offset", "0"}}));
  q.isLive = true;
  q.signal = "near";
  q.pivotLevel = "s1";
  q.sector = "banks";
  // A live scan sends no timeframe. The field pivotLevel goes out under the name "level".
  EXPECT_EQ(q.toQueryParameters(MarketScannerKind::pivot), (Params{{"method", "STD"},
                                                                   {"signal", "near"},
                                                                   {"level", "s1"},
                                                                   {"proximity", "0.01"},
                                                                   {"sector", "banks"},
                                                                   {"limit", "50"},
                                                                   {"offset", "0"}}));

  q.tiers = {"high", "low"};
  // The signal and level set earlier are not sent for this kind. The sort is "distance" because
  // the query was built directly and not through fromDiscovery.
  EXPECT_EQ(q.toQueryParameters(MarketScannerKind::capitalization), (Params{{"sector", "banks"},
                                                                            {"tiers", "high,low"},
                                                                            {"sort", "distance"},
                                                                            {"direction", "asc"},
                                                                            {"limit", "50"},
                                                                            {"offset", "0"}}));

  q.levels = {0.618, 1.0};
  q.date = sys_days(2025y / March / 7);
  // The ratios are joined in the short form, so 1.0 is sent as "1", while the near band of the
  // next kind sends 1.0 as "1.0".
  EXPECT_EQ(q.toQueryParameters(MarketScannerKind::fibonacci), (Params{{"mode", "retracement"},
                                                                       {"levels", "0.618,1"},
                                                                       {"tolerance", "0.005"},
                                                                       {"swingSize", "all"},
                                                                       {"lookback", "3M"},
                                                                       {"date", "2025-03-07"},
                                                                       {"sector", "banks"},
                                                                       {"sort", "distance"},
                                                                       {"direction", "asc"},
                                                                       {"limit", "50"},
                                                                       {"offset", "0"}}));

  q.type = "support";
  // Clearing the optional sector removes its parameter from the list below, while the date set
  // earlier is still sent.
  q.sector.reset();
  EXPECT_EQ(q.toQueryParameters(MarketScannerKind::supportResistance),
            (Params{{"type", "support"},
                    {"proximity", "0.01"},
                    {"minTouches", "2"},
                    {"strength", "3"},
                    {"clusterWidth", "2.5"},
                    {"nearMinPct", "1.0"},
                    {"nearMaxPct", "2.0"},
                    {"lookbackDays", "365"},
                    {"date", "2025-03-07"},
                    {"sort", "distance"},
                    {"direction", "asc"},
                    {"limit", "50"},
                    {"offset", "0"}}));
}

TEST(LevelLabelsTest, KeysAndAmountsReadTheSameEverywhere) {
  // The results are computed while the table is built, so each line shows a call beside its text.
  // Amounts are divided by their unit: 25e9 / 1e9 gives 25.00 Arba, 1e7 is 1.00 Cr, and 99,999 is
  // still below one lakh and is written out. Rounding comes after the unit is chosen, so 4,999,999
  // reads 50.00 L. Zone ends are rounded to whole rupees, and when both give the same number, as
  // 99.6 and 100.4 do, it is shown once.
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {levelTitle(""), ""},
      {levelTitle("a__b"), "A B"},
      {levelTitle("near_support"), "Near Support"},
      {levelTitle("swingSize"), "SwingSize"},
      {tierLabel("high"), "Large"},
      {tierLabel("mega"), "Mega"},
      {tierTooltip("high"), "Market cap 2,500 Cr or more"},
      {tierTooltip("low"), "Market cap under 500 Cr"},
      {tierTooltip("mega"), ""},
      {periodLabel("2W"), "2W"},
      {periodLabel("1M"), "1 month"},
      {deskPeriodWord("1W"), "weekly"},
      {pivotMethodLabel("WDI"), "Woodie"},
      {fibModeLabel("breakout"), "Breakout"},
      {deskFibModeLabel("breakout"), "Pullback, then breakout"},
      {fibModeLabel("retracement"), "Pullback"},
      {pivotLevelLabel("s1"), "S1"},
      {fractionPct(0.005), "0.5%"},
      {fractionPct(0.01), "1%"},
      {fractionPct(0.02), "2%"},
      {zoneRange(SrZone{1199.6, 1250.2}),
       "1,200\u2013"
       "1,250"},
      {zoneRange(SrZone{99.6, 100.4}), "100"},
      {compactMoney(25e9), "Rs 25.00 Arba"},
      {compactMoney(4999999), "Rs 50.00 L"},
      {compactMoney(-150000), "Rs 1.50 L"},
      {compactMoney(99999), "Rs 99,999"},
      {compactMoney(1e7), "Rs 1.00 Cr"},
      {compactQty(1240), "1.2 K"},
      {compactQty(999), "999"},
      {compactQty(12e6), "1.20 Cr"},
      {rupeeText(1234.5), "Rs 1,234.5"},
      {rupeeText(0), "Rs 0"},
      {rupeeText(1234567.1234), "Rs 1,234,567.123"},
      {deskRupees(32e9), "Rs 3,200.00 Cr"},
      {percentText(5), "5.00%"},
  };
  // The left side is a std::string, so the texts are compared by content and not by pointer.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace veltaro
