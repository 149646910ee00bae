/*
 * Carries out the add, remove and toggle actions on the user's watchlist and tells the screen how
 * they went. Saving first checks the saved symbols, then settles the target list, waiting for the
 * lists to load if it must, has the repository ensure the item, and reloads the selected list
 * before reporting success. Removing works on the selected list through its notifier. Messages
 * depend on the screen being alive, while `done` is called regardless of it. Callbacks keep a
 * plain pointer or reference to the container, so it must outlive the actions.
 */
#include "app/features/watchlist/utils/watchlist_actions.h"

#include <memory>

#include "app/core/state/async.h"
#include "app/core/ui/toolkit.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"

namespace veltaro {

namespace {

// Changes ASCII letters alone and ignores the locale, so the bytes of multi-byte characters pass
// through untouched. Symbols are put in this form both when stored in the saved set and when
// looked up.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void tell(const LifetimeToken& screen, const WatchlistActionNotice& notice,
          WatchlistActionMessage::Kind kind, std::string text) {
  // Checked when the message is due, not when the action began, because the screen may close while
  // a request is running.
  if (screen.alive() && notice) notice({kind, std::move(text)});
}

// `done` is optional and empty by default; calling an empty std::function would throw.
void finish(const std::function<void(bool)>& done, bool value) {
  if (done) done(value);
}

// The user's lists once they have loaded (or failed to); kept watched while waiting.
void awaitLists(ProviderContainer& container,
                std::function<void(Outcome<std::vector<Watchlist>>)> done) {
  auto answer = [done](const WatchlistsState& lists) {
    // Expects a state that is no longer loading. The error is tested first, so the value is
    // dereferenced just for a state that has loaded.
    if (lists.hasError()) {
      done(Outcome<std::vector<Watchlist>>::failure(lists.error()));
    } else {
      done(Outcome<std::vector<Watchlist>>::success(*lists.value()));
    }
  };
  const WatchlistsState& now = container.read(watchlistsProvider);
  // Lists that are already there are answered at once, before awaitLists returns; otherwise the
  // answer comes from a later notification.
  if (!now.isLoading()) return answer(now);
  // Created before listen() so that the callback can hold it. The callback's copy keeps the
  // subscription alive after this function returns.
  auto sub = std::make_shared<ProviderSubscription>();
  // The subscription is closed a little after the answer, and another change may arrive in
  // between. This flag keeps `done` from being called twice.
  auto answered = std::make_shared<bool>(false);
  *sub =
      container.listen(watchlistsProvider, [sub, answered, answer](const WatchlistsState& lists) {
        if (*answered || lists.isLoading()) return;
        *answered = true;
        answer(lists);
        // Stop watching after this notification has gone round.
        postToMainLoop([sub] { sub->close(); });
      });
}

// The list a save goes to: the selected one, else the user's first list (which becomes the
// selected one); none when the user has no list.
void resolveTargetWatchlistId(ProviderContainer& container,
                              std::function<void(Outcome<std::optional<std::string>>)> done) {
  // A selection is used without waiting for the lists and without checking that it is among them.
  if (auto selected = container.read(selectedWatchlistIdProvider)) {
    return done(Outcome<std::optional<std::string>>::success(selected));
  }
  ProviderContainer* c = &container;
  awaitLists(container, [c, done](Outcome<std::vector<Watchlist>> lists) {
    if (!lists.ok()) return done(Outcome<std::optional<std::string>>::failure(lists.error()));
    if (lists.value().empty()) {
      // No list is a success with an empty value, which lets the caller tell it from a failed load
      // and show a different message.
      return done(Outcome<std::optional<std::string>>::success(std::nullopt));
    }
    const std::string first = lists.value().front().id;
    // Set before `done` runs, so the save and the reload that follow work with the same list.
    c->notifier(selectedWatchlistIdProvider).set(first);
    done(Outcome<std::optional<std::string>>::success(first));
  });
}

}  // namespace

const Provider<std::set<std::string>> watchlistSavedSymbolsProvider(
    "watchlistSavedSymbolsProvider",
    [](Ref& ref) {
      std::set<std::string> symbols;
      // Without a value the set stays empty, so a missing symbol can also mean that the list has
      // not loaded yet.
      if (const auto* items = ref.watch(watchlistProvider).value()) {
        for (const WatchlistItem& item : *items) symbols.insert(upper(item.symbol));
      }
      return symbols;
    },
    {.autoDispose = true});

bool watchlistHasSymbol(ProviderContainer& container, const std::string& symbol) {
  return container.read(watchlistSavedSymbolsProvider).contains(upper(symbol));
}

void saveToWatchlist(ProviderContainer& container, const std::string& name,
                     const std::string& symbol, LifetimeToken screen, WatchlistActionNotice notice,
                     std::function<void(bool)> done) {
  using Kind = WatchlistActionMessage::Kind;
  // A quick check against the loaded items that spares a request. While the set is still empty it
  // lets a listed stock through, and ensureWatchlistItem then finds it.
  if (watchlistHasSymbol(container, symbol)) {
    ui::Haptics::lightImpact();
    tell(screen, notice, Kind::neutral, symbol + " is already in your watchlist");
    return finish(done, false);
  }
  auto failed = [screen, notice, symbol, done] {
    tell(screen, notice, Kind::error, "Couldn't add " + symbol);
    finish(done, false);
  };
  ProviderContainer* c = &container;
  resolveTargetWatchlistId(container, [=](Outcome<std::optional<std::string>> target) {
    if (!target.ok()) return failed();
    if (!target.value()) {
      tell(screen, notice, Kind::error, "Couldn't open your watchlist");
      return finish(done, false);
    }
    std::shared_ptr<WatchlistRepository> repo;
    try {
      // Reading the provider may throw. Caught here, it becomes the usual failure message, and
      // `done` is still called. The local pointer is needed just for the call below, as the
      // repository copies itself for its later steps.
      repo = c->read(watchlistRepositoryProvider);
    } catch (...) {
      return failed();
    }
    WatchlistItem item;
    item.watchlistId = *target.value();
    // Exchange symbols are upper-case; a lower-cased one would be saved as a stock of its own
    // that the saved set (compared upper-cased) already counts as this one.
    item.symbol = upper(symbol);
    // A missing name falls back to the symbol as it was passed in, which is also the form the
    // messages use.
    item.stockName = name.empty() ? symbol : name;
    // The notifier's lifetime, not the screen's, owns the request, so leaving the screen does not
    // cut off a save under way.
    auto& list = c->notifier(watchlistProvider);
    // A stock already on the target list keeps its star and everything else it holds there.
    repo->ensureWatchlistItem(item, list.lifetime(), [=](Outcome<WatchlistItem> added) {
      if (!added.ok()) return failed();
      // The saved set follows once the selected list was read again.
      c->notifier(watchlistProvider).refresh(false, [=] {
        // The reload's callback carries no result, and none is needed: the add had already
        // succeeded.
        tell(screen, notice, Kind::success, symbol + " added to watchlist");
        finish(done, true);
      });
    });
  });
}

void removeFromWatchlist(ProviderContainer& container, const std::string& symbol,
                         LifetimeToken screen, WatchlistActionNotice notice,
                         std::function<void(bool)> done) {
  using Kind = WatchlistActionMessage::Kind;
  // Read once, so a change of selection during the request does not redirect the delete. Unlike
  // saving, there is no fallback to the first list.
  const std::optional<std::string> selected = container.read(selectedWatchlistIdProvider);
  if (!selected) return finish(done, false);
  container.notifier(watchlistProvider)
      .deleteWatchlistItem(*selected, symbol, [=](Outcome<void> result) {
        if (!result.ok()) {
          tell(screen, notice, Kind::error, "Couldn't remove " + symbol);
          return finish(done, false);
        }
        ui::Haptics::lightImpact();
        tell(screen, notice, Kind::neutral, symbol + " removed from watchlist");
        finish(done, true);
      });
}

void toggleWatchlist(ProviderContainer& container, const std::string& name,
                     const std::string& symbol, LifetimeToken screen,
                     WatchlistActionNotice notice) {
  // The choice rests on the loaded items. Before the first load it takes the save path, where a
  // stock already on the list is found and not posted again, so an early tap does not remove it.
  if (watchlistHasSymbol(container, symbol)) {
    removeFromWatchlist(container, symbol, std::move(screen), std::move(notice));
  } else {
    saveToWatchlist(container, name, symbol, std::move(screen), std::move(notice));
  }
}

}  // namespace veltaro
