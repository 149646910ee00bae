// The sample backend's fundamentals, peers and movers: every key the app reads is sent, figures
// agree with the live price, ranges and sectors narrow, companies without a filing are counted
// apart, and bad parameters are refused with the codes the app knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Checks the fundamentals, peers and movers routes of a sample backend by requesting them over
// HTTP and testing how the returned figures relate to one another. The backend starts once for the
// suite, with the market closed, and at sends each path to it through get. Most checks recompute
// or cross-check instead of naming fixed prices: ratios against price, order against the previous
// row, counts against list sizes. When no response arrives, the status stays 0 and the body null.
struct Reply {
  int status = 0;
  json body;
};

Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

class SampleBackendFundamentals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend_ = new test::SampleBackend({"--market", "closed"}); }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  // Dereferences the shared pointer, so it may be called only between suite set-up and tear-down.
  static Reply at(const std::string& path) { return get(*backend_, path); }
  static test::SampleBackend* backend_;
};

test::SampleBackend* SampleBackendFundamentals::backend_ = nullptr;

TEST_F(SampleBackendFundamentals, TheListOffersEveryMetricAndSector) {
  const Reply list = at("/api/fundamental/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["metrics"].size(), 8u);
  EXPECT_EQ(list.body["rangeParams"].size(), 8u);
  // Compares the whole object, so an extra key would fail as well. The position in the array
  // matters, but the order of keys inside the object doesn't.
  EXPECT_EQ(list.body["rangeParams"][5],
            (json{{"metric", "netProfitAnnual"}, {"min", "npMin"}, {"max", "npMax"}}));
  EXPECT_EQ(list.body["defaults"]["sort"], "mcap");
  EXPECT_EQ(list.body["bounds"]["limit"]["max"], 500);
  EXPECT_EQ(list.body["sectors"].size(), 13u);
}

TEST_F(SampleBackendFundamentals, AScanRanksAgreesWithThePriceAndCountsTheUnfiled) {
  // 500 is the highest limit accepted, and the size check below needs it: the row count equals the
  // total only when every match fits on one page.
  const Reply all = at("/api/fundamental/scan?sort=pe&direction=asc&limit=500");
  ASSERT_EQ(all.status, 200);
  const json& rows = all.body["results"];
  const int total = all.body["meta"]["total"];
  const int hidden = all.body["meta"]["hiddenNoFiling"];
  EXPECT_EQ(static_cast<int>(rows.size()), total);
  EXPECT_GT(total, 150);
  EXPECT_GT(hidden, 0);
  EXPECT_LT(hidden, 40);
  // Starts below zero so that the first row passes; after that each P/E must be at least the one
  // before, and ties are allowed.
  double last = -1;
  for (const json& r : rows) {
    for (const char* key : {"symbol", "companyName", "sector", "epsFiscalYear", "epsQuarter",
                            "netProfitFiscalYear", "netProfitQuarter"}) {
      EXPECT_TRUE(r[key].is_string()) << key;
    }
    const double ltp = r["ltp"], eps = r["eps"], pe = r["pe"], pb = r["pb"], bvps = r["bvps"];
    // The tolerance grows with the ratio: a P/E of 20 may be off by 0.4. A negative ratio would
    // make the tolerance negative and fail.
    EXPECT_NEAR(pe, ltp / eps, 0.02 * pe) << r["symbol"];
    EXPECT_NEAR(pb, ltp / bvps, 0.02 * pb) << r["symbol"];
    // Here the tolerance is absolute: a price of 300 with 1,000,000 shares must give a value
    // within 1 of 300,000,000.
    EXPECT_NEAR(r["mcap"].get<double>(), ltp * r["listedShares"].get<double>(), 1);
    EXPECT_GE(pe, last);
    last = pe;
    EXPECT_NE(r["epsFiscalYear"].get<std::string>().find('/'), std::string::npos);
    EXPECT_EQ(r["epsQuarter"].get<std::string>().front(), 'Q');
  }

  // A filter on a figure the unfiled lack leaves them out of the count too.
  const Reply ranged = at("/api/fundamental/scan?sector=banking&peMin=5&peMax=30&pbMax=2.50");
  ASSERT_EQ(ranged.status, 200);
  EXPECT_EQ(ranged.body["meta"]["hiddenNoFiling"], 0);
  EXPECT_GT(ranged.body["results"].size(), 0u);
  for (const json& r : ranged.body["results"]) {
    // The query uses a short sector key, "banking", while rows carry the full name.
    EXPECT_EQ(r["sector"], "Commercial Banks");
    // Both ends of a range are inclusive, so a P/E of exactly 5 or 30 belongs in the result.
    EXPECT_GE(r["pe"].get<double>(), 5);
    EXPECT_LE(r["pe"].get<double>(), 30);
    EXPECT_LE(r["pb"].get<double>(), 2.5);
  }

  const Reply paged = at("/api/fundamental/scan?limit=5&offset=3");
  EXPECT_EQ(paged.body["results"].size(), 5u);
  EXPECT_EQ(paged.body["params"]["offset"], 3);
}

TEST_F(SampleBackendFundamentals, BadParametersAreRefusedWithTheirCodes) {
  // The limit cases sit just outside the accepted range, 0 and 501; the two requests after the
  // loop take its ends, 1 and 500. Text that isn't a number and a minimum above the maximum share
  // one code.
  struct Case {
    const char* query;
    const char* code;
  } cases[] = {
      {"sector=nowhere", "invalid_sector"},   {"sort=ltp", "invalid_sort"},
      {"direction=up", "invalid_direction"},  {"limit=0", "invalid_limit"},
      {"limit=501", "invalid_limit"},         {"peMin=abc", "invalid_range"},
      {"peMin=20&peMax=10", "invalid_range"},
  };
  for (const Case& c : cases) {
    const Reply r = at(std::string("/api/fundamental/scan?") + c.query);
    EXPECT_EQ(r.status, 400) << c.query;
    EXPECT_EQ(r.body["message"], c.code) << c.query;
  }
  EXPECT_EQ(at("/api/fundamental/scan?limit=500").status, 200);
  EXPECT_EQ(at("/api/fundamental/scan?limit=1").body["results"].size(), 1u);
}

TEST_F(SampleBackendFundamentals, OneSymbolAndItsPeersFromTheSameSubIndex) {
  const Reply one = at("/api/fundamental/symbol/PAMC");
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.body["symbol"], "PAMC");
  EXPECT_EQ(at("/api/fundamental/symbol/NOPE").status, 404);

  const Reply peers = at("/api/comparable/PAMC?limit=10");
  ASSERT_EQ(peers.status, 200);
  EXPECT_EQ(peers.body["sector"], "Commercial Banks");
  EXPECT_EQ(peers.body["target"]["symbol"], "PAMC");
  ASSERT_EQ(peers.body["peers"].size(), 10u);
  // Starts above 100 so that the first peer passes; each later similarity may equal the previous
  // one but not exceed it.
  double last = 101;
  for (const json& p : peers.body["peers"]) {
    EXPECT_EQ(p["sector"], "Commercial Banks");
    EXPECT_NE(p["symbol"], "PAMC");
    const double sim = p["similarity"];
    EXPECT_LE(sim, last);
    EXPECT_GE(sim, 0);
    last = sim;
    EXPECT_EQ(p["metrics"].size(), 6u);
    int compared = 0;
    for (const json& m : p["metrics"]) {
      const std::string d = m["direction"];
      EXPECT_TRUE(d == "higher" || d == "lower" || d == "equal" || d == "na") << d;
      // Metrics marked "na" are left out of the tally: six metrics with two of them "na" must
      // report metricsCompared as 4.
      if (d != "na") ++compared;
      // Reading a double throws on null, so closeness must be a number even where the direction is
      // "na".
      EXPECT_LE(m["closeness"].get<double>(), 1.0);
    }
    EXPECT_EQ(p["metricsCompared"], compared);
  }
  const Reply unknown = at("/api/comparable/NOPE?limit=10");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["message"], "symbol_not_found_or_no_data");
}

TEST_F(SampleBackendFundamentals, MoversRankBothSidesWithPatternsAndARead) {
  const Reply r = at("/api/movers?count=10");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["count"], 10);
  EXPECT_FALSE(r.body["asOfDate"].get<std::string>().empty());
  for (const char* sideKey : {"gainers", "losers"}) {
    const json& side = r.body[sideKey];
    ASSERT_EQ(side["movers"].size(), 10u) << sideKey;
    std::set<std::string> symbols;
    int rank = 0;
    for (const json& m : side["movers"]) {
      // The increment comes first, so ranks must run 1 to 10 in array order without gaps or ties.
      EXPECT_EQ(m["rank"], ++rank);
      symbols.insert(m["symbol"].get<std::string>());
      const double change = m["changePct"];
      // An unchanged price counts on the losers' side: a change of 0 passes there and fails among
      // the gainers.
      EXPECT_TRUE(std::string(sideKey) == "gainers" ? change > 0 : change <= 0);
      EXPECT_TRUE(m["listingAgeDays"].is_number_integer());
    }
    ASSERT_GE(side["patterns"].size(), 1u);
    for (const json& p : side["patterns"]) {
      EXPECT_EQ(p["total"], 10);
      // A pattern matched by 3 of the 10 movers must list exactly three symbols, and the loop
      // below requires each to be a mover on this same side.
      EXPECT_EQ(p["matched"].get<size_t>(), p["symbols"].size());
      EXPECT_GT(p["matched"].get<int>(), 0);
      for (const json& s : p["symbols"]) EXPECT_TRUE(symbols.count(s.get<std::string>()));
    }
    EXPECT_FALSE(side["read"].get<std::string>().empty());
  }
  EXPECT_EQ(at("/api/movers?count=0").body["message"], "invalid_count");
}

}  // namespace
}  // namespace veltaro
