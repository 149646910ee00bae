// The broker tools' data: accumulation/distribution results and queries, the top brokers, the
// broker houses and sectors, and the broker holdings with their notifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "app/core/models/json_fields.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/broker_holding.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/broker_links.h"
#include "app/features/brokers/models/top_brokers_view.h"
#include "app/features/brokers/repositories/broker_holding_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Only the id and the two quantities are set. The other fields keep their defaults, so brokerName
// starts out empty, which the name-filling test below depends on.
AccDistEntry entry(std::string id, std::int64_t buy, std::int64_t sell) {
  AccDistEntry e;
  e.brokerId = std::move(id);
  e.buyQty = buy;
  e.sellQty = sell;
  return e;
}

TEST(AccDistRecordsTest, SidesPercentagesBandsAndFailures) {
  struct Case {
    std::int64_t buy, sell;
    bool accumulator, distributor;
    double percent;
  };
  // The expected percentages fit the gap between the sides taken over the sold quantity: 100
  // against 400 gives 300/400 = 75, and 500 against 400 gives 100/400 = 25. With nothing sold the
  // result is 0 rather than a division by zero, and equal sides belong to neither camp.
  for (const Case& c : std::vector<Case>{{500, 0, true, false, 0},
                                         {100, 400, false, true, 75},
                                         {500, 400, true, false, 25},
                                         {300, 300, false, false, 0}}) {
    const AccDistEntry e = entry("1", c.buy, c.sell);
    EXPECT_EQ(e.isAccumulator(), c.accumulator) << c.buy << "/" << c.sell;
    EXPECT_EQ(e.isDistributor(), c.distributor) << c.buy << "/" << c.sell;
    EXPECT_DOUBLE_EQ(e.distPercent(), c.percent) << c.buy << "/" << c.sell;
  }
  AccDistResponse r;
  // Broker 3 bought as much as it sold, so it must be missing from both lists, not counted in one
  // of them by default.
  r.entries = {entry("1", 5, 1), entry("2", 1, 5), entry("3", 2, 2)};
  ASSERT_EQ(r.accumulators().size(), 1u);
  EXPECT_EQ(r.accumulators()[0].brokerId, "1");
  ASSERT_EQ(r.distributors().size(), 1u);
  EXPECT_EQ(r.distributors()[0].brokerId, "2");

  // A failure still writes the full record: all ten keys are present, with an empty entries list,
  // page 1 and a null updatedAt, so a reader need not test for absent keys.
  const nlohmann::ordered_json failed = AccDistResponse::failure("1_day", "boom").toJson();
  EXPECT_EQ(failed["success"], false);
  EXPECT_TRUE(failed["entries"].empty());
  EXPECT_EQ(failed["currentPage"], 1);
  EXPECT_TRUE(failed["updatedAt"].is_null());
  EXPECT_EQ(failed.size(), 10u);
  // Key order is part of what is checked here. The entry's JSON has to open with symbol, so fields
  // can't be reordered freely where it is built.
  EXPECT_EQ(accDistEntryJson(entry("58", 1, 2)).begin().key(), "symbol");

  // Bands compare by their bounds alone. The label "other" differs from the real "5K – 11K" and
  // the two are still equal.
  EXPECT_EQ(standardAccQtyBands()[0], (AccQtyBand{5000, 11000, "other"}));
  EXPECT_EQ(standardAccQtyBands()[0].label, "5K – 11K");
  EXPECT_EQ(kAccDistTimeframeApiSupported.front(), AccDistTimeframe::oneDay);
  EXPECT_EQ(kAccDistTimeframeApiSupported.back(), AccDistTimeframe::oneYear);
}

TEST(AccDistRecordsTest, RepliesAreReadLeniently) {
  struct Case {
    json pagination;
    std::int64_t page;
    bool more;
  };
  // The page number may be a number, numeric text or a fraction: "2" reads as 2 and 2.9 is cut to
  // 2. Unreadable text falls back to page 1, which with 3 pages still leaves more to load. Without
  // any pagination the reply counts as page 1 and the last one.
  for (const Case& c : std::vector<Case>{{{{"currentPage", 2}, {"totalPages", 5}}, 2, true},
                                         {{{"currentPage", "2"}, {"totalPages", 2}}, 2, false},
                                         {{{"currentPage", 2.9}, {"totalPages", 3}}, 2, true},
                                         {{{"currentPage", "x"}, {"totalPages", 3}}, 1, true},
                                         {nullptr, 1, false}}) {
    // One usable row and a bare 7 that has to be skipped. The id comes as a number and the
    // quantity as text, so both need converting, and the amounts are absent and must become 0.
    json body = {{"content", {{{"brokerId", 58}, {"symbol", "NABIL"}, {"buyQuantity", "10"}}, 7}}};
    if (!c.pagination.is_null()) body["pagination"] = c.pagination;
    const AccDistResponse r =
        parseBrokerAnalysisResponse(body, AccDistTimeframe::oneWeek, {entry("1", 1, 0)});
    EXPECT_EQ(r.currentPage, c.page) << c.pagination;
    EXPECT_EQ(r.hasMore, c.more) << c.pagination;
    // The cursor is simply the next page's number as text: page 2 of 5 gives "3". It is unset when
    // nothing follows.
    EXPECT_EQ(r.lastDocId, c.more ? std::optional(std::to_string(c.page + 1)) : std::nullopt);
    ASSERT_EQ(r.entries.size(), 2u);  // earlier rows first, the non-object skipped
    EXPECT_EQ(r.entries[1].brokerId, "58");
    EXPECT_EQ(r.entries[1].buyQty, 10);
    EXPECT_EQ(r.entries[1].buyAmt, 0);
    EXPECT_EQ(r.totalCount, 2);  // no summary: the rows held
    EXPECT_EQ(r.timeframe, "1_week");
  }
  // A total given in the summary wins over the number of rows held: 340 is reported although this
  // reply brings no rows at all.
  EXPECT_EQ(
      parseBrokerAnalysisResponse({{"summary", {{"totalRows", 340}}}}, AccDistTimeframe::oneDay)
          .totalCount,
      340);
}

TEST(AccDistRecordsTest, QueriesLeaveOutWhatIsNotGiven) {
  AccDistQuery q;
  q.timeframe = AccDistTimeframe::threeMonth;
  // Empty text counts as not given, the same as an unset value, so neither symbol nor sector may
  // appear among the parameters.
  q.symbol = "";
  q.sector = "";
  EXPECT_EQ(accDistQueryParameters(q),
            (QueryParameters{{"page", "1"}, {"size", "100"}, {"duration", "3M"}}));
  // A date replaces the timeframe: duration disappears, although timeframe is still threeMonth,
  // and the one day is sent as both start and end.
  q.date = "2024-03-05";
  q.symbol = "NABIL";
  q.sector = "hydro_power";
  // A band is sent as its two bounds, here 20000 and 26000. Its label isn't sent.
  q.band = standardAccQtyBands()[1];
  q.page = 3;
  EXPECT_EQ(accDistQueryParameters(q), (QueryParameters{{"page", "3"},
                                                        {"size", "100"},
                                                        {"start", "2024-03-05"},
                                                        {"end", "2024-03-05"},
                                                        {"symbol", "NABIL"},
                                                        {"sector", "hydro_power"},
                                                        {"minAccQty", "20000"},
                                                        {"maxAccQty", "26000"}}));
}

TEST(BrokerHousesTest, HousesSectorsAndRows) {
  // The brokers value is an object here, not a list, which reads as no houses instead of an
  // exception.
  EXPECT_TRUE(readBrokerHousesReply({{"brokers", {{"id", 1}}}}).empty());
  // The houses are deliberately out of number order and mixed with a stray string. The id 58.0
  // must read as the whole number 58, and a house that doesn't say whether it is active counts as
  // active.
  const std::vector<BrokerHouse> houses = readBrokerHousesReply(
      {{"brokers",
        {{{"id", 58.0}, {"name", "Fifty Eight"}, {"phone", "01-1"}, {"tmsUrl", "https://t58"}},
         "skipped",
         {{"id", 1}, {"name", "One"}, {"isActive", false}},
         {{"id", 17}, {"name", "Seventeen"}, {"websiteUrl", "https://s17"}}}}});
  ASSERT_EQ(houses.size(), 3u);
  EXPECT_EQ(houses[0].id, 58);
  EXPECT_TRUE(houses[0].isActive);
  EXPECT_EQ(BrokerHouse::fromJson(houses[0].toJson()), houses[0]);
  // Reading a single house is strict where reading the list skips non-objects: a missing id or a
  // name that isn't text throws.
  EXPECT_THROW(BrokerHouse::fromJson({{"name", "No number"}}), JsonConversionError);
  EXPECT_THROW(BrokerHouse::fromJson({{"id", 2}, {"name", 3}}), JsonConversionError);

  // The flag chooses whether closed houses are left out. With false all three come back, sorted by
  // number (58, 1, 17 becomes 1, 17, 58), and the closed one is marked "I".
  const std::vector<BrokerModel> all = brokerRowsOf(houses, false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].memberCode, 1);
  EXPECT_EQ(all[0].activeStatus, "I");
  EXPECT_EQ(all[1].memberCode, 17);
  EXPECT_EQ(all[1].website, "https://s17");
  EXPECT_EQ(all[2].id, "58");
  // The house's phone goes into contactNumber, and the row's own phone field stays empty. Code
  // showing a number from these rows has to read the former.
  EXPECT_EQ(all[2].contactNumber, "01-1");
  EXPECT_EQ(all[2].tmsLink, "https://t58");
  EXPECT_EQ(all[2].phone, "");
  EXPECT_EQ(brokerRowsOf(houses, true).size(), 2u);

  // The display name doesn't stand in for a missing name, which stays empty. The slug is required,
  // and a sector without one throws.
  EXPECT_EQ(
      readBrokerSectorsReply({{"content", {{{"slug", "finance"}, {"displayName", "Finance"}}}}})
          .at(0)
          .name,
      "");
  EXPECT_THROW(readBrokerSectorsReply({{"content", {{{"displayName", "Finance"}}}}}),
               JsonConversionError);

  AccDistResponse r;
  // The four ids cover the four outcomes. "058" finds house 58, so ids are matched as numbers and
  // not as text; an empty id and the unknown 99 stay without a name; and 17 already has a name,
  // which the house's "Seventeen" must not replace.
  r.entries = {entry("058", 1, 0), entry("", 1, 0), entry("99", 1, 0), entry("17", 1, 0)};
  r.entries[3].brokerName = "Kept";
  const AccDistResponse named = enrichAccDistWithBrokerNames(r, brokerHousesById(houses));
  EXPECT_EQ(named.entries[0].brokerName, "Fifty Eight");
  EXPECT_EQ(named.entries[1].brokerName, "");
  EXPECT_EQ(named.entries[2].brokerName, "");
  EXPECT_EQ(named.entries[3].brokerName, "Kept");
}

TEST(BrokerHousesTest, DialNumbersAndLinks) {
  // Spaces, brackets, dashes and slashes are dropped, leaving the digits and a leading plus.
  EXPECT_EQ(brokerDialUri("+977 (01) 441-2345"), "tel:+977014412345");
  EXPECT_EQ(brokerDialUri("01-4412345 / 46"), "tel:01441234546");
  // The https scheme is added only when the address has none. An explicit http address is kept as
  // it is, not upgraded.
  EXPECT_EQ(brokerWebUrl("tms58.example.np"), "https://tms58.example.np");
  EXPECT_EQ(brokerWebUrl("http://tms58.example.np"), "http://tms58.example.np");
  EXPECT_EQ(brokerWebUrl("https://tms58.example.np/login"), "https://tms58.example.np/login");
}

TEST(TopBrokersViewTest, PagingAndAmounts) {
  struct Case {
    std::int64_t loaded, limit, visible;
    TopBrokersPaginationDecision next;
  };
  // The arguments are rows loaded, rows asked for and rows shown; the result is the next shown
  // count and limit. Showing grows by 5 and stops at what is loaded, so 10 of 12 becomes 12. Only
  // when all 20 rows of a full load are shown does the limit rise, to 40, and the shown count then
  // runs ahead to 25 in expectation of the new rows.
  for (const Case& c : std::vector<Case>{{20, 20, 5, {10, 20}},
                                         {20, 20, 15, {20, 20}},
                                         {20, 20, 20, {25, 40}},  // every row shown: ask more
                                         {12, 20, 10, {12, 20}},
                                         {40, 40, 25, {30, 40}}}) {
    EXPECT_EQ(nextTopBrokersPagination(c.loaded, c.limit, c.visible), c.next)
        << c.loaded << " " << c.limit << " " << c.visible;
  }
  // Amounts use the Indian units: 12,345,678 / 10,000,000 is 1.23 Cr and 250,000 / 100,000 is 2.50
  // L. Thousands get one decimal, and anything below 1,000 is printed unchanged.
  EXPECT_EQ(topBrokersAmountText(12'345'678), "1.23 Cr");
  EXPECT_EQ(topBrokersAmountText(250'000), "2.50 L");
  EXPECT_EQ(topBrokersAmountText(12'345), "12.3K");
  EXPECT_EQ(topBrokersAmountText(999), "999");
}

TEST(TopBrokersViewTest, FamilyMembersPrintTheirPair) {
  EXPECT_EQ(topBrokersProvider.name(), "topBrokersProvider");
  EXPECT_EQ(topBrokersProvider({40, AccDistTimeframe::threeMonth}).describe(),
            "topBrokersProvider(limit: 40, timeframe: AccDistTimeframe.threeMonth)");
  // Equal arguments must give the very same provider object, not just an equal one, hence the
  // comparison of addresses. It also fixes the defaults at 20 rows and one day.
  EXPECT_EQ(&topBrokersProvider({20, AccDistTimeframe::oneDay}), &topBrokersProvider({}));
}

// ---- Over HTTP ---------------------------------------------------------------------------------

template <typename T>
T await(std::function<void(std::function<void(T)>)> start) {
  // The callback fills this local by reference, whether it runs inside start or later while the
  // loop is pumped. Callers name T explicitly because it can't be deduced from the generic lambdas
  // they pass.
  std::optional<T> out;
  start([&](T value) { out = std::move(value); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 15000));
  return std::move(*out);
}

TEST(BrokerToolsRepositoryTest, TopBrokersAndRowFailures) {
  // Each side answers with the status the test gives it.
  std::mutex mutex;
  // The handlers read these statuses while the test changes them between fetches, so every later
  // change is made under the mutex.
  std::map<std::string, int> status = {{"buy", 200}, {"sell", 200}};
  std::vector<std::string> seen;
  test::LocalHttpServer server;
  server.routes().Get("/api/broker-analysis/top-brokers", [&](const auto& req, auto& res) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string side = req.get_param_value("side");
    // Each request is noted as side, duration and limit, for example "sell 1W 5", so the test can
    // check what was really sent.
    seen.push_back(side + " " + req.get_param_value("duration") + " " +
                   req.get_param_value("limit"));
    res.status = status[side];
    // The amount is text that has to be read as 1250.5, and the second row lacks a broker id. The
    // body is the same whatever the status, so rows missing from a result were left out because of
    // the status.
    json body = {{"content",
                  {{{"brokerId", side == "buy" ? 58 : 17}, {"amount", "1250.5"}},
                   {{"brokerName", "No number"}, {"amount", 1}}}}};
    if (side == "sell") body["dateRange"] = "2024-01-01 to 2024-01-05";
    res.set_content(body.dump(), "application/json");
  });
  server.routes().Get("/api/broker-analysis/accumulation", [&](const auto&, auto& res) {
    std::lock_guard<std::mutex> lock(mutex);
    // This route follows the "buy" status too, so the row-failure cases at the end need to set
    // only that one.
    res.status = status["buy"];
    res.set_content("{}", "application/json");
  });
  server.start();
  auto repo =
      std::make_shared<AccumulationDistributionRepository>(std::make_shared<VeltaroApiClient>(
          ApiClientSettings{.baseUrl = server.url("")}, signedOutTokenSource()));
  Lifetime owner;
  // One fetch sends two requests, one for each side, and answers once with both combined.
  auto top = [&] {
    return await<TopBrokersResponse>([&](auto done) {
      repo->fetchTopBrokers(5, AccDistTimeframe::oneWeek, owner.token(), done);
    });
  };
  const TopBrokersResponse ok = top();
  ASSERT_TRUE(ok.success);
  ASSERT_EQ(ok.topBuyers.size(), 1u);  // the row without a number is dropped
  EXPECT_EQ(ok.topBuyers[0], (TopBrokerEntry{"58", "", 1250.5}));
  EXPECT_EQ(ok.topSellers[0].brokerId, "17");
  EXPECT_EQ(ok.dateRange, "2024-01-01 to 2024-01-05");  // the buy side has none
  EXPECT_EQ(seen.size(), 2u);
  // The list is searched, not indexed, because the two sides' requests may arrive in either order.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "sell 1W 5"), seen.end());

  // A side being prepared (503) has no rows and no date range; the other side stands.
  {
    std::lock_guard<std::mutex> lock(mutex);
    status = {{"buy", 200}, {"sell", 503}};
  }
  const TopBrokersResponse preparing = top();
  ASSERT_TRUE(preparing.success) << preparing.error.value_or("");
  EXPECT_EQ(preparing.topBuyers.size(), 1u);
  EXPECT_TRUE(preparing.topSellers.empty());
  EXPECT_EQ(preparing.dateRange, std::nullopt);  // the date range came with the sell side

  struct Case {
    int buy, sell;
    std::string error;
  };
  // Unlike a 503, a 404 on either side fails the whole fetch. In the second case the buy side
  // answers 200 with a row, and topBuyers must still be empty.
  for (const Case& c :
       std::vector<Case>{{404, 200, "Network error: top-brokers fetch failed: status=404"},
                         {200, 404, "Network error: top-brokers fetch failed: status=404"}}) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      status = {{"buy", c.buy}, {"sell", c.sell}};
    }
    const TopBrokersResponse r = top();
    EXPECT_FALSE(r.success) << c.error;
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.topBuyers.empty());
  }

  // For analysis rows a 503 is a failure with its own message, whereas the top brokers treat it as
  // an empty side. Other statuses are quoted in the text. The sell value plays no part in these
  // cases.
  for (const Case& c : std::vector<Case>{{503, 0, kBrokerAnalysisPreparing},
                                         {404, 0, "Failed to fetch data: status=404"}}) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      status["buy"] = c.buy;
    }
    // The first argument false asks for the accumulation side, which is the route set up above.
    const AccDistResponse r = await<AccDistResponse>(
        [&](auto done) { repo->fetchRows(false, {}, {entry("1", 1, 0)}, owner.token(), done); });
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.entries.empty());  // a failed later page carries no earlier rows
  }
}

// The sample backend's rows, houses and sectors read through the repositories.
TEST(BrokerToolsRepositoryTest, ReadsTheSampleBackend) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = backend.baseUrl()},
                                                   signedOutTokenSource());
  Lifetime owner;
  AccumulationDistributionRepository repo(client);
  AccDistQuery q;
  q.size = 5;
  q.sector = "hydro_power";
  const AccDistResponse first =
      await<AccDistResponse>([&](auto done) { repo.fetchRows(false, q, {}, owner.token(), done); });
  ASSERT_TRUE(first.success) << first.error.value_or("");
  ASSERT_EQ(first.entries.size(), 5u);
  ASSERT_TRUE(first.hasMore);
  q.page = 2;
  // The first page's rows are handed in and come back in front of the new ones, so the second
  // answer holds 5 + 5 = 10. The caller keeps no list of its own to merge.
  const AccDistResponse second = await<AccDistResponse>(
      [&](auto done) { repo.fetchRows(false, q, first.entries, owner.token(), done); });
  ASSERT_EQ(second.entries.size(), 10u);
  EXPECT_EQ(second.currentPage, 2);
  for (const AccDistEntry& e : second.entries) EXPECT_TRUE(e.isAccumulator());

  BrokerHousesRepository houses(client);
  const auto read = await<Outcome<std::vector<BrokerHouse>>>(
      [&](auto done) { houses.fetchAll(owner.token(), done); });
  ASSERT_TRUE(read.ok());
  const AccDistResponse named =
      enrichAccDistWithBrokerNames(second, brokerHousesById(read.value()));
  // Every broker in the sample rows needs a house in the sample directory, otherwise its name
  // would stay empty here.
  for (const AccDistEntry& e : named.entries) EXPECT_FALSE(e.brokerName.empty()) << e.brokerId;
  BrokerSectorsRepository sectorRepo(client);
  const auto sectors = await<Outcome<std::vector<BrokerSector>>>(
      [&](auto done) { sectorRepo.fetchAll(owner.token(), done); });
  ASSERT_TRUE(sectors.ok());
  EXPECT_EQ(sectors.value().size(), 13u);
}

// The names an analysis reads wait for the houses' read; a failed read gives none and is tried
// again by the next one; loaded houses answer at once.
TEST(BrokerToolsRepositoryTest, HouseNamesWaitForTheHousesAndRetryAFailure) {
  test::ScriptedServer server;
  server.set("GET /api/broker-houses", {500, "{}"});
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  std::optional<BrokerNames> got;
  auto read = [&] {
    // Clearing the earlier answer first means a value found later can only have come from this
    // read.
    got.reset();
    readBrokerHouseNames(container, LifetimeToken::always(),
                         [&](const BrokerNames& names) { got = names; });
  };
  read();
  EXPECT_FALSE(got);  // loading: the answer comes later
  ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }));
  // The caller is answered even when the houses can't be read, with an empty map instead of an
  // error, so nothing waits forever.
  EXPECT_TRUE(got->empty());
  server.set("GET /api/broker-houses", {200, R"({"brokers":[{"id":58,"name":"Fifty Eight"}]})"});
  read();
  ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, (BrokerNames{{58, "Fifty Eight"}}));
  read();
  ASSERT_TRUE(got.has_value());  // loaded: at once, without a new read
  // Two requests for three reads: the failed one and its retry. The third read was served from the
  // loaded houses.
  EXPECT_EQ(server.count("GET", "/api/broker-houses"), 2u);
}

TEST(BrokerToolsRepositoryTest, AFailedHouseReadIsTriedAgain) {
  test::ScriptedServer server;
  server.set("GET /api/broker-houses", {500, "{}"});
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  // The subscriptions are kept in variables so that they last until the end of the test, while the
  // providers move from failure to data.
  auto sub = container.listen(brokerHousesProvider, [](const auto&) {});
  // What is made of the houses fails with them, and loads while they load.
  auto byId = container.listen(brokerHousesByIdProvider, [](const auto&) {});
  auto active = container.listen(brokersProvider, [](const auto&) {});
  auto all = container.listen(brokerListProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(brokerHousesProvider).hasError(); }));
  // The plain function turns a failed read into an empty map, while the provider built on the same
  // houses passes the error on. Callers who must tell "none" from "failed" need the provider.
  EXPECT_TRUE(brokerHousesByIdOf(container.read(brokerHousesProvider)).empty());
  EXPECT_TRUE(container.read(brokerHousesByIdProvider).hasError());
  EXPECT_TRUE(container.read(brokersProvider).hasError());
  EXPECT_TRUE(container.read(brokerListProvider).hasError());
  server.set("GET /api/broker-houses", {200, R"({"brokers":[{"id":58,"name":"Fifty Eight"},
      {"id":17,"name":"Closed","isActive":false},{"id":4,"name":"Four"},
      {"id":58,"name":"Fifty Eight Again"}]})"});
  // After a failure ensureLoaded starts a new read, and once data is there it does nothing. The
  // count of two below is the failed read plus this one.
  container.notifier(brokerHousesProvider).ensureLoaded();
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(brokerHousesProvider).hasData(); }));
  EXPECT_EQ(brokerHousesByIdOf(container.read(brokerHousesProvider)).at(58).name,
            "Fifty Eight Again");
  container.notifier(brokerHousesProvider).ensureLoaded();  // loaded: no new read
  EXPECT_EQ(server.count("GET", "/api/broker-houses"), 2u);
  // By number, the later house of a number standing; the rows sorted by number, the directory's
  // without the closed house.
  ASSERT_NE(container.read(brokerHousesByIdProvider).value(), nullptr);
  EXPECT_EQ(container.read(brokerHousesByIdProvider).value()->at(58).name, "Fifty Eight Again");
  // Gives the member codes in row order, or an empty list when the provider has no value, so a
  // failed provider shows up as a mismatch and not as a null dereference.
  auto codes = [&](const Provider<AsyncValue<std::vector<BrokerModel>>>& p) {
    std::vector<std::int64_t> out;
    if (const auto* rows = container.read(p).value()) {
      for (const BrokerModel& m : *rows) out.push_back(m.memberCode);
    }
    return out;
  };
  // The map keeps one house per number, but the rows keep both houses numbered 58. The closed 17
  // appears only in the full list, at index 1, marked "I".
  EXPECT_EQ(codes(brokersProvider), (std::vector<std::int64_t>{4, 58, 58}));
  EXPECT_EQ(codes(brokerListProvider), (std::vector<std::int64_t>{4, 17, 58, 58}));
  EXPECT_EQ(container.read(brokerListProvider).value()->at(1).activeStatus, "I");
}

// ---- Broker holdings -------------------------------------------------------------------------

TEST(BrokerHoldingsTest, RepliesAreSortedAndReadStrictly) {
  // Bad data is tolerated down to the lists: MMM isn't an object and is dropped, and a period that
  // isn't a list reads as empty. The values 12.9 and -12.9 check that fractions are cut towards
  // zero, giving 12 and -12, and the last entry has no broker and a null value.
  const json data = {
      {"ZZZ",
       {{"one_day", {{{"broker", "58"}, {"value", 12.9}}}},
        {"one_day_asc", {{{"broker", "17"}, {"value", -12.9}}, {{"value", nullptr}}}}}},
      {"AAA", {{"six_month", json::array()}, {"one_week", "not a list"}}},
      {"MMM", 5}};
  const BrokerHoldingsResult r = BrokerHoldingsResult::fromApiResponse(data);
  ASSERT_EQ(r.holdings.size(), 2u);
  EXPECT_EQ(r.holdings[0].symbol, "AAA");
  EXPECT_TRUE(r.holdings[0].sixMonthAsc.empty());
  EXPECT_TRUE(r.holdings[0].oneWeek.empty());
  const SymbolBrokerHolding& z = r.holdings[1];
  // The flag picks between a period's two lists: true reads one_day, false reads one_day_asc. In
  // the latter the incomplete entry is kept, as an empty broker with value 0.
  EXPECT_EQ(z.list(BrokerHoldingPeriod::oneDay, true),
            (std::vector<BrokerHoldingEntry>{{"58", 12}}));
  EXPECT_EQ(z.list(BrokerHoldingPeriod::oneDay, false),
            (std::vector<BrokerHoldingEntry>{{"17", -12}, {"", 0}}));
  // The record writes its own key style: what arrived as one_day_asc goes out as oneDayAsc.
  EXPECT_EQ(z.toJson()["oneDayAsc"][0]["value"], -12);
  EXPECT_EQ(brokerHoldingPeriodLabel(BrokerHoldingPeriod::sixMonth), "6M");
  // Inside a list the reading is strict. An entry that isn't an object, or a broker that isn't
  // text, throws for the whole reply.
  EXPECT_THROW(BrokerHoldingsResult::fromApiResponse({{"A", {{"one_day", {1}}}}}),
               JsonConversionError);
  EXPECT_THROW(BrokerHoldingsResult::fromApiResponse({{"A", {{"one_day", {{{"broker", 5}}}}}}}),
               JsonConversionError);
}

// Equal records hash alike wherever they came from; order within a list counts; the text form
// names every field in order.
TEST(BrokerHoldingsTest, EqualityHashAndTextFollowTheFieldsInOrder) {
  const BrokerHoldingEntry a{"58", 12}, b{"17", -3};
  SymbolBrokerHolding rising;
  rising.symbol = "NABIL";
  rising.oneDay = {a, b};
  SymbolBrokerHolding swapped = rising;
  swapped.oneDay = {b, a};
  SymbolBrokerHolding falling;
  falling.symbol = "NABIL";
  // The same entries in the same order, but under another field. A hash that ran all lists
  // together without marking their place would confuse this record with rising.
  falling.oneDayAsc = {a, b};
  struct Case {
    const char* what;
    std::size_t leftHash, rightHash;
    bool equal;
  };
  for (const Case& c : {
           Case{"same entry from another list", a.hash(), rising.oneDay[0].hash(), true},
           Case{"another entry", a.hash(), b.hash(), false},
           Case{"a copy", rising.hash(), SymbolBrokerHolding(rising).hash(), true},
           Case{"one list reordered", rising.hash(), swapped.hash(), false},
           Case{"the same entries in another list", rising.hash(), falling.hash(), false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.leftHash == c.rightHash, c.equal);
  }
  EXPECT_NE(rising, swapped);
  EXPECT_NE(rising, falling);

  EXPECT_EQ(b.toString(), "BrokerHoldingEntry(broker: 17, value: -3)");
  EXPECT_EQ(rising.toString(),
            "SymbolBrokerHolding(symbol: NABIL, oneDay: [BrokerHoldingEntry(broker: 58, value: "
            "12), BrokerHoldingEntry(broker: 17, value: -3)], oneWeek: [], oneMonth: [], "
            "sixMonth: [], oneDayAsc: [], oneWeekAsc: [], oneMonthAsc: [], sixMonthAsc: [])");
  EXPECT_EQ(BrokerHoldingsResult{}.toString(), "BrokerHoldingsResult(holdings: [])");
  const BrokerHoldingsResult one{{falling}};
  // Searching backwards from position 0 can match only at the start, so this is a check that the
  // text begins this way.
  EXPECT_EQ(one.toString().rfind("BrokerHoldingsResult(holdings: [SymbolBrokerHolding(symbol: "
                                 "NABIL, oneDay: [], ",
                                 0),
            0u);
  EXPECT_NE(one.hash(), BrokerHoldingsResult{{rising}}.hash());
}

// Holds every call until the test answers it.
class HeldFunctions : public CloudFunctions {
 public:
  struct Call {
    CloudJson data;
    CloudCallback<CloudJson> done;
  };
  void call(const std::string& name, const CloudJson& data,
            CloudCallback<CloudJson> done) override {
    EXPECT_EQ(name, "get_broker_holdings");
    // The callback is stored and not run, so a load stays pending until the test calls done, in
    // whatever order it likes.
    calls.push_back({data, std::move(done)});
  }
  // Adding to the end of a deque leaves references to its elements valid, so a callback run from
  // here may itself cause a new call to be queued. A vector could move the callback while it runs.
  std::deque<Call> calls;
};

// A successful reply in the service's shape, with one symbol and one entry. The symbol is what
// tells the test which answer ended up in the state.
CloudJson holdingsOf(const std::string& symbol) {
  return {{"success", true},
          {"data", {{symbol, {{"one_day", {{{"broker", "1"}, {"value", 5}}}}}}}}};
}

TEST(BrokerHoldingsTest, NotifierKeepsTheSectorAndOnlyTheNewestAnswer) {
  auto functions = std::make_shared<HeldFunctions>();
  ProviderContainer container({brokerHoldingRepositoryProvider.overrideWithValue(
      std::make_shared<BrokerHoldingRepository>(functions))});
  // Listening is what starts the first load. It is waited for here, while the later calls made by
  // updateSector and refresh are expected in the queue at once.
  auto sub = container.listen(brokerHoldingsProvider, [](const auto&) {});
  auto& notifier = container.notifier(brokerHoldingsProvider);
  auto state = [&] { return container.read(brokerHoldingsProvider); };
  ASSERT_TRUE(test::pumpUntil([&] { return functions->calls.size() == 1; }));
  EXPECT_EQ(functions->calls[0].data, CloudJson::object());  // all sectors
  functions->calls[0].done(holdingsOf("NABIL"));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().holdings.at(0).symbol, "NABIL");

  // A sector change overtakes a slower load for all sectors; a blank sector is all sectors.
  // The overtaken load still completes its caller (a pull's indicator waits for it).
  int overtakenDone = 0;
  // Both loads are now pending, as calls 1 and 2. Only the latest may change the state, whatever
  // order the answers come in.
  notifier.updateSector("hydro_power", [&] { ++overtakenDone; });
  notifier.updateSector("");
  ASSERT_EQ(functions->calls.size(), 3u);
  EXPECT_EQ(functions->calls[1].data, (CloudJson{{"sector", "hydro_power"}}));
  EXPECT_EQ(functions->calls[2].data, CloudJson::object());
  EXPECT_EQ(state().selectedSector, std::nullopt);
  functions->calls[1].done(holdingsOf("STALE"));  // overtaken: lands nowhere
  ASSERT_TRUE(test::pumpUntil([&] { return overtakenDone == 1; }));
  // The stale answer completed its caller but must not end the loading, because call 2 is still
  // unanswered.
  EXPECT_TRUE(state().isLoading);
  functions->calls[2].done(holdingsOf("AHPC"));
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().holdings.at(0).symbol, "AHPC");

  // A failure keeps the holdings; refresh asks the last sector again.
  notifier.updateSector("finance");
  functions->calls[3].done(CloudJson{{"success", false}, {"message", "Not ready"}});
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  // A refusal inside a reply shows its message behind "Exception: ", whereas a CloudError further
  // down shows its message alone.
  EXPECT_EQ(state().error, "Exception: Not ready");
  EXPECT_EQ(state().holdings.at(0).symbol, "AHPC");
  notifier.refresh();
  // The sector stays chosen although its load failed, so refresh asks for finance again and not
  // for the last sector that worked.
  EXPECT_EQ(functions->calls[4].data, (CloudJson{{"sector", "finance"}}));
  // The old error goes as soon as the new load starts, before any answer has come.
  EXPECT_FALSE(state().error.has_value());
  functions->calls[4].done(CloudError{"unavailable", "The service is unavailable"});
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().error, "The service is unavailable");
  notifier.refresh();
  // Success without data counts as a failure, and since the reply has no message the general text
  // is used.
  functions->calls[5].done(CloudJson{{"success", true}});
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().error, "Exception: Failed to fetch broker holdings");
}

}  // namespace
}  // namespace veltaro
