#include "app/features/stock/notifiers/market_index_providers.h"

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/connection_state.h"

namespace veltaro {

const NotifierProvider<MarketIndicesNotifier> marketIndicesProvider("marketIndicesProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<SectorsNotifier> sectorsProvider("sectorsProvider", {.autoDispose = true});
const NotifierProvider<RefreshHealthNotifier> indexListsHealthProvider("indexListsHealthProvider");

AppState<IndexListPtr> IndexListNotifier::build() {
  const auto& repository = ref().watch(stockRepositoryProvider);
  auto stream = sectors_ ? repository->getSectorsStream() : repository->getMarketIndicesStream();
  auto token = lifetime();
  // The stream hands its newest list to a new listener at once: that one is no new list.
  struct Listening {
    bool replaying = true;
    bool replayed = false;
    bool newer = false;  // a list came after the replayed one
  };
  auto listening = std::make_shared<Listening>();
  // A replayed list arrives during build: hand it over once build has returned. A new one is
  // taken at once, in the frame that applies it.
  subscription_ = stream.listen([this, token, listening, stream](const IndexListPtr& list) {
    if (listening->replaying) {
      listening->replayed = true;
      postToMainLoop(token, [this, list, listening] {
        if (!listening->newer) setState(AppState<IndexListPtr>::success(list));
      });
      return;
    }
    listening->newer = true;
    setState(AppState<IndexListPtr>::success(list));
    // A list kept on disk by an earlier run dates from then; it is no update.
    if (const auto keptAt = stream.keptAt(list)) {
      ref().notifier(indexListsHealthProvider).kept(*keptAt);
    } else {
      ref().notifier(indexListsHealthProvider).landed();
    }
  });
  listening->replaying = false;
  readAgainWhenBack(ref(), [this] {
    if (ref().read(indexListsHealthProvider).stale()) refresh();
  });
  // The main list's first read starts with the hub; it is joined here so that a failure with
  // nothing shown says so. The sectors do not start the hub by themselves.
  if (!sectors_ && !listening->replayed) postToMainLoop(token, [this] { read(); });
  return AppState<IndexListPtr>::loading();
}

void IndexListNotifier::refresh() {
  if (state().isSuccess()) {
    ref().notifier(indexListsHealthProvider).retrying();
  } else {
    setState(AppState<IndexListPtr>::loading());
  }
  read();
}

void IndexListNotifier::read() {
  const auto& repository = ref().read(stockRepositoryProvider);
  repository->fetchIndexLists(lifetime(), [this](Outcome<void> answered) {
    auto& health = ref().notifier(indexListsHealthProvider);
    if (answered.ok()) {
      // The lists read reach the stream, and this list with them.
      health.landed();
      return;
    }
    AppLogger::e(sectors_ ? "sectors: read failed" : "marketIndices: read failed",
                 answered.error());
    if (state().isSuccess()) {
      // A failed read over a list shown: kept, marked stale.
      health.failed();
      return;
    }
    const AppException error = AppException::fromError(answered.error());
    setState(AppState<IndexListPtr>::error(
        ApiError{"indices_failed", error.message(), error.statusCode(), std::nullopt}));
  });
}

void refreshIndexLists(ProviderContainer& container) {
  container.notifier(marketIndicesProvider).refresh();
  container.notifier(sectorsProvider).refresh();
}

}  // namespace veltaro
