// The sample backend's smart-money scans: every concept answers in the shape the app reads, with
// rows in every bucket and counts that add up; filters narrow, orders hold and bad parameters are
// refused with the codes the app knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// A status of 0 with a null body means that no HTTP reply came back at all, so a status check
// fails on it like on any wrong code.
struct Reply {
  int status = 0;
  json body;
};

// Opens a new client for each call, so no connection state carries over from one request to the
// next.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  // A reply that stalls for longer than 60 seconds counts as no reply and comes back as status 0.
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
  // throwing out of the test.
  return {res->status, json::parse(res->body, nullptr, false)};
}

// Flattens both reply shapes into one list: rows grouped by event under "lists", or a plain
// "results" array. A stock listed under two events yields two rows, which is what lets the row
// count match the sum of the bucket counts. The body must hold one of the two keys.
std::vector<json> rowsOf(const json& body) {
  std::vector<json> out;
  if (body.contains("lists")) {
    for (const auto& [event, list] : body["lists"].items()) {
      for (const json& r : list) out.push_back(r);
    }
  } else {
    for (const json& r : body["results"]) out.push_back(r);
  }
  return out;
}

TEST(SampleBackendSmc, EveryConceptFindsRowsInEveryBucket) {
  test::SampleBackend backend({"--market", "closed"});
  // bucketKey serves as the query parameter, while the bucket names serve both as its values and
  // as the keys of "counts". listKey names the array that each row must carry.
  struct Case {
    const char* path;
    const char* bucketKey;
    std::vector<std::string> buckets;
    const char* listKey;
  } cases[] = {
      {"structure", "event", {"BOS", "CHoCH", "rangeBreak"}, "swings"},
      {"liquidity", "side", {"buy", "sell"}, "pools"},
      {"order-blocks", "kind", {"bullish", "bearish"}, "orderBlocks"},
      {"fvg", "kind", {"bullish", "bearish"}, "fvgs"},
      {"zones", "type", {"demand", "supply"}, "zones"},
      {"false-breakout", "kind", {"bullish", "bearish"}, "traps"},
      {"sweep", "kind", {"bullish", "bearish"}, "sweeps"},
  };
  const Reply stocks = get(backend, "/api/stocks");
  ASSERT_EQ(stocks.status, 200);
  for (const Case& c : cases) {
    const std::string base = std::string("/api/smc/") + c.path;
    const Reply list = get(backend, base + "/list");
    ASSERT_EQ(list.status, 200) << c.path;
    EXPECT_FALSE(list.body["sectors"].empty());
    EXPECT_EQ(list.body["defaults"]["limit"], 50);

    // The row total can equal the summed counts only if the limit cuts nothing off, hence 500
    // rather than the default of 50.
    const Reply all = get(backend, base + "/scan?limit=500&direction=asc");
    ASSERT_EQ(all.status, 200) << c.path;
    int total = 0;
    for (const std::string& b : c.buckets) {
      EXPECT_GT(all.body["counts"][b].get<int>(), 0) << c.path << " " << b;
      total += all.body["counts"][b].get<int>();
    }
    const auto rows = rowsOf(all.body);
    EXPECT_EQ(static_cast<int>(rows.size()), total) << c.path;
    EXPECT_GE(rows.size(), 5u) << c.path;
    for (const json& r : rows) {
      EXPECT_TRUE(r["symbol"].is_string());
      EXPECT_GT(r["ltp"].get<double>(), 0);
      EXPECT_TRUE(r[c.listKey].is_array()) << c.path;
    }
    // One bucket narrows the rows to its count.
    const std::string first = c.buckets.front();
    // For structure this asks for "event=BOS" and compares the rows with the BOS count of the
    // unfiltered reply, so both replies must agree.
    const Reply one = get(backend, base + "/scan?limit=500&" + c.bucketKey + "=" + first);
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(static_cast<int>(rowsOf(one.body).size()), all.body["counts"][first].get<int>())
        << c.path;
  }
}

TEST(SampleBackendSmc, OrdersFiltersAndRefusals) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply near = get(backend, "/api/smc/order-blocks/scan?sort=nearestDistance&direction=asc");
  ASSERT_EQ(near.status, 200);
  // Starts below any absolute distance, so a first row at distance 0 still passes.
  double last = -1;
  for (const json& r : near.body["results"]) {
    // Picks the side whose block is nearer, ignoring the sign; a side without a block is not an
    // object and loses. With bearish at 1.2 and bullish at -0.8, bullish is taken and d is 0.8. A
    // tie goes to bullish, which gives the same d.
    const bool bear = r["nearestBearish"].is_object() &&
                      (!r["nearestBullish"].is_object() ||
                       std::fabs(r["nearestBearish"]["distancePct"].get<double>()) <
                           std::fabs(r["nearestBullish"]["distancePct"].get<double>()));
    const json& f = bear ? r["nearestBearish"] : r["nearestBullish"];
    const double d = std::fabs(f["distancePct"].get<double>());
    EXPECT_GE(d, last);
    last = d;
  }
  const Reply fresh = get(backend, "/api/smc/order-blocks/scan?freshOnly=true&limit=500");
  for (const json& r : fresh.body["results"]) {
    for (const json& b : r["orderBlocks"]) EXPECT_FALSE(b["mitigated"].get<bool>());
  }
  const Reply bullish = get(backend, "/api/smc/structure/scan?bias=bullish&limit=500");
  for (const json& r : rowsOf(bullish.body)) EXPECT_EQ(r["bias"], "bullish");
  // The query takes the sector's hyphenated key, while the rows carry its display name.
  const Reply hydro = get(backend, "/api/smc/sweep/scan?sector=hydro-power&limit=500");
  ASSERT_EQ(hydro.status, 200);
  for (const json& r : rowsOf(hydro.body)) EXPECT_EQ(r["sector"], "Hydro Power");

  struct Case {
    const char* query;
    const char* code;
  } refused[] = {
      {"/api/smc/fvg/scan?sort=touches", "invalid_sort"},
      {"/api/smc/fvg/scan?direction=up", "invalid_direction"},
      {"/api/smc/fvg/scan?limit=5000", "invalid_limit"},
      {"/api/smc/fvg/scan?sector=nowhere", "invalid_sector"},
      {"/api/smc/liquidity/scan?side=middle", "invalid_side"},
      {"/api/smc/zones/scan?type=both", "invalid_type"},
      {"/api/smc/structure/scan?event=any", "invalid_event"},
  };
  for (const Case& c : refused) {
    const Reply r = get(backend, c.query);
    EXPECT_EQ(r.status, 400) << c.query;
    // Searches the whole serialized body, so the check does not depend on which field holds the
    // code.
    EXPECT_NE(r.body.dump().find(c.code), std::string::npos) << c.query << r.body.dump();
  }
  // An unknown concept is a missing route, not a bad parameter, so it answers 404 instead of 400.
  EXPECT_EQ(get(backend, "/api/smc/nothing/scan").status, 404);
}

}  // namespace
}  // namespace veltaro
