// The sample backend's broker dominance list: every row meets the asked ratio and side, its tops
// add up, the sector narrows it, and bad parameters are refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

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
  // A year of sessions takes a while on a busy machine: the bound only catches a stuck backend.
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

double ratioOf(const json& row) {
  const double b = row["topBuyersBuyQty"].get<double>(), s = row["topSellersSellQty"].get<double>();
  const double lo = std::min(b, s), hi = std::max(b, s);
  return lo < 1 ? INFINITY : hi / lo;
}

TEST(SampleBackendDominance, RowsMeetTheFiltersAndAddUp) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply all = get(backend, "/api/broker-dominance?duration=1W&group=5&minRatio=1.5");
  ASSERT_EQ(all.status, 200);
  ASSERT_GT(all.body["content"].size(), 3u);
  EXPECT_NE(all.body["dateRange"].get<std::string>().find(" to "), std::string::npos);
  double last = INFINITY;
  for (const json& row : all.body["content"]) {
    const double r = ratioOf(row);
    EXPECT_GE(r, 1.5);
    EXPECT_LE(r, last);  // the most one-sided first
    last = r;
    int64_t buy = 0;
    ASSERT_LE(row["topBuyers"].size(), 5u);
    for (const json& c : row["topBuyers"]) buy += c["buyQty"].get<int64_t>();
    EXPECT_EQ(buy, row["topBuyersBuyQty"].get<int64_t>());
    EXPECT_GE(row["totalVol"].get<int64_t>(), buy + row["topSellersSellQty"].get<int64_t>());
    EXPECT_FALSE(row["sector"].get<std::string>().empty());
    if (!row["topBuyers"].empty()) {
      EXPECT_TRUE(row["topBuyers"][0]["brokerId"].is_string());
    }
  }

  const Reply sellers =
      get(backend, "/api/broker-dominance?duration=1W&group=10&minRatio=2.0&side=sellers");
  ASSERT_EQ(sellers.status, 200);
  for (const json& row : sellers.body["content"]) {
    EXPECT_LT(row["topBuyersBuyQty"].get<int64_t>(), row["topSellersSellQty"].get<int64_t>());
    EXPECT_GE(ratioOf(row), 2.0);
    EXPECT_LE(row["topSellers"].size(), 10u);
  }

  const Reply sectors = get(backend, "/api/broker-analysis/sectors");
  ASSERT_EQ(sectors.status, 200);
  const std::string slug = sectors.body["content"][0]["slug"];
  const Reply one =
      get(backend, "/api/broker-dominance?duration=1M&group=5&minRatio=1.5&sector=" + slug);
  ASSERT_EQ(one.status, 200);
  EXPECT_LT(one.body["content"].size(),
            get(backend, "/api/broker-dominance?duration=1M&group=5&minRatio=1.5")
                .body["content"]
                .size());

  for (const char* bad : {"duration=2D", "group=7", "minRatio=abc", "side=both", "sector=nope"}) {
    const Reply r = get(backend, std::string("/api/broker-dominance?") + bad);
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_TRUE(r.body.contains("error")) << bad;
  }
}

}  // namespace
}  // namespace veltaro
