#include "app/features/desk_discovery/notifiers/watchlist_detail.h"

#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"

namespace veltaro {

void DeskWatchlistDetailNotifier::fetch(
    LifetimeToken owner, std::function<void(Outcome<std::optional<WatchlistRow>>)> done) {
  ref()
      .read(aiWatchlistRepositoryProvider)
      ->fetchSymbol(key_.symbol, key_.preset, std::move(owner), std::move(done));
}

const NotifierProviderFamily<DeskWatchlistDetailNotifier, DeskWatchlistDetailKey>
    deskWatchlistDetailProvider("deskWatchlistDetailProvider", {.autoDispose = true});

}  // namespace veltaro
