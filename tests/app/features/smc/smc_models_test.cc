// The smart-money records: which bucket a row falls in, how replies and options are read, and
// the query parameters each concept sends.
#include "app/features/smc/models/smc_models.h"

#include <gtest/gtest.h>

#include "app/features/smc/models/smc_query.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

// For a concept with two sides, the side with the smaller absolute distancePct gives the bucket. A
// buy pool at 4 loses to a sell pool at -2, because 2 is less than 4. On equal distances, such as
// -1.5 and 1.5, the buy or demand side wins. A NaN loses to a real number but still counts when
// its side stands alone. With NaN on both sides of a gap the answer is bearish, the side above.
TEST(SmcModels, BucketOfEveryConcept) {
  struct Case {
    const char* name;
    // The trailing underscore is needed because concept is a keyword since C++20.
    SmcConcept concept_;
    json row;
    const char* bucket;
  } cases[] = {
      {"pool nearer below",
       SmcConcept::liquidity,
       {{"nearestBuy", {{"distancePct", -1.5}}}, {"nearestSell", {{"distancePct", 1.5}}}},
       "buy"},
      {"only a sell pool", SmcConcept::liquidity, {{"nearestSell", {{"distancePct", 3}}}}, "sell"},
      {"no pools", SmcConcept::liquidity, json::object(), ""},
      {"sell nearer",
       SmcConcept::liquidity,
       {{"nearestBuy", {{"distancePct", "4"}}}, {"nearestSell", {{"distancePct", -2}}}},
       "sell"},
      {"NaN beside a number",
       SmcConcept::liquidity,
       {{"nearestBuy", {{"distancePct", "NaN"}}}, {"nearestSell", {{"distancePct", 9}}}},
       "sell"},
      {"NaN alone", SmcConcept::liquidity, {{"nearestBuy", {{"distancePct", "NaN"}}}}, "buy"},
      {"zones tie",
       SmcConcept::zones,
       {{"nearestDemand", {{"distancePct", 2.0}}}, {"nearestSupply", {{"distancePct", -2.0}}}},
       "demand"},
      {"block from the list's type",
       SmcConcept::orderBlocks,
       {{"orderBlocks", json::array({7, {{"type", "bearish"}}})}},
       "bearish"},
      {"block with an empty list",
       SmcConcept::orderBlocks,
       {{"orderBlocks", json::array()}},
       "bullish"},
      {"block kind before type",
       SmcConcept::orderBlocks,
       {{"orderBlocks", {{{"kind", "bearish"}, {"type", "bullish"}}}}},
       "bearish"},
      {"gap NaN on both",
       SmcConcept::fvg,
       {{"nearestUnfilledBelow", {{"distancePct", "nan"}}},
        {"nearestUnfilledAbove", {{"distancePct", "nan"}}}},
       "bearish"},
      {"gap above nearer",
       SmcConcept::fvg,
       {{"nearestUnfilledBelow", {{"distancePct", -3}}},
        {"nearestUnfilledAbove", {{"distancePct", 1}}}},
       "bearish"},
      {"trap without latest", SmcConcept::falseBreakout, {{"symbol", "A"}}, ""},
      {"sweep latest kind", SmcConcept::sweep, {{"latest", {{"kind", " bearish "}}}}, "bearish"},
  };
  // The case name is streamed into the failure, since the buckets alone would not tell which row
  // broke. EXPECT rather than ASSERT lets the remaining cases run.
  for (const Case& c : cases) {
    EXPECT_EQ(smcInferBucket(c.concept_, c.row), c.bucket) << c.name;
  }
}

// A scan reply carries its rows either in one results array or in lists keyed by event. Structure
// is read from the lists, false breakout from the results.
TEST(SmcModels, ScanReplyOfBothShapes) {
  const SmcResponse r = SmcResponse::fromJson(
      SmcConcept::falseBreakout,
      {{"counts", {{"bullish", "12"}, {"bearish", 3.0}, {"x", "x"}, {"y", nullptr}}},
       {"results", json::array({{{"symbol", " NABIL "}}, "junk", {{"price", "812.5"}}})}});
  // Four counts are sent and two survive. The text "12" and the number 3.0 both become integers,
  // while the text "x" and the null are dropped.
  ASSERT_EQ(r.counts.size(), 2u);
  EXPECT_EQ(r.count("bullish"), 12);
  EXPECT_EQ(r.count("bearish"), 3);
  // A dropped count reads as absent, not as zero, so a caller can tell an unknown count from an
  // empty bucket.
  EXPECT_FALSE(r.count("x"));
  ASSERT_EQ(r.rows.size(), 2u);  // the text element is skipped
  EXPECT_EQ(r.rows[0].symbol(), "NABIL");
  // A false-breakout row without a latest entry has no bucket, yet the row itself is kept.
  EXPECT_EQ(r.rows[0].bucket, "");
  EXPECT_EQ(r.rows[0].ltp(), 0.0);
  EXPECT_EQ(r.rows[1].ltp(), 812.5);

  // CHoCH holds a single object here instead of an array, and results is filled as well, to show
  // that neither adds rows to a structure reply.
  const SmcResponse s = SmcResponse::fromJson(
      SmcConcept::structure,
      {{"lists",
        {{"BOS", json::array({{{"symbol", "A"}, {"event", "BOS"}}, {{"symbol", "B"}}})},
         {"CHoCH", {{"symbol", "C"}}}}},
       {"results", json::array({{{"symbol", "D"}}})}});
  ASSERT_EQ(s.rows.size(), 2u);  // an entry that is an object gives no rows; results unused
  EXPECT_EQ(s.rows[0].bucket, "BOS");
  // Row B sits in the BOS list but has no event of its own, so its bucket is empty. The bucket
  // comes from the row, not from the name of the list.
  EXPECT_EQ(s.rows[1].bucket, "");
  EXPECT_TRUE(s.counts.empty());
  EXPECT_TRUE(SmcResponse::fromJson(SmcConcept::zones, json::object()).rows.empty());
}

// nlohmann::json keeps object keys sorted, so the decoded body has already lost the order of the
// reply. The raw text goes in as a third argument to bring that order back, both for the counts
// and for the lists.
TEST(SmcModels, ScanReplyKeepsTheOrderItWasSentIn) {
  const std::string text = R"({"counts": {"sell": 2, "buy": 5, "rare": 1},
      "lists": {"rangeBreak": [{"symbol": "R", "event": "rangeBreak"}],
                "CHoCH": [{"symbol": "C", "event": "CHoCH"}],
                "BOS": [{"symbol": "B", "event": "BOS"}]}})";
  const json body = json::parse(text);
  const SmcResponse r = SmcResponse::fromJson(SmcConcept::structure, body, text);
  using Counts = std::vector<std::pair<std::string, std::int64_t>>;
  // Sorted keys would give buy, rare, sell. Only the raw text can yield sell first.
  EXPECT_EQ(r.counts, (Counts{{"sell", 2}, {"buy", 5}, {"rare", 1}}));
  std::vector<std::string> symbols;
  for (const SmcRow& row : r.rows) symbols.push_back(row.symbol());
  // Rows follow the order of the lists in the text, so R from rangeBreak leads. In the decoded
  // object uppercase sorts before lowercase and BOS before CHoCH, which would put B first.
  EXPECT_EQ(symbols, (std::vector<std::string>{"R", "C", "B"}));
  // Without the text, the decoded object's order stands.
  EXPECT_EQ(SmcResponse::fromJson(SmcConcept::structure, body).rows[0].symbol(), "B");
}

TEST(SmcModels, RowPriceFallsBackOnlyWhenLtpIsMissing) {
  // Only the raw JSON is set. The kind and bucket stay at their defaults, as the prices are read
  // from raw alone.
  const auto of = [](json raw) {
    SmcRow r;
    r.raw = std::move(raw);
    return r;
  };
  EXPECT_EQ(of({{"ltp", nullptr}, {"price", 5}}).ltp(), 5.0);
  // A price that is present but unreadable gives 0.0 and does not fall back to price. Only a null
  // or absent ltp does that.
  EXPECT_EQ(of({{"ltp", "abc"}, {"price", 5}}).ltp(), 0.0);
  EXPECT_EQ(of({{"changePct", "-1.25"}}).changePct(), -1.25);
}

// A sector needs a slug. The one with a blank slug is dropped although it has a display name, and
// the text element is skipped, so two of four remain. A blank display name is replaced by the
// slug.
TEST(SmcModels, OptionsReply) {
  const SmcDiscovery d = SmcDiscovery::fromJson(
      {{"sectors", json::array({{{"slug", ""}, {"displayName", "Nothing"}},
                                {{"slug", "hydro"}, {"displayName", ""}},
                                {{"slug", "banks"}, {"displayName", "Commercial Banks"}},
                                "x"})},
       {"biases", json::array({"bullish", " ", nullptr})}});
  ASSERT_EQ(d.sectors.size(), 2u);
  EXPECT_EQ(d.sectors[0].displayName, "hydro");
  EXPECT_EQ(d.sectors[1].displayName, "Commercial Banks");
  // Blank and null entries are left out. A biases value that is no array, as in the next check,
  // gives an empty list instead of a failure.
  EXPECT_EQ(d.biases(), std::vector<std::string>{"bullish"});
  EXPECT_TRUE(SmcDiscovery::fromJson({{"biases", "bullish"}}).biases().empty());
}

TEST(SmcModels, SortLabels) {
  EXPECT_EQ(SmcConceptX::sortLabel(SmcConcept::sweep, "pierce"), "Deepest pierce");
  // A sort value without a label for the concept comes back unchanged.
  EXPECT_EQ(SmcConceptX::sortLabel(SmcConcept::structure, "nearestDistance"), "nearestDistance");
  EXPECT_EQ(SmcConceptX::sortLabel(SmcConcept::structure, ""), "");
  // The first option offered must be the concept's default sort. This also requires each concept
  // to have at least one option, as front() on an empty list is undefined.
  for (SmcConcept c : kSmcConcepts) {
    EXPECT_EQ(SmcConceptX::sortOptions(c).front().value, SmcConceptX::defaultSort(c));
  }
}

// Without defaults from the server the concept's own default sort is used, with ascending order, a
// limit of 50 and no lookback.
TEST(SmcQuery, SeededFromTheOptions) {
  const SmcQuery empty = SmcQuery::fromDiscovery(SmcConcept::sweep, SmcDiscovery{});
  EXPECT_EQ(empty.sort, "barsAgo");
  EXPECT_EQ(empty.direction, "asc");
  EXPECT_EQ(empty.limit, 50);
  EXPECT_FALSE(empty.lookbackDays);
  const auto with = [](json defaults) {
    return SmcQuery::fromDiscovery(SmcConcept::zones,
                                   SmcDiscovery::fromJson({{"defaults", defaults}}));
  };
  EXPECT_EQ(with({{"limit", "25"}}).limit, 25);
  // A limit that is not a number falls back to 50, whereas the text "25" above is accepted.
  EXPECT_EQ(with({{"limit", "many"}}).limit, 50);
  const SmcQuery q = with({{"sort", "width"}, {"direction", "desc"}, {"lookbackDays", 120}});
  EXPECT_EQ(q.sort, "width");
  EXPECT_EQ(q.direction, "desc");
  EXPECT_EQ(q.lookbackDays, 120);
}

TEST(SmcQuery, ParametersPerConcept) {
  using Params = std::vector<std::pair<std::string, std::string>>;
  // Every optional filter is set, so each case below shows which of them its concept leaves out.
  // The bias is sent for structure but not for liquidity or fvg.
  SmcQuery full{.sector = "hydro", .bucket = "x", .bias = "bullish", .sort = "s"};
  full.freshOnly = true;
  full.lookbackDays = 90;
  struct Case {
    SmcConcept concept_;
    SmcQuery query;
    // A list of pairs is compared, not a map, so the order of the parameters is checked too.
    Params params;
  } cases[] = {
      {SmcConcept::orderBlocks,
       {.sort = "nearestDistance"},
       {{"sort", "nearestDistance"}, {"direction", "asc"}, {"limit", "50"}, {"offset", "0"}}},
      {SmcConcept::structure,
       full,
       {{"sector", "hydro"},
        {"event", "x"},
        {"bias", "bullish"},
        {"sort", "s"},
        {"direction", "asc"},
        {"lookbackDays", "90"},
        {"limit", "50"},
        {"offset", "0"}}},
      {SmcConcept::liquidity,
       full,
       {{"sector", "hydro"},
        {"side", "x"},
        {"sort", "s"},
        {"direction", "asc"},
        {"lookbackDays", "90"},
        {"limit", "50"},
        {"offset", "0"}}},
      {SmcConcept::fvg,
       full,
       {{"sector", "hydro"},
        {"kind", "x"},
        {"sort", "s"},
        {"direction", "asc"},
        {"lookbackDays", "90"},
        {"unfilledOnly", "true"},
        {"limit", "50"},
        {"offset", "0"}}},
      {SmcConcept::zones,
       {.bucket = "demand", .freshOnly = true},
       {{"type", "demand"},
        {"direction", "asc"},
        {"freshOnly", "true"},
        {"limit", "50"},
        {"offset", "0"}}},
      {SmcConcept::zones, {}, {{"direction", "asc"}, {"limit", "50"}, {"offset", "0"}}},
  };
  // The bucket travels under a different key per concept: event, side, kind or type. The freshOnly
  // flag becomes unfilledOnly for fvg, keeps its name for zones and is not sent for structure or
  // liquidity. An empty sort is left out, while direction, limit and offset are present in each
  // case.
  for (const Case& c : cases) {
    EXPECT_EQ(c.query.toQueryParameters(c.concept_), c.params) << SmcConceptX::name(c.concept_);
  }
}

}  // namespace
}  // namespace veltaro
