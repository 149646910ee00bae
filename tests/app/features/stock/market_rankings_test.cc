// The ranking providers over a scripted backend: a refusal is a failure to show with its retry,
// never an empty list, for the top rankings and the hot-and-trending list alike; a 200 reply
// keeps the entries that move the ranking's way.
#include "app/features/stock/notifiers/market_rankings.h"

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/provider.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

bool settled(const RankingState& s) {
  return s.isSuccess() || s.isError();
}

// The hot-and-trending list and the gainers ranking as the server answers them.
struct Loaded {
  RankingState hot;
  RankingState gainers;
};
Loaded loadFrom(test::ScriptedServer& server) {
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  auto hot = container.listen(hotTrendingRankingsProvider, [](const auto&) {});
  auto top = container.listen(topRankingsProvider(RankingType::gainers), [](const auto&) {});
  EXPECT_TRUE(test::pumpUntil([&] {
    return settled(container.read(hotTrendingRankingsProvider)) &&
           settled(container.read(topRankingsProvider(RankingType::gainers)));
  }));
  return {container.read(hotTrendingRankingsProvider),
          container.read(topRankingsProvider(RankingType::gainers))};
}

TEST(MarketRankingsTest, EachRankingDescribesItselfByItsType) {
  EXPECT_EQ(topRankingsProvider(RankingType::gainers).describe(),
            "topRankingsProvider(RankingType.gainers)");
}

TEST(MarketRankingsTest, ARefusalIsAnErrorNotAnEmptyList) {
  for (int status : {404, 400, 500}) {
    test::ScriptedServer server;
    server.set("GET /api/market/rankings/transactions", {status, R"({"message":"no"})"});
    server.set("GET /api/market/rankings/gainers", {status, R"({"message":"no"})"});
    const Loaded loaded = loadFrom(server);
    ASSERT_TRUE(loaded.hot.isError()) << status;
    EXPECT_EQ(loaded.hot.errorValue()->statusCode, status);
    EXPECT_FALSE(loaded.hot.errorValue()->message.empty());
    ASSERT_TRUE(loaded.gainers.isError()) << status;
    EXPECT_EQ(loaded.gainers.errorValue()->statusCode, status);
  }
}

TEST(MarketRankingsTest, RepliesKeepTheirOrderAndTheRankingsDirection) {
  test::ScriptedServer server;
  const std::string body = R"({"entries": [{"symbol": "A", "percentChange": 2},
      {"symbol": "B", "percentChange": 0}, 7, {"symbol": "C", "percentChange": -1},
      {"symbol": "D", "percentChange": 5}]})";
  server.set("GET /api/market/rankings/transactions", {200, body});
  server.set("GET /api/market/rankings/gainers", {200, body});
  const Loaded loaded = loadFrom(server);
  const auto symbols = [](const RankingState& s) {
    std::vector<std::string> out;
    if (s.data())
      for (const auto& e : *s.data()) out.push_back(e.symbol);
    return out;
  };
  EXPECT_EQ(symbols(loaded.hot), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(symbols(loaded.gainers), (std::vector<std::string>{"A", "D"}));
}

}  // namespace
}  // namespace veltaro
