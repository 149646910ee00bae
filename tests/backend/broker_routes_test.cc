// The sample backend's broker, floor-sheet and bulk-deal routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Keeps status 0 and a null body when the request got no HTTP answer.
struct Reply {
  int status = 0;
  json body;
};

// Takes the whole path, query included. A reply that isn't JSON gives a discarded value rather
// than an exception.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  // A year of sessions takes a while on a busy machine: the bound only catches a stuck backend.
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendBrokerRoutes, AccumulationAndDistributionOfOneStock) {
  test::SampleBackend backend({"--market", "closed"});
  for (const std::string side : {"accumulation", "distribution"}) {
    // The symbol goes out in lower case here and the rows must still come back as "LABB", so the
    // lookup ignores case.
    const Reply day = get(backend, "/api/broker-analysis/" + side + "?duration=1D&symbol=labb");
    ASSERT_EQ(day.status, 200) << side;
    const json& rows = day.body["content"];
    ASSERT_GT(rows.size(), 2u) << side;
    // The largest possible value lets the first row pass whatever its net is.
    int64_t lastNet = INT64_MAX;
    for (const json& r : rows) {
      EXPECT_EQ(r["symbol"], "LABB");
      // The sign follows the side. A broker that bought 300 and sold 100 has a net of 200 under
      // accumulation and -200 under distribution, so both lists can be checked as descending.
      const int64_t net = side == "accumulation"
                              ? r["buyQuantity"].get<int64_t>() - r["sellQuantity"].get<int64_t>()
                              : r["sellQuantity"].get<int64_t>() - r["buyQuantity"].get<int64_t>();
      EXPECT_LE(net, lastNet);  // largest first
      lastNet = net;
    }
    // One stock's rows list every broker that traded it, of either side.
    EXPECT_LT(lastNet, 0);
    EXPECT_NE(day.body["dateRange"].get<std::string>().find(" to "), std::string::npos);
    // A longer period covers more shares.
    const Reply month = get(backend, "/api/broker-analysis/" + side + "?duration=1M&symbol=LABB");
    ASSERT_EQ(month.status, 200);
    // Compares bought plus sold units of the top row of each period; the top broker need not be
    // the same one.
    EXPECT_GT(month.body["content"][0]["buyQuantity"].get<int64_t>() +
                  month.body["content"][0]["sellQuantity"].get<int64_t>(),
              rows[0]["buyQuantity"].get<int64_t>() + rows[0]["sellQuantity"].get<int64_t>());
  }
  // An unsupported duration is a bad request, whereas a well-formed but unknown symbol is not
  // found.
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
  // 160 trades at 100 a page make one full page and one of 60, so two.
  EXPECT_EQ(all.body["pagination"]["totalPages"], 2);
  EXPECT_EQ(all.body["content"].size(), 100u);
  const json& first = all.body["content"][0];
  EXPECT_FALSE(first["buyerBroker"]["name"].get<std::string>().empty());
  // The exchange writes its trade times in Nepal time without a zone: "2026-12-17T13:45:10".
  const std::string stamp = first["timestamp"].get<std::string>();
  // Ten characters of date, the "T" and eight of time make 19; a zone suffix would lengthen it.
  EXPECT_EQ(stamp.size(), 19u);
  EXPECT_EQ(stamp.find_first_of("Z+"), std::string::npos);

  // The floor sheet gives broker ids as strings, unlike the numeric brokerId of the analysis rows.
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
  // A date without trades is answered with an empty list.
  EXPECT_EQ(get(backend, "/api/floor-sheet?symbol=LABB&date=2001-01-01").body["content"].size(),
            0u);
  EXPECT_EQ(get(backend, "/api/floor-sheet?sortBy=price").status, 400);
}

TEST(SampleBackendBrokerRoutes, BulkDealsAreAStocksLargestTrades) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply page1 = get(backend, "/api/bulk-transactions?symbol=LABB&page=1&size=20");
  ASSERT_EQ(page1.status, 200);
  const int64_t total = page1.body["pagination"]["totalItems"];
  // More than one page is needed for the next request to test anything. Page 2 must then hold the
  // whole remainder, so the total may not pass 40: with 32 deals it has 12.
  EXPECT_GT(total, 20);
  EXPECT_EQ(page1.body["content"].size(), 20u);
  EXPECT_TRUE(page1.body["content"][0].contains("buyerMemberId"));
  const Reply page2 = get(backend, "/api/bulk-transactions?symbol=LABB&page=2&size=20");
  EXPECT_EQ(static_cast<int64_t>(page2.body["content"].size()), total - 20);

  test::SampleBackend open({"--market", "open", "--replay-speed", "600"});
  // Each deal names both its brokers, by number and by name, while the session runs too (once
  // the replay, which starts at the bell, has traded).
  Reply live = get(open, "/api/bulk-transactions?page=1&size=200");
  // Polls until the first deals appear, for at most a minute. A status other than 200 ends the
  // wait at once, and the two assertions after the loop then tell a failed request from a replay
  // that produced nothing in time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (live.status == 200 && live.body["content"].empty() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    live = get(open, "/api/bulk-transactions?page=1&size=200");
  }
  ASSERT_EQ(live.status, 200);
  ASSERT_FALSE(live.body["content"].empty());
  for (const json& deal : live.body["content"]) {
    for (const char* side : {"buyer", "seller"}) {
      // Builds the field names from the side, giving "buyerMemberId" with "buyerBroker" and
      // "sellerMemberId" with "sellerBroker".
      const std::string id = std::string(side) + "MemberId", name = std::string(side) + "Broker";
      ASSERT_TRUE(deal.contains(id) && deal.contains(name)) << deal.dump();
      EXPECT_GT(deal[id].get<int>(), 0);
      EXPECT_FALSE(deal[name].get<std::string>().empty());
    }
  }
}

// Calls a function as a signed-in user, with the arguments under "data". A null argument is still
// sent, as {"data": null}.
Reply post(const test::SampleBackend& backend, const std::string& path, const json& data) {
  httplib::Client client(backend.host(), backend.port());
  // A year of sessions takes a while on a busy machine: the bound only catches a stuck backend.
  client.set_read_timeout(60, 0);
  const httplib::Headers signedIn = {{"Authorization", test::sampleBearer(backend)}};
  auto res = client.Post(path.c_str(), signedIn, json{{"data", data}}.dump(), "application/json");
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

// What one broker bought and sold, in units and in money. It must start at zero because
// floorSheetSums creates entries on first use and adds to them.
struct Sums {
  int64_t buyQty = 0, sellQty = 0;
  double buyAmt = 0, sellAmt = 0;
};

// A stock's floor sheet of the day, summed per broker.
std::map<std::string, Sums> floorSheetSums(const test::SampleBackend& backend,
                                           const std::string& symbol,
                                           const std::string& date = "") {
  std::map<std::string, Sums> sums;
  // Reads page after page until the count given in the reply is reached. The check comes after the
  // rows are added, so page 1 is read even if the sheet is empty.
  for (int page = 1;; ++page) {
    const Reply r = get(backend, "/api/floor-sheet?symbol=" + symbol + "&size=500&page=" +
                                     std::to_string(page) + (date.empty() ? "" : "&date=" + date));
    for (const json& t : r.body["content"]) {
      const double amount = t["quantity"].get<double>() * t["rate"].get<double>();
      // Each trade is entered twice, once for each side: 100 units at 500 add 100 and 50,000 to
      // the buyer's purchases and the same to the seller's sales. Creating the seller's entry
      // leaves the buyer's reference valid, as std::map does not move its elements.
      Sums& buyer = sums[t["buyerBroker"]["id"].get<std::string>()];
      buyer.buyQty += t["quantity"].get<int64_t>();
      buyer.buyAmt += amount;
      Sums& seller = sums[t["sellerBroker"]["id"].get<std::string>()];
      seller.sellQty += t["quantity"].get<int64_t>();
      seller.sellAmt += amount;
    }
    if (page >= r.body["pagination"]["totalPages"].get<int>()) break;
  }
  return sums;
}

// Checks a stock's analysis rows against sums made from its floor sheet. Equal counts rule out
// missing brokers, and at() throws for a broker the sheet doesn't have. Units must match exactly;
// amounts get 0.01 because they are added up as doubles.
void expectRowsAreSums(const json& rows, const std::map<std::string, Sums>& sums,
                       const std::string& what) {
  ASSERT_EQ(rows.size(), sums.size()) << what;
  for (const json& row : rows) {
    const Sums& s = sums.at(std::to_string(row["brokerId"].get<int>()));
    EXPECT_EQ(row["buyQuantity"], s.buyQty) << what;
    EXPECT_EQ(row["sellQuantity"], s.sellQty) << what;
    EXPECT_NEAR(row["buyAmount"].get<double>(), s.buyAmt, 0.01) << what;
    EXPECT_NEAR(row["sellAmount"].get<double>(), s.sellAmt, 0.01) << what;
  }
}

// Cuts the two ends out of "<from> to <to>", relying on both dates being ten characters long.
std::pair<std::string, std::string> rangeOf(const json& body) {
  const std::string range = body["dateRange"];
  return {range.substr(0, 10), range.substr(range.size() - 10)};
}

TEST(SampleBackendBrokerRoutes, DayRowsAreTheSumsOfTheFloorSheet) {
  test::SampleBackend backend({"--market", "closed"});
  const std::map<std::string, Sums> sums = floorSheetSums(backend, "LABB");
  ASSERT_GT(sums.size(), 2u);
  // With a symbol the accumulation side lists every broker that traded.
  const Reply acc = get(backend, "/api/broker-analysis/accumulation?duration=1D&symbol=LABB");
  expectRowsAreSums(acc.body["content"], sums, "today");

  // An earlier session: its floor sheet, derived from its bar, adds up to its volume and to the
  // rows of that one day, on both paths.
  const Reply month = get(backend, "/api/broker-analysis/accumulation?duration=1M&symbol=LABB");
  // The first date of the month's range serves as the earlier session, so the test needs no fixed
  // calendar date.
  const std::string day = rangeOf(month.body).first;
  const std::map<std::string, Sums> daySums = floorSheetSums(backend, "LABB", day);
  ASSERT_GT(daySums.size(), 2u);
  for (const std::string side : {"accumulation", "distribution"}) {
    const Reply rows = get(backend, "/api/broker-analysis/" + side + "?start=" + day +
                                        "&end=" + day + "&symbol=LABB&size=500");
    ASSERT_EQ(rows.status, 200);
    EXPECT_EQ(rows.body["dateRange"], day + " to " + day);
    expectRowsAreSums(rows.body["content"], daySums, side + " " + day);
  }
  // One row is enough here, since the summary is compared with the units of the whole day.
  const Reply sheet = get(backend, "/api/floor-sheet?symbol=LABB&size=1&date=" + day);
  int64_t bought = 0;
  // Each trade has exactly one buyer, so adding up the bought units alone gives the volume; adding
  // the sold ones would count it twice.
  for (const auto& [broker, s] : daySums) bought += s.buyQty;
  EXPECT_EQ(sheet.body["summary"]["totalQuantity"], bought);
  // A period is the sum of its sessions: the dates of a duration give the same rows.
  const auto [from, to] = rangeOf(month.body);
  const Reply dated =
      get(backend, "/api/broker-analysis/accumulation?symbol=LABB&start=" + from + "&end=" + to);
  EXPECT_EQ(dated.body["content"], month.body["content"]);
  // Dates need two-digit months and days; this start is refused for its missing zeros.
  EXPECT_EQ(get(backend, "/api/broker-analysis/accumulation?start=2025-1-1&end=2025-01-02").status,
            400);
  // One broker's holdings of the stock carry the same figures.
  const json& top = acc.body["content"][0];
  const Reply mine =
      get(backend, "/api/broker-analysis/brokers/" + std::to_string(top["brokerId"].get<int>()) +
                       "/holdings?duration=1D&sort=acc&size=500");
  ASSERT_EQ(mine.status, 200);
  bool found = false;
  for (const json& row : mine.body["content"]) {
    EXPECT_GT(row["buyQuantity"].get<int64_t>(), 0);
    if (row["symbol"] == "LABB") {
      found = true;
      // Compares the complete row, so the two routes must agree on every field and not just on the
      // quantities.
      EXPECT_EQ(row, top);
    }
  }
  // Without this the loop would pass when the stock is missing from the broker's holdings.
  EXPECT_TRUE(found);
}

TEST(SampleBackendBrokerRoutes, AYearOfBrokersAndBulkDeals) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply houses = get(backend, "/api/broker-houses");
  EXPECT_EQ(houses.body["brokers"].size(), 90u);
  EXPECT_EQ(get(backend, "/api/stocks/BBC").status, 200);
  // A year of rows: the later brokers trade in earlier sessions, and some broker keeps
  // accumulating one stock for weeks, so it leads the month by far.
  const Reply year =
      get(backend, "/api/broker-analysis/accumulation?duration=1Y&size=500&symbol=BBC");
  ASSERT_EQ(year.status, 200);
  std::set<int> brokers;
  for (const json& r : year.body["content"]) brokers.insert(r["brokerId"].get<int>());
  // The set is ordered, so its last element is the highest broker number seen during the year.
  EXPECT_GT(*brokers.rbegin(), 60);
  // No symbol this time: the two rows are the leaders over the stocks together.
  const Reply month = get(backend, "/api/broker-analysis/accumulation?duration=1M&size=2");
  const json& rows = month.body["content"];
  ASSERT_EQ(rows.size(), 2u);
  const int64_t top =
      rows[0]["buyQuantity"].get<int64_t>() - rows[0]["sellQuantity"].get<int64_t>();
  EXPECT_GT(top, 0);
  // Bulk deals of an earlier day, with their brokers named.
  const std::string day = rangeOf(month.body).first;
  const Reply bulk = get(backend, "/api/bulk-transactions?date=" + day + "&size=5");
  ASSERT_EQ(bulk.status, 200);
  EXPECT_EQ(bulk.body["date"], day);
  ASSERT_EQ(bulk.body["content"].size(), 5u);
  for (const json& deal : bulk.body["content"]) {
    EXPECT_EQ(deal["tradedTime"].get<std::string>().substr(0, 10), day);
    EXPECT_TRUE(deal.contains("buyerMemberId"));
  }
}

TEST(SampleBackendBrokerRoutes, TopBrokersAddUpEveryStock) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply buyers =
      get(backend, "/api/broker-analysis/top-brokers?duration=1W&side=buy&limit=5");
  ASSERT_EQ(buyers.status, 200);
  const json& rows = buyers.body["content"];
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 1; i < rows.size(); ++i) {
    // Neighbours may be equal; only a rising amount breaks the order.
    EXPECT_GE(rows[i - 1]["amount"].get<double>(), rows[i]["amount"].get<double>());
  }
  EXPECT_FALSE(rows[0]["brokerName"].get<std::string>().empty());
  EXPECT_NE(buyers.body["dateRange"].get<std::string>().find(" to "), std::string::npos);
  // The leader's amount is what it bought across its stocks.
  const Reply stocks = get(backend, "/api/broker-analysis/brokers/" +
                                        std::to_string(rows[0]["brokerId"].get<int>()) +
                                        "/holdings?duration=1W&sort=acc&size=500");
  // Adds the bought amounts of the leader's stocks over the same week. The two figures come from
  // different routes, and the margin of 1.0 absorbs rounding in the individual rows.
  double bought = 0;
  for (const json& r : stocks.body["content"]) bought += r["buyAmount"].get<double>();
  EXPECT_NEAR(rows[0]["amount"].get<double>(), bought, 1.0);

  struct Refused {
    std::string path;
    int status;
  };
  // Malformed or unknown parameters give 400. Broker 999 is a valid number with no broker behind
  // it, hence 404, while "abc" is not a number at all.
  for (const Refused& c : std::vector<Refused>{
           {"/api/broker-analysis/top-brokers?side=hold", 400},
           {"/api/broker-analysis/top-brokers?side=buy&duration=2W", 400},
           {"/api/broker-analysis/brokers/abc/holdings", 400},
           {"/api/broker-analysis/brokers/999/holdings", 404},
           {"/api/broker-analysis/brokers/1/holdings?sort=up", 400},
           {"/api/broker-analysis/accumulation?sector=banks", 400},
       }) {
    EXPECT_EQ(get(backend, c.path).status, c.status) << c.path;
  }
}

TEST(SampleBackendBrokerRoutes, SectorsNarrowTheRows) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply sectors = get(backend, "/api/broker-analysis/sectors");
  ASSERT_EQ(sectors.status, 200);
  std::set<std::string> slugs;
  for (const json& s : sectors.body["content"]) slugs.insert(s["slug"].get<std::string>());
  for (const char* slug : {"hydro_power", "commercial_bank", "manufacturing", "trading"}) {
    EXPECT_TRUE(slugs.count(slug)) << slug;
  }
  const Reply stocks = get(backend, "/api/stocks");
  // Collects the expected stocks by the sector's display name in the stock list, while the request
  // below uses its slug. The filter is thus checked against another route's data.
  std::set<std::string> hydro;
  for (const json& s : stocks.body["stocks"]) {
    if (s.value("sectorName", "") == "Hydro Power") hydro.insert(s["symbol"].get<std::string>());
  }
  ASSERT_FALSE(hydro.empty());
  const Reply rows =
      get(backend, "/api/broker-analysis/distribution?duration=1M&sector=hydro_power&size=500");
  ASSERT_EQ(rows.status, 200);
  // An empty answer would make the loop below pass without checking a row.
  ASSERT_FALSE(rows.body["content"].empty());
  for (const json& r : rows.body["content"]) EXPECT_TRUE(hydro.count(r["symbol"])) << r["symbol"];
}

TEST(SampleBackendBrokerRoutes, HousesAndTheHoldingsFunction) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply houses = get(backend, "/api/broker-houses");
  int inactive = 0;
  for (const json& h : houses.body["brokers"]) {
    if (!h["isActive"].get<bool>()) {
      ++inactive;
      EXPECT_FALSE(h.contains("tmsUrl"));
    } else {
      EXPECT_EQ(h["tmsUrl"].get<std::string>().rfind("https://", 0), 0u);
    }
    EXPECT_FALSE(h["phone"].get<std::string>().empty());
  }
  // Makes sure the sample data has an inactive house, so that branch has really run.
  EXPECT_GT(inactive, 0);

  const std::string fn = "/demo-veltaro/us-central1/get_broker_holdings";
  // Null arguments ask for the unfiltered result, which the sector request below is measured
  // against.
  const Reply all = post(backend, fn, nullptr);
  ASSERT_EQ(all.status, 200);
  const json& result = all.body["result"];
  ASSERT_TRUE(result["success"].get<bool>());
  const json& labb = result["data"]["LABB"];
  // Each period has two lists: the plain key holds positive values and the "_asc" key negative
  // ones, so a value of zero belongs in neither. Only the rising list is required to have entries.
  for (const char* key : {"one_day", "one_week", "one_month", "six_month"}) {
    const json& rising = labb[key];
    const json& falling = labb[std::string(key) + "_asc"];
    ASSERT_FALSE(rising.empty()) << key;
    for (const json& e : rising) EXPECT_GT(e["value"].get<int64_t>(), 0);
    for (const json& e : falling) EXPECT_LT(e["value"].get<int64_t>(), 0);
  }
  const Reply hydro = post(backend, fn, {{"sector", "hydro_power"}});
  EXPECT_LT(hydro.body["result"]["data"].size(), result["data"].size());
  // LABB is in the unfiltered data above, so its absence here comes from the sector filter.
  EXPECT_FALSE(hydro.body["result"]["data"].contains("LABB"));
  const Reply bad = post(backend, fn, {{"sector", "gold"}});
  // The refusal of an unknown sector is read from the result itself, as success false with a
  // message that repeats the name sent.
  EXPECT_FALSE(bad.body["result"]["success"].get<bool>());
  EXPECT_EQ(bad.body["result"]["message"], "Unknown sector: gold");
}

}  // namespace
}  // namespace veltaro
