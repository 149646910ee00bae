#include "app/features/stock/notifiers/market_rankings.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/connection_state.h"

namespace veltaro {

namespace {

// Reads one ranking reply into the state: a refusal (non-200, or a body that is no object) the
// error state with a warning, never an empty list that would read as "no data"; a transport
// failure the error state with the client's classification; an unreadable entry the error
// state too.
void fetchRanking(const std::shared_ptr<VeltaroApiClient>& client, const std::string& path,
                  QueryParameters query, std::optional<RankingType> direction,
                  const std::string& label, LifetimeToken owner,
                  std::function<void(RankingState)> done) {
  client->get(
      path, owner,
      [direction, label, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e(label + " failed", result.error());
          const AppException error = AppException::fromError(result.error());
          done(RankingState::error(
              ApiError{"ranking_failed", error.message(), error.statusCode(), std::nullopt}));
          return;
        }
        const auto& response = result.value();
        if (response.statusCode != 200 || !response.data.is_object()) {
          AppLogger::w(label + " non-200 (" + std::to_string(response.statusCode) + ")");
          const AppException error = AppException::fromStatus(response.statusCode);
          done(RankingState::error(
              ApiError{"ranking_failed", error.message(), response.statusCode, std::nullopt}));
          return;
        }
        try {
          auto entries = readRankingEntries(response.data);
          if (direction) entries = keepMatchingDirection(*direction, std::move(entries));
          done(RankingState::success(std::move(entries)));
        } catch (const std::exception& e) {
          done(RankingState::error(ApiError{e.what(), e.what(), std::nullopt, std::nullopt}));
        }
      },
      std::move(query));
}

}  // namespace

const NotifierProvider<TopTradersRangeNotifier> topTradersRangeProvider("topTradersRangeProvider");
const NotifierProvider<TopTradersSectorNotifier> topTradersSectorProvider(
    "topTradersSectorProvider");
const NotifierProvider<HotTrendingSectorNotifier> hotTrendingSectorProvider(
    "hotTrendingSectorProvider");

const NotifierProviderFamily<TopRankingsNotifier, RankingType> topRankingsProvider(
    "topRankingsProvider");
const NotifierProvider<HotTrendingRankingsNotifier> hotTrendingRankingsProvider(
    "hotTrendingRankingsProvider");

const NotifierProviderFamily<TopRankingsHealthNotifier, RankingType> topRankingsHealthProvider(
    "topRankingsHealthProvider");

RankingState TopRankingsNotifier::build() {
  // A new range or sector is a new ranking: nothing of the old one is shown or stale (its
  // health watches the same query).
  ref().watch(veltaroApiClientProvider);
  ref().watch(topTradersRangeProvider);
  ref().watch(topTradersSectorProvider);
  readAgainWhenBack(ref(), [this] {
    if (ref().read(topRankingsHealthProvider(type_)).stale()) refresh();
  });
  fetch();
  return RankingState::loading();
}

RefreshHealth TopRankingsHealthNotifier::build() {
  // What the ranking's build watches: the ranking it is the health of goes with them.
  ref().watch(veltaroApiClientProvider);
  ref().watch(topTradersRangeProvider);
  ref().watch(topTradersSectorProvider);
  return {};
}

void TopRankingsNotifier::refresh() {
  if (state().isSuccess()) {
    ref().notifier(topRankingsHealthProvider(type_)).retrying();
  } else {
    setState(RankingState::loading());
  }
  fetch();
}

void TopRankingsNotifier::fetch() {
  const auto& client = ref().read(veltaroApiClientProvider);
  const TopTradersRange range = ref().read(topTradersRangeProvider);
  const TopTradersSector sector = ref().read(topTradersSectorProvider);
  QueryParameters query{{"range", apiValue(range)}, {"limit", "100"}};
  if (sector != TopTradersSector::all) query.add("sector", apiValue(sector));
  const std::string label = std::string("topRankings(") + apiValue(type_) + ", " + apiValue(range) +
                            ", " + apiValue(sector) + ")";
  fetchRanking(client, std::string("/api/market/rankings/") + apiValue(type_), std::move(query),
               type_, label, lifetime(),
               LatestReply::answer<RankingState>(replies_.next(), [this](RankingState s) {
                 auto& health = ref().notifier(topRankingsHealthProvider(type_));
                 if (s.isSuccess()) {
                   setState(std::move(s));
                   health.landed();
                 } else if (state().isSuccess()) {
                   // A failed read over a ranking shown: kept, marked stale.
                   health.failed();
                 } else {
                   // Nothing of this ranking shown: the error, and no stale notice beside it.
                   setState(std::move(s));
                   health.cleared();
                 }
               }));
}

RankingState HotTrendingRankingsNotifier::build() {
  const auto& client = ref().watch(veltaroApiClientProvider);
  const TopTradersSector sector = ref().watch(hotTrendingSectorProvider);
  QueryParameters query{{"range", "1D"}, {"limit", "10"}};
  if (sector != TopTradersSector::all) query.add("sector", apiValue(sector));
  fetchRanking(client, "/api/market/rankings/transactions", std::move(query), std::nullopt,
               std::string("hotTrendingRankings(") + apiValue(sector) + ")", lifetime(),
               [this](RankingState s) { setState(std::move(s)); });
  return RankingState::loading();
}

}  // namespace veltaro
