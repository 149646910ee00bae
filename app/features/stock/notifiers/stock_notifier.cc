#include "app/features/stock/notifiers/stock_notifier.h"

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/async.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/stock/notifiers/stock_market_decision.h"

namespace veltaro {

namespace {

std::string orNull(const std::optional<std::string>& text) {
  return text ? *text : "null";
}

// The moment of the market's "as of" stamp (a text without a zone is Nepal time).
std::optional<ReplyMoment> keptMoment(const std::optional<std::string>& asOf) {
  if (!asOf || asOf->empty()) return std::nullopt;
  try {
    return ReplyMoment(
        std::chrono::microseconds(parseBackendDateTimeText(*asOf).microsecondsSinceEpoch));
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace

namespace {

// The `stocks_cache` box through the app's cache service; the list's maps are decoded and
// encoded on a worker.
class BoxStockListCache final : public StockListCache {
 public:
  explicit BoxStockListCache(std::shared_ptr<BoxCacheService> service)
      : service_(std::move(service)) {}

  bool hasNoCache() override { return service_->hasNoCache(); }

  void getCachedStocks(std::function<void(std::optional<std::vector<StockModel>>)> done) override {
    auto maps = std::make_shared<std::optional<std::vector<nlohmann::json>>>(
        service_->getCachedStockMaps());
    runAsync(
        LifetimeToken::always(),
        [maps]() -> std::optional<std::vector<StockModel>> {
          if (!*maps) return std::nullopt;
          std::vector<StockModel> stocks;
          stocks.reserve((*maps)->size());
          for (const auto& m : **maps) stocks.push_back(StockModel::fromJson(m));
          return stocks;
        },
        [service = service_,
         done = std::move(done)](Outcome<std::optional<std::vector<StockModel>>> result) {
          if (!result.ok()) {
            // A stored list that does not decode is dropped, so it is not read again at the next
            // start and the cache no longer counts as present.
            service->dropDamagedStocks(result.error());
            done(std::nullopt);
            return;
          }
          done(std::move(result).value());
        });
  }

  bool isCacheFreshFor(const std::optional<std::string>& asOf) override {
    return service_->isCacheFreshFor(asOf);
  }

  std::optional<std::string> cachedAsOf() override { return service_->getCachedAsOf(); }

  void cacheStocks(StockListPtr stocks, const std::string& asOf) override {
    runAsync(
        LifetimeToken::always(),
        [stocks] {
          std::vector<nlohmann::json> maps;
          maps.reserve(stocks->size());
          for (const auto& s : *stocks) maps.emplace_back(s.toJson());
          return maps;
        },
        [service = service_, asOf](Outcome<std::vector<nlohmann::json>> maps) {
          if (maps.ok()) service->cacheStocks(maps.value(), asOf);
        });
  }

 private:
  std::shared_ptr<BoxCacheService> service_;
};

}  // namespace

const Provider<std::shared_ptr<StockListCache>> stockListCacheProvider(
    "stockListCacheProvider", [](Ref& ref) -> std::shared_ptr<StockListCache> {
      return std::make_shared<BoxStockListCache>(ref.watch(boxCacheServiceProvider));
    });

const NotifierProvider<StockNotifier> stockProvider("stockProvider");
const NotifierProvider<RefreshHealthNotifier> stockListHealthProvider("stockListHealthProvider");

AppState<StockListPtr> StockNotifier::build() {
  cache_ = ref().read(stockListCacheProvider);
  repository_ = ref().read(stockRepositoryProvider);
  ref().onDispose([this] { detachStream(); });
  loadCacheForInstantDisplay();
  // The first decision runs after build has returned the loading state.
  postToMainLoop(lifetime(), [this] {
    if (!lastSummary_) onMarketSummary(std::nullopt, ref().read(stockMarketSummaryProvider));
  });
  ref().listen(stockMarketSummaryProvider, [this](const std::optional<StockMarketSummary>& next) {
    onMarketSummary(lastSummary_, next);
  });
  return AppState<StockListPtr>::loading();
}

void StockNotifier::loadCacheForInstantDisplay() {
  if (!cache_ || cache_->hasNoCache()) {
    showKeptLiveList();
    return;
  }
  auto token = lifetime();
  cache_->getCachedStocks([this, token](std::optional<std::vector<StockModel>> cached) {
    if (!token.alive()) return;
    if (!cached || cached->empty()) {
      showKeptLiveList();
      return;
    }
    if (state().isSuccess()) return;
    AppLogger::i("StockNotifier: instant display from cache (" + std::to_string(cached->size()) +
                 " stocks)");
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(*cached))));
    // The kept list dates from the market's moment it was stored under: it is no update.
    if (auto keptAt = keptMoment(cache_->cachedAsOf())) {
      ref().notifier(stockListHealthProvider).kept(*keptAt);
    }
  });
}

void StockNotifier::showKeptLiveList() {
  if (repository_ == nullptr) return;
  repository_->readKeptStocks(lifetime(), [this](std::optional<KeptList<StockModel>> kept) {
    if (!kept || !kept->list || kept->list->empty() || state().isSuccess()) return;
    AppLogger::i("StockNotifier: instant display from the live list kept on disk (" +
                 std::to_string(kept->list->size()) + " stocks)");
    // A first read that failed meanwhile is a failed refresh of the list shown now.
    const bool readFailed = state().isError();
    setState(AppState<StockListPtr>::success(kept->list));
    auto& health = ref().notifier(stockListHealthProvider);
    health.kept(kept->keptAt);
    if (readFailed) health.failed();
  });
}

void StockNotifier::onMarketSummary(const std::optional<StockMarketSummary>& previous,
                                    const std::optional<StockMarketSummary>& next) {
  if (!next) return;
  lastSummary_ = next;
  AppLogger::i("StockNotifier: market " + (previous ? previous->marketStatus : "null") + " -> " +
               next->marketStatus + ", asOf=" + orNull(next->asOf) +
               ", streamActive=" + (streamActive_ ? "true" : "false"));
  switch (decideStockMarketAction(next->marketStatus, streamActive_)) {
    case StockMarketAction::attachStream:
      attachStream();
      break;
    case StockMarketAction::none:
      break;
    case StockMarketAction::cacheCurrentAndDetach:
      cacheCurrentStocks(next->asOf);
      detachStream();
      // A stream dropped before it delivered a list leaves nothing shown and nothing coming:
      // the list is fetched as for a closed market.
      if (!state().isSuccess()) serveCacheOrFetch(next->asOf);
      break;
    case StockMarketAction::serveCacheOrFetch:
      serveCacheOrFetch(next->asOf);
      break;
  }
}

void StockNotifier::serveCacheOrFetch(const std::optional<std::string>& asOf) {
  if (keepsShownList(cache_ && cache_->isCacheFreshFor(asOf), state().isSuccess())) {
    AppLogger::i("StockNotifier: cache is fresh for asOf=" + orNull(asOf));
    return;
  }
  AppLogger::i("StockNotifier: cache stale or missing, fetching with .get()");
  fetchAndStore(asOf, "StockNotifier: fetch error");
}

void StockNotifier::fetchAndStore(const std::optional<std::string>& asOf, const char* errorLine,
                                  std::function<void()> done, bool live) {
  if (repository_ == nullptr) {
    // A notifier without a backend (a stream alone) has nothing to read again.
    if (done) done();
    return;
  }
  const unsigned long pushesBefore = pushes_;
  repository_->fetchAllStocks(lifetime(), [this, asOf, errorLine, done = std::move(done), live,
                                           pushesBefore](Outcome<StockListPtr> result) {
    if (!result.ok()) {
      AppLogger::e(errorLine, result.error());
      setFailure(result.error());
    } else {
      StockListPtr list = std::move(result).value();
      // A live list that came while the read was out is newer than the read.
      if (!live || pushes_ == pushesBefore) setState(AppState<StockListPtr>::success(list));
      ref().notifier(stockListHealthProvider).landed();
      if (!live && cache_ && shouldStoreList(list->size(), asOf)) cache_->cacheStocks(list, *asOf);
    }
    if (done) done();
  });
}

void StockNotifier::setFailure(const std::exception_ptr& error) {
  // A list already shown stays, marked stale; the error state is only for a first load that
  // failed.
  if (state().isSuccess()) {
    ref().notifier(stockListHealthProvider).failed();
    return;
  }
  const std::string text = describeError(error);
  setState(AppState<StockListPtr>::error(ApiError{text, text, std::nullopt, std::nullopt}));
}

void StockNotifier::cacheCurrentStocks(const std::optional<std::string>& asOf) {
  const StockListPtr* list = state().data();
  if (!cache_ || !list || !*list || !shouldStoreList((*list)->size(), asOf)) return;
  AppLogger::i("StockNotifier: caching " + std::to_string((*list)->size()) +
               " stocks with asOf=" + *asOf);
  cache_->cacheStocks(*list, *asOf);
}

void StockNotifier::attachStream() {
  subscription_.cancel();
  streamActive_ = true;
  AppLogger::i("StockNotifier: attaching live stocks stream (SSE)");
  attaching_ = true;
  auto stream = repository_->getAllStocksStream();
  subscription_ = stream.listen([this, stream](const StockListPtr& list) {
    AppLogger::i("StockNotifier: received " + std::to_string(list->size()) + " stocks from SSE");
    setState(AppState<StockListPtr>::success(list));
    if (attaching_) return;
    // A list kept on disk by an earlier run dates from then: no update, and older than any read.
    if (const auto keptAt = stream.keptAt(list)) {
      ref().notifier(stockListHealthProvider).kept(*keptAt);
      return;
    }
    ++pushes_;
    ref().notifier(stockListHealthProvider).landed();
  });
  attaching_ = false;
}

void StockNotifier::detachStream() {
  if (!streamActive_ && !subscription_.active()) return;
  AppLogger::i("StockNotifier: detaching live stocks stream (SSE)");
  subscription_.cancel();
  streamActive_ = false;
}

void StockNotifier::refresh(std::function<void()> done) {
  const auto summary = ref().read(stockMarketSummaryProvider);
  ref().notifier(stockListHealthProvider).retrying();
  if (summary && summary->marketStatus == "open") {
    detachStream();
    attachStream();
    fetchAndStore(summary->asOf, "StockNotifier: refresh error", std::move(done), /*live=*/true);
    return;
  }
  fetchAndStore(summary ? summary->asOf : std::nullopt, "StockNotifier: refresh error",
                std::move(done));
}

}  // namespace veltaro
