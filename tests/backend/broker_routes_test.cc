// The sample backend's broker, floor-sheet and bulk-deal routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

struct Reply {
  int status = 0;
  json body;
};

Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendBrokerRoutes, AccumulationAndDistributionOfOneStock) {
  test::SampleBackend backend({"--market", "closed"});
  for (const std::string side : {"accumulation", "distribution"}) {
    const Reply day = get(backend, "/api/broker-analysis/" + side + "?duration=1D&symbol=labb");
    ASSERT_EQ(day.status, 200) << side;
    const json& rows = day.body["content"];
    ASSERT_GT(rows.size(), 2u) << side;
    int64_t lastNet = INT64_MAX;
    for (const json& r : rows) {
      EXPECT_EQ(r["symbol"], "LABB");
      const int64_t net = side == "accumulation"
                              ? r["buyQuantity"].get<int64_t>() - r["sellQuantity"].get<int64_t>()
                              : r["sellQuantity"].get<int64_t>() - r["buyQuantity"].get<int64_t>();
      if (side == "distribution") {
        EXPECT_GT(net, 0);
      }
      EXPECT_LE(net, lastNet);  // largest first
      lastNet = net;
    }
    // One stock's accumulation lists the distributors too.
    if (side == "accumulation") {
      EXPECT_LT(lastNet, 0);
    }
    EXPECT_NE(day.body["dateRange"].get<std::string>().find(" to "), std::string::npos);
    // A longer period covers more shares.
    const Reply month = get(backend, "/api/broker-analysis/" + side + "?duration=1M&symbol=LABB");
    ASSERT_EQ(month.status, 200);
    EXPECT_GT(month.body["content"][0]["buyQuantity"].get<int64_t>() +
                  month.body["content"][0]["sellQuantity"].get<int64_t>(),
              rows[0]["buyQuantity"].get<int64_t>() + rows[0]["sellQuantity"].get<int64_t>());
  }
  EXPECT_EQ(get(backend, "/api/broker-analysis/accumulation?duration=2D&symbol=LABB").status, 400);
  EXPECT_EQ(get(backend, "/api/broker-analysis/accumulation?symbol=NOPE").status, 404);
  const Reply houses = get(backend, "/api/broker-houses");
  ASSERT_EQ(houses.status, 200);
  EXPECT_EQ(houses.body["brokers"][0]["id"], 1);
}

TEST(SampleBackendBrokerRoutes, FloorSheetPagesFiltersAndSorts) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply all = get(backend, "/api/floor-sheet?symbol=LABB&page=1&size=100");
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body["summary"]["totalTrades"], 160);
  EXPECT_EQ(all.body["pagination"]["totalPages"], 2);
  EXPECT_EQ(all.body["content"].size(), 100u);
  const json& first = all.body["content"][0];
  EXPECT_FALSE(first["buyerBroker"]["name"].get<std::string>().empty());
  EXPECT_NE(first["timestamp"].get<std::string>().find("+05:45"), std::string::npos);

  const std::string buyer = first["buyerBroker"]["id"];
  const Reply mine = get(backend, "/api/floor-sheet?symbol=LABB&buyerMemberId=" + buyer +
                                      "&sortBy=quantity&sortOrder=desc");
  ASSERT_EQ(mine.status, 200);
  int64_t last = INT64_MAX;
  for (const json& t : mine.body["content"]) {
    EXPECT_EQ(t["buyerBroker"]["id"], buyer);
    EXPECT_LE(t["quantity"].get<int64_t>(), last);
    last = t["quantity"];
  }
  EXPECT_EQ(get(backend, "/api/floor-sheet?symbol=LABB&date=2001-01-01").body["content"].size(),
            0u);
  EXPECT_EQ(get(backend, "/api/floor-sheet?sortBy=price").status, 400);
}

TEST(SampleBackendBrokerRoutes, BulkDealsAreAStocksLargestTrades) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply page1 = get(backend, "/api/bulk-transactions?symbol=LABB&page=1&size=20");
  ASSERT_EQ(page1.status, 200);
  const int64_t total = page1.body["pagination"]["totalItems"];
  EXPECT_GT(total, 20);
  EXPECT_EQ(page1.body["content"].size(), 20u);
  EXPECT_TRUE(page1.body["content"][0].contains("buyerMemberId"));  // named after the session
  const Reply page2 = get(backend, "/api/bulk-transactions?symbol=LABB&page=2&size=20");
  EXPECT_EQ(static_cast<int64_t>(page2.body["content"].size()), total - 20);

  test::SampleBackend open({"--market", "open", "--replay-speed", "600"});
  const Reply live = get(open, "/api/bulk-transactions?page=1&size=200");
  ASSERT_EQ(live.status, 200);
  for (const json& deal : live.body["content"]) EXPECT_FALSE(deal.contains("buyerMemberId"));
}

}  // namespace
}  // namespace veltaro
