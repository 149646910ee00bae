// The app's REST client, event hub and stock repository reading the sample backend program.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/network/http_firebase_functions.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The repository's view of the live events, served by the app's one event hub.
class HubEvents : public LiveEventSource {
 public:
  explicit HubEvents(MarketSseHub& hub) : hub_(hub) {}
  void ensureStarted() override { hub_.ensureStarted(); }
  Stream<SseEvent> eventsOf(const std::string& name) const override { return hub_.eventsOf(name); }
  void decodeOnStream(const std::string& name, SseDecoder decoder) override {
    hub_.decodeOnStream(name, std::move(decoder));
  }

 private:
  // Not owned: the hub must outlive every repository that holds this adapter.
  MarketSseHub& hub_;
};

// gtest builds a new fixture for each test, so each runs against its own backend.
class SampleBackendEndToEnd : public ::testing::Test {
 protected:
  // The backend is started in the initializer list because the client's settings need its base
  // URL.
  SampleBackendEndToEnd()
      : backend_({"--market", "open", "--replay-speed", "900", "--push-ms", "150"}) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }

  // Turns the callback request into a blocking one by pumping the main loop until the reply is in.
  // A timeout is recorded as a failure naming the path; a failed outcome gives an empty response,
  // which the caller's own checks must catch.
  HttpResponse get(const std::string& path, QueryParameters query = {}) {
    std::optional<Outcome<HttpResponse>> reply;
    client_->get(
        path, life_.token(), [&](Outcome<HttpResponse> o) { reply = std::move(o); },
        std::move(query));
    EXPECT_TRUE(test::pumpUntil([&] { return reply.has_value(); }, 15000)) << path;
    if (!reply || !reply->ok()) return {};
    return reply->value();
  }

  // Members are destroyed in reverse order: the lifetime first, then the client, and the backend
  // last, so the server is still there while the client goes.
  test::SampleBackend backend_;
  std::shared_ptr<VeltaroApiClient> client_;
  Lifetime life_;
};

TEST_F(SampleBackendEndToEnd, RestClientReadsTheMarket) {
  const HttpResponse snapshot = get("/api/market/snapshot");
  EXPECT_EQ(snapshot.statusCode, 200);
  EXPECT_EQ(snapshot.data["status"]["state"], "open");

  const HttpResponse history = get("/api/price-history", {{"page", "2"}, {"size", "30"}});
  EXPECT_EQ(history.statusCode, 200);
  EXPECT_EQ(history.data["content"].size(), 30u);
  EXPECT_EQ(history.data["pagination"]["currentPage"], 2);

  // A refused request still comes back as a response the caller can read.
  const HttpResponse unknown = get("/api/stocks/NOSUCH");
  // get() returns the reply's value only when the outcome is ok, so seeing 404 here proves that an
  // error status is not turned into a failed outcome.
  EXPECT_EQ(unknown.statusCode, 404);
  EXPECT_TRUE(unknown.data["message"].is_string());
}

TEST_F(SampleBackendEndToEnd, RepositoryMapsStocksAndFollowsLivePrices) {
  // Declared before the repository, which reaches it by reference through HubEvents, so it is
  // destroyed after it.
  MarketSseHub hub(backend_.baseUrl());
  StockRepositoryV2 repository({client_, std::make_shared<HubEvents>(hub), nullptr});

  // One stock by symbol, asked in lower case.
  std::optional<Outcome<std::optional<StockModel>>> one;
  std::optional<Outcome<StockListPtr>> all;
  // The whole list comes first because the lookup below takes its symbol, and the values to
  // compare, from the first stock in it.
  repository.fetchAllStocks(life_.token(), [&](Outcome<StockListPtr> o) { all = std::move(o); });
  ASSERT_TRUE(test::pumpUntil([&] { return all.has_value(); }, 15000));
  ASSERT_TRUE(all->ok());
  const StockListPtr list = all->value();
  ASSERT_GE(list->size(), 200u);
  const StockModel& first = list->front();
  EXPECT_GT(first.ltp, 0);
  EXPECT_NE(first.subIndexId, 0);
  EXPECT_FALSE(first.companyName.empty());

  std::string lower = first.symbol;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  repository.getStockBySymbol(lower, life_.token(),
                              [&](Outcome<std::optional<StockModel>> o) { one = std::move(o); });
  ASSERT_TRUE(test::pumpUntil([&] { return one.has_value(); }, 15000));
  ASSERT_TRUE(one->ok());
  ASSERT_TRUE(one->value().has_value());
  EXPECT_EQ(one->value()->symbol, first.symbol);
  EXPECT_EQ(one->value()->sectorName, first.sectorName);

  // The stock hub: the REST list, then live lists whose prices move.
  std::vector<StockListPtr> lists;
  Subscription stocks =
      repository.getAllStocksStream().listen([&](const StockListPtr& l) { lists.push_back(l); });
  std::vector<IndexListPtr> indices;
  Subscription top = repository.getMarketIndicesStream().listen(
      [&](const IndexListPtr& l) { indices.push_back(l); });
  // True once a stock's price differs between two live lists. lists[0] is the REST list and
  // lists[1] the first live one, so three lists are needed: with two, back() would be lists[1]
  // compared with itself. A symbol found in only one list does not count as a change.
  auto pricesDiffer = [&] {
    if (lists.size() < 3) return false;
    std::map<std::string, double> before;
    for (const StockModel& s : *lists[1]) before[s.symbol] = s.ltp;
    for (const StockModel& s : *lists.back()) {
      if (before.count(s.symbol) && before[s.symbol] != s.ltp) return true;
    }
    return false;
  };
  ASSERT_TRUE(test::pumpUntil([&] { return pricesDiffer() && indices.size() >= 2; }, 20000))
      << lists.size() << " stock lists, " << indices.size() << " index lists";
  EXPECT_EQ(lists.back()->size(), list->size());
  ASSERT_FALSE(indices.back()->empty());
  EXPECT_EQ(indices.back()->front().type, "index");
  EXPECT_GT(indices.back()->front().currentValue, 0);

  // The same hub hands the market events to their own readers.
  std::set<std::string> states;
  // Repeated events fold into one entry of the set, so the equality below holds only if every
  // state heard so far was open.
  Subscription status = hub.eventsOf("market-summary").listen([&](const SseEvent& e) {
    states.insert(nlohmann::json::parse(e.data, nullptr, false).value("state", ""));
  });
  ASSERT_TRUE(test::pumpUntil([&] { return !states.empty(); }, 15000));
  EXPECT_EQ(states, std::set<std::string>{"open"});

  // The listeners write into this test's local vectors and set, so they are cancelled first; the
  // repository is disposed before the hub it listens to.
  stocks.cancel();
  top.cancel();
  status.cancel();
  repository.dispose();
  hub.dispose();
}

TEST_F(SampleBackendEndToEnd, CallableFunctionsAnswerThroughTheFunctionsClient) {
  FunctionsSettings settings;
  settings.projectId = "demo-veltaro";
  settings.origin = backend_.baseUrl() + "/" + settings.projectId + "/" + settings.region;
  const HttpFirebaseFunctions functions(settings, test::sampleUserTokens(backend_));
  // Blocks like get(), but returns the outcome itself so that a test can look at the error of a
  // failed call.
  auto call = [&](const std::string& name, nlohmann::json parameters) {
    std::optional<Outcome<nlohmann::json>> reply;
    functions.httpsCallable(name).call(std::move(parameters), life_.token(),
                                       [&](Outcome<nlohmann::json> o) { reply = std::move(o); });
    EXPECT_TRUE(test::pumpUntil([&] { return reply.has_value(); }, 15000)) << name;
    return reply.value_or(Outcome<nlohmann::json>::failure(nullptr));
  };

  const HttpResponse stock = get("/api/stocks");
  const std::string symbol = stock.data["stocks"][0]["symbol"];
  const Outcome<nlohmann::json> depth = call("get_market_depth", {{"symbol", symbol}});
  ASSERT_TRUE(depth.ok());
  EXPECT_EQ(depth.value()["success"], true);
  EXPECT_FALSE(depth.value()["data"]["sellMarketDepthList"].empty());

  const Outcome<nlohmann::json> missing = call("no_such_function", nlohmann::json::object());
  ASSERT_FALSE(missing.ok());
  try {
    // The error is carried as an exception pointer, so its type shows only when rethrown. The last
    // handler turns another type into a test failure.
    std::rethrow_exception(missing.error());
  } catch (const FirebaseFunctionsException& e) {
    EXPECT_EQ(e.code(), "not-found");
  } catch (...) {
    ADD_FAILURE() << "not a functions error";
  }
}

}  // namespace
}  // namespace veltaro
