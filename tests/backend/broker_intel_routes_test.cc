// The sample backend's broker-intelligence lists: shares of volume with their tiers, the kept
// units of a year with valuation, the day's matching buyer and seller, the queries the app sends
// and the paging it reads.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Default values stand for a request that got no HTTP answer: status 0 and a null body.
struct Reply {
  int status = 0;
  json body;
};

// Takes the path below /api/broker-intel/ with its query already attached and unescaped. Text that
// isn't JSON yields a discarded value, since parsing is told not to throw.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60);
  auto res = client.Get(("/api/broker-intel/" + path).c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendBrokerIntel, SharesOfVolumeCarryTheirTiersAndPage) {
  test::SampleBackend backend({"--market", "closed"});
  // One list to check: the field its share is computed from, the smallest share it may contain,
  // and its tiers. `lowest` equals the bound of the last tier, so each listed row falls into some
  // tier.
  struct Case {
    const char* list;
    const char* qtyKey;
    double lowest;
    std::vector<std::pair<double, std::string>> tiers;  // from the top
  };
  for (const Case& c : {Case{"aggressive-accumulators",
                             "brokerBuyQty",
                             5,
                             {{25, "apex"}, {10, "dominant"}, {5, "aggressive"}}},
                        Case{"distribution-leaders",
                             "brokerSellQty",
                             2,
                             {{10, "distribution_peak"}, {5, "high_supply"}, {2, "pressure"}}}}) {
    SCOPED_TRACE(c.list);
    // The large page size gives one long page to compare the one-row page with further down.
    const Reply r = get(backend, std::string(c.list) + "?duration=1W&page=1&size=2000");
    ASSERT_EQ(r.status, 200);
    const json& rows = r.body["content"];
    ASSERT_GT(rows.size(), 20u);
    // Starts above any percentage, so the first row passes the order check.
    double last = 101;
    for (const json& row : rows) {
      const double pct = row["pctShare"].get<double>();
      EXPECT_GE(pct, c.lowest);
      EXPECT_LE(pct, last);  // largest share first
      last = pct;
      const double qty = row[c.qtyKey].get<double>(), total = row["totalVolume"].get<double>();
      // Recomputes the share from the row's own quantities: 2,500 of 10,000 units must read 25,
      // give or take 0.01.
      EXPECT_NEAR(pct, qty * 100 / total, 0.01);
      std::string tier;
      // The first bound reached wins, so the tiers must stay sorted from the top. For accumulators
      // a share of 12 misses 25, takes "dominant" at 10, and is not overwritten at 5 because the
      // tier is already set.
      for (const auto& [bound, name] : c.tiers)
        if (tier.empty() && pct >= bound) tier = name;
      EXPECT_EQ(row["tier"], tier);
      EXPECT_TRUE(row["brokerId"].is_number());
      EXPECT_FALSE(row["brokerName"].get<std::string>().empty());
    }
    const std::string range = r.body["dateRange"];
    // Two ten-character dates around the four characters of " to ": 10 + 4 + 10 = 24.
    ASSERT_EQ(range.size(), 24u);
    EXPECT_EQ(range.substr(10, 4), " to ");
    // The one-row date check and paging.
    const Reply one = get(backend, std::string(c.list) + "?duration=1W&page=2&size=1");
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.body["content"].size(), 1u);
    // Page 2 with one row per page is the second row, index 1, of the long page.
    EXPECT_EQ(one.body["content"][0], rows[1]);
    EXPECT_EQ(one.body["pagination"]["currentPage"], 2);
    // With one row per page there are as many pages as items.
    EXPECT_EQ(one.body["pagination"]["totalPages"], r.body["pagination"]["totalItems"]);
    EXPECT_EQ(one.body["dateRange"], range);
  }
  // A sector narrows the rows to its stocks; a day covers one date.
  const Reply all = get(backend, "aggressive-accumulators?duration=1D&page=1&size=2000");
  const Reply hydro =
      get(backend, "aggressive-accumulators?duration=1D&sector=hydro_power&page=1&size=2000");
  ASSERT_EQ(hydro.status, 200);
  EXPECT_GT(hydro.body["content"].size(), 0u);
  EXPECT_LT(hydro.body["content"].size(), all.body["content"].size());
  const std::string day = all.body["dateRange"];
  // The start date sits at offset 0 and the end date at offset 14, after " to ".
  EXPECT_EQ(day.substr(0, 10), day.substr(14, 10));
  EXPECT_EQ(get(backend, "aggressive-accumulators?duration=2D").status, 400);
  EXPECT_EQ(get(backend, "distribution-leaders?sector=nowhere").status, 400);
  EXPECT_EQ(get(backend, "elsewhere").status, 404);
}

TEST(SampleBackendBrokerIntel, KeptUnitsOfTheYearAboveTheThresholdInTheOrderAsked) {
  test::SampleBackend backend({"--market", "closed"});
  const std::string base = "aggressive-holding?duration=1Y&page=1&size=500";
  const Reply five = get(backend, base + "&threshold=500000&sort=acc_units");
  const Reply ten = get(backend, base + "&threshold=1000000&sort=acc_units");
  ASSERT_EQ(five.status, 200);
  ASSERT_EQ(ten.status, 200);
  ASSERT_GT(ten.body["content"].size(), 5u);
  EXPECT_GT(five.body["content"].size(), ten.body["content"].size());
  // Infinity lets the first row through, whatever its size.
  double last = INFINITY;
  for (const json& row : ten.body["content"]) {
    const double units = row["accUnits"].get<double>();
    EXPECT_GE(units, 1000000);
    EXPECT_LE(units, last);
    last = units;
    for (const char* key : {"pbv", "eps", "floatedShares", "ltp", "marketCap"})
      EXPECT_GT(row[key].get<double>(), 0) << key;
  }
  // A sort name as the query spells it, the row field it orders by, and the direction expected.
  struct Order {
    const char* sort;
    const char* key;
    bool ascending;
  };
  for (const Order& o : {Order{"pbv_low", "pbv", true}, Order{"eps_high", "eps", false},
                         Order{"floated_shares", "floatedShares", false}}) {
    SCOPED_TRACE(o.sort);
    const Reply r = get(backend, base + "&threshold=700000&sort=" + o.sort);
    ASSERT_EQ(r.status, 200);
    const json& rows = r.body["content"];
    for (size_t i = 1; i < rows.size(); ++i) {
      const double a = rows[i - 1][o.key].get<double>(), b = rows[i][o.key].get<double>();
      // Equal neighbours are accepted in either direction, so ties don't fail the check.
      EXPECT_TRUE(o.ascending ? a <= b : a >= b) << i;
    }
  }
  EXPECT_EQ(get(backend, base + "&threshold=500000&sort=cheapest").status, 400);
}

TEST(SampleBackendBrokerIntel, MatchingPairsOfTheDayWithinTheTolerance) {
  test::SampleBackend backend({"--market", "closed"});
  // The query gives the tolerance as a fraction while the rows report a percentage: 0.1 here is
  // the 10.0 checked below.
  const Reply r =
      get(backend, "matching-pairs?duration=1D&threshold=4000&tolerance=0.1&page=1&size=200");
  ASSERT_EQ(r.status, 200);
  const json& rows = r.body["content"];
  ASSERT_GT(rows.size(), 3u);
  for (const json& row : rows) {
    EXPECT_GE(row["matchedUnits"].get<int64_t>(), 4000);
    EXPECT_LE(row["tolerancePct"].get<double>(), 10.0);
    EXPECT_NE(row["buyBrokerId"], row["sellBrokerId"]);
    // The allowed difference grows with the value, at a thousandth of it: a pair worth 1,000,000
    // may be off by 1,000, which leaves room for a rounded average price.
    EXPECT_NEAR(row["valueRs"].get<double>(),
                row["matchedUnits"].get<double>() * row["avgPrice"].get<double>(),
                row["valueRs"].get<double>() * 0.001);
  }
  // A higher threshold and a tighter tolerance keep fewer pairs.
  const Reply big =
      get(backend, "matching-pairs?duration=1D&threshold=25000&tolerance=0.1&page=1&size=200");
  const Reply tight =
      get(backend, "matching-pairs?duration=1D&threshold=4000&tolerance=0.01&page=1&size=200");
  // Strictly fewer, so the sample day must hold pairs that each stricter filter drops. The two
  // queries each change one parameter, which shows that both filters work on their own.
  EXPECT_LT(big.body["content"].size(), rows.size());
  EXPECT_LT(tight.body["content"].size(), rows.size());
  EXPECT_EQ(get(backend, "matching-pairs?tolerance=lots").status, 400);
}

}  // namespace
}  // namespace veltaro
