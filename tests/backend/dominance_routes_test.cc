// The sample backend's broker dominance list: every row meets the asked ratio and side, its tops
// add up, the sector narrows it, and bad parameters are refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Keeps status 0 and a null body when the request got no response, so the status checks catch that
// case too.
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

// Divides the larger side by the smaller, so 300 against 120 and 120 against 300 both give 2.5. A
// smaller side under one share gives infinity, which avoids dividing by zero.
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
  // Starting at infinity lets the first row pass the order check even when its own ratio is
  // infinite; further infinite rows pass as equals.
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
    // The volume must cover both tops together: 300 bought and 120 sold by them need a total of at
    // least 420.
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
    // ratioOf gives the same result for either side, so this comparison is what proves that
    // sellers lead.
    EXPECT_LT(row["topBuyersBuyQty"].get<int64_t>(), row["topSellersSellQty"].get<int64_t>());
    EXPECT_GE(ratioOf(row), 2.0);
    EXPECT_LE(row["topSellers"].size(), 10u);
  }

  const Reply sectors = get(backend, "/api/broker-analysis/sectors");
  ASSERT_EQ(sectors.status, 200);
  // The slug comes from the backend's own list, so the test doesn't depend on a fixed sector name.
  const std::string slug = sectors.body["content"][0]["slug"];
  const Reply one =
      get(backend, "/api/broker-dominance?duration=1M&group=5&minRatio=1.5&sector=" + slug);
  ASSERT_EQ(one.status, 200);
  // Both requests differ only in the sector, so the smaller result comes from that filter. The
  // strict comparison needs at least one matching row outside the sector.
  EXPECT_LT(one.body["content"].size(),
            get(backend, "/api/broker-dominance?duration=1M&group=5&minRatio=1.5")
                .body["content"]
                .size());

  // Each bad value is sent alone, leaving the other parameters out, so the refusal can only be due
  // to that value.
  for (const char* bad : {"duration=2D", "group=7", "minRatio=abc", "side=both", "sector=nope"}) {
    const Reply r = get(backend, std::string("/api/broker-dominance?") + bad);
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_TRUE(r.body.contains("error")) << bad;
  }
}

// The default one-day answer holds rows, and each row's tops traded what the same day's broker
// analysis of the stock says they did.
TEST(SampleBackendDominance, TheOneDayAnswerHoldsRowsOfTheDaysTrades) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply day = get(backend, "/api/broker-dominance?duration=1D&group=5&minRatio=1.5");
  ASSERT_EQ(day.status, 200);
  ASSERT_FALSE(day.body["content"].empty());
  const json& row = day.body["content"][0];
  const std::string symbol = row["symbol"];
  // Fetches one side of the stock's broker analysis and indexes its entries by broker, ready for
  // the lookups below. The large size keeps the brokers on one page, since only the first answer
  // is read.
  auto flow = [&](const char* side) {
    const Reply r = get(backend, std::string("/api/broker-analysis/") + side +
                                     "?duration=1D&size=500&symbol=" + symbol);
    // An ASSERT can't be used here: it returns without a value, and this lambda returns a map.
    EXPECT_EQ(r.status, 200) << side;
    std::map<std::string, json> byBroker;
    for (const json& e : r.body["content"]) {
      // dump() turns a numeric id such as 42 into the text 42, which matches the string ids of the
      // dominance rows. A string id would be dumped with its quotes and not be found.
      if (e["symbol"] == symbol) byBroker[e["brokerId"].dump()] = e;
    }
    return byBroker;
  };
  const auto accumulation = flow("accumulation");
  const auto distribution = flow("distribution");
  // Each top buyer must appear on the accumulation side with the same bought quantity, not a net
  // figure.
  for (const json& b : row["topBuyers"]) {
    const auto it = accumulation.find(b["brokerId"].get<std::string>());
    ASSERT_NE(it, accumulation.end()) << symbol << " buyer " << b["brokerId"];
    EXPECT_EQ(it->second["buyQuantity"], b["buyQty"]);
  }
  // Sellers are matched the same way, against the distribution side and by sold quantity.
  for (const json& s : row["topSellers"]) {
    const auto it = distribution.find(s["brokerId"].get<std::string>());
    ASSERT_NE(it, distribution.end()) << symbol << " seller " << s["brokerId"];
    EXPECT_EQ(it->second["sellQuantity"], s["sellQty"]);
  }
}

}  // namespace
}  // namespace veltaro
