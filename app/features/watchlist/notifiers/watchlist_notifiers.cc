/*
 * Keeps the user's lists, the selection, the selected list's items and the alert list in step with
 * the backend. A change goes out through the repository, and only an accepted one makes the
 * notifier read its state again; a failure goes to `done` and reloads nothing. Accepted item and
 * alert changes also prompt the other of those two views to reload. The selection drives the
 * items: WatchlistNotifier watches the selected id and is rebuilt when it changes. Callbacks hold
 * `this`, so requests carry a lifetime token, and item loads also take a ticket so that a late
 * reply cannot replace a newer one.
 */
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

#include "app/core/errors/app_exception.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"

namespace veltaro {

namespace {

void call(const std::function<void()>& fn) {
  // Calling an empty std::function throws, and refresh() has an empty `done` by default.
  if (fn) fn();
}

void failLater(const DoneCallback& done, std::exception_ptr error) {
  // Posting lets the caller's own function return before `done` runs. Both values are captured by
  // copy because the references may be gone by then.
  postToMainLoop([done, error] { done(Outcome<void>::failure(error)); });
}

// Runs `send` with the repository, or fails `done` when there is none.
template <typename Send>
void withRepository(Ref& ref, const DoneCallback& done, Send send) {
  auto repo = readOrFail(ref, watchlistRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  // `send` runs before this function returns, so callers may capture their arguments by reference
  // in it. Callbacks they hand on to the repository run later and must capture by value.
  if (repo) send(*repo);
}

// The selected list's items and the alert list are two views of one kind of record: a stock on
// one of the user's lists with its alert settings. After a change that one of them made was
// accepted, the other (while some screen holds it) reads the records again quietly: it keeps what
// it shows until the answer replaces it, so every screen follows the change without a refresh of
// its own and without losing its place.
void alertsFollow(Ref& ref) {
  ProviderContainer& c = ref.container();
  // exists() is asked first so that a change on the items does not bring up an alert list that no
  // screen holds.
  if (c.exists(alertProvider)) c.notifier(alertProvider).refreshQuietly();
}

void itemsFollow(ProviderContainer& c) {
  if (c.exists(watchlistProvider)) c.notifier(watchlistProvider).refresh(false);
}

// After an accepted alert change, the alert list's reload (and the items' quiet one); `done`
// runs once the alert list has set its state.
DoneCallback reloadAlertsThen(AlertNotifier* notifier, ProviderContainer& c, DoneCallback done) {
  // The closure holds plain pointers to the notifier and the container, so both must still be
  // there when the reply runs it. The items' reload is only started here; `done` waits for the
  // alert list alone.
  return [notifier, container = &c, done](Outcome<void> result) {
    if (!result.ok()) return done(result);
    itemsFollow(*container);
    notifier->refresh([done] { done(Outcome<void>::success()); });
  };
}

// After an accepted change, the notifier's reload; `done` runs once it has set the state.
template <typename N>
DoneCallback reloadThen(N* notifier, DoneCallback done) {
  return [notifier, done](Outcome<void> result) {
    if (!result.ok()) return done(result);
    // The reload's callback carries no result, so `done` reports the accepted change as a success
    // whatever the reload itself brought.
    notifier->refresh([done] { done(Outcome<void>::success()); });
  };
}

}  // namespace

std::string watchlistFailureSentence(const std::exception_ptr& error) {
  // An exception_ptr can only be examined by throwing it again, so `error` must not be null. Every
  // type other than NoWatchlistError falls through the empty handler to the general sentence
  // below.
  try {
    std::rethrow_exception(error);
  } catch (const NoWatchlistError& e) {
    return e.what();
  } catch (...) {
  }
  return AppException::fromError(error).message();
}

// ---- the lists ----

void WatchlistsNotifier::fetch(LifetimeToken owner,
                               std::function<void(Outcome<std::vector<Watchlist>>)> done) {
  auto repo = readOrFail(ref(), watchlistRepositoryProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<Watchlist>>::failure(e));
  });
  if (repo) repo->getWatchlists(owner, std::move(done));
}

void WatchlistsNotifier::createWatchlist(const std::string& name,
                                         std::function<void(Outcome<Watchlist>)> done) {
  auto repo = readOrFail(ref(), watchlistRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<Watchlist>::failure(e)); });
  if (!repo) return;
  repo->createWatchlist(name, lifetime(), [this, done](Outcome<Watchlist> created) {
    if (!created.ok()) return done(std::move(created));
    // The new record travels through the reload's callback, so the caller receives it, id
    // included, when the lists have already been read again.
    refresh([done, created] { done(created); });
  });
}

void WatchlistsNotifier::updateWatchlist(const std::string& id, const std::string& name,
                                         DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    // The nullopt stands for the default flag, which a rename leaves unnamed;
    // setDefaultWatchlist() does the reverse with the name.
    repo.updateWatchlist(id, name, std::nullopt, lifetime(), reloadThen(this, done));
  });
}

void WatchlistsNotifier::setDefaultWatchlist(const std::string& id, DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    // Only the new default is sent. What becomes of the former default's flag is up to the backend
    // and shows after the reload.
    repo.updateWatchlist(id, std::nullopt, true, lifetime(), reloadThen(this, done));
  });
}

void WatchlistsNotifier::deleteWatchlist(const std::string& id, DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    // The selection is not touched, so the id of a deleted list can stay selected;
    // selectedWatchlistProvider then finds no match.
    repo.deleteWatchlist(id, lifetime(), reloadThen(this, done));
  });
}

// ---- the selection ----

std::optional<std::string> SelectedWatchlistIdNotifier::build() {
  ref().listen(watchlistsProvider, [this](const WatchlistsState& lists) {
    // An existing selection is never moved by a reload. If [A, B] arrives with nothing selected, A
    // is chosen; a later [B, A] still leaves A selected.
    if (!lists.hasData() || state().has_value() || lists.value()->empty()) return;
    set(lists.value()->front().id);
  });
  return std::nullopt;
}

const Provider<std::optional<Watchlist>> selectedWatchlistProvider(
    "selectedWatchlistProvider",
    [](Ref& ref) -> std::optional<Watchlist> {
      const std::optional<std::string>& id = ref.watch(selectedWatchlistIdProvider);
      const WatchlistsState& lists = ref.watch(watchlistsProvider);
      // An error wins even when the state still carries an older value.
      if (lists.hasError() || lists.value() == nullptr) return std::nullopt;
      const std::vector<Watchlist>& loaded = *lists.value();
      if (!id) {
        if (loaded.empty()) return std::nullopt;
        // The selection's own listener sees only later changes of the lists.
        ProviderContainer* container = &ref.container();
        // The id is copied because `loaded` belongs to the lists' state, which may be replaced
        // before the posted task runs.
        const std::string first = loaded.front().id;
        // This provider watches the selection, so setting it here would change an input in the
        // middle of the computation; the change is posted instead.
        postToMainLoop(ref.lifetime(), [container, first] {
          auto& selection = container->notifier(selectedWatchlistIdProvider);
          // Checked again because a selection may have been made between posting and running, and
          // it must not be overwritten.
          if (!selection.state()) selection.set(first);
        });
        // Returned at once, so a screen does not see "none" while the posted selection is pending.
        return loaded.front();
      }
      for (const Watchlist& w : loaded) {
        if (w.id == *id) return w;
      }
      return std::nullopt;
    },
    {.autoDispose = true});

// ---- the selected list's items ----

WatchlistItemsState WatchlistNotifier::build() {
  const std::optional<std::string> id = ref().watch(selectedWatchlistIdProvider);
  if (!id) return WatchlistItemsState::data({});
  // load() can set a failed state before it returns, for instance without a repository. Called
  // directly, that state would be overwritten by the loading state returned below, so it is
  // posted.
  postToMainLoop(lifetime(), [this, id = *id] { load(id, {}); });
  return WatchlistItemsState::loading();
}

void WatchlistNotifier::refresh(bool showLoading, std::function<void()> done) {
  // `done` still runs after disposal, so a caller waiting for it is not left hanging.
  if (!mounted()) return call(done);
  const std::optional<std::string> id = ref().read(selectedWatchlistIdProvider);
  if (!id) {
    // An earlier load may still be under way. Its tickets are cancelled first, or its reply would
    // put the old list's items over the empty state.
    generation_.cancelAll();
    setState(WatchlistItemsState::data({}));
    return call(done);
  }
  if (showLoading) setState(state().reloading());
  load(*id, std::move(done));
}

void WatchlistNotifier::load(const std::string& id, std::function<void()> done) {
  // Each load takes a new ticket, and only the latest may set the state. If list A is requested
  // and then B, a reply for A that comes last is ignored, yet A's `done` still runs because that
  // load has ended.
  auto ticket = generation_.next();
  auto fail = [this, ticket, done](std::exception_ptr error) {
    if (ticket.current()) setState(state().failedWith(error));
    call(done);
  };
  // The same `fail` serves a missing repository and a failed request, so both end in the failed
  // state and a finished `done`.
  auto repo = readOrFail(ref(), watchlistRepositoryProvider, fail);
  if (!repo) return;
  repo->getWatchlistItems(
      id, lifetime(), [this, ticket, done, fail](Outcome<std::vector<WatchlistItem>> result) {
        if (!result.ok()) return fail(result.error());
        if (ticket.current()) {
          setState(WatchlistItemsState::data(std::move(result).value(), ReplyMoment::clock::now()));
        }
        call(done);
      });
}

void WatchlistNotifier::addWatchlistItem(const WatchlistItem& item, DoneCallback done) {
  const std::optional<std::string> id = ref().read(selectedWatchlistIdProvider);
  if (!id) return failLater(done, std::make_exception_ptr(NoWatchlistError()));
  auto repo = readOrFail(ref(), watchlistRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (!repo) return;
  // The item's own watchlistId is replaced by the selected id, whatever the caller put there.
  repo->ensureWatchlistItem(item.copyWith(*id), lifetime(),
                            [this, done](Outcome<WatchlistItem> result) {
                              if (!result.ok()) return done(Outcome<void>::failure(result.error()));
                              // The reload is started without a callback, so `done` can run while
                              // the state is still loading.
                              refresh();
                              alertsFollow(ref());
                              done(Outcome<void>::success());
                            });
}

void WatchlistNotifier::deleteWatchlistItem(const std::string& watchlistId,
                                            const std::string& symbol, DoneCallback done) {
  auto repo = readOrFail(ref(), watchlistRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (!repo) return;
  // The list is the one the caller names, which need not be the selected one, whereas the reload
  // below always reads the selected list.
  repo->deleteWatchlistItem(watchlistId, symbol, lifetime(), [this, done](Outcome<void> result) {
    if (!result.ok()) return done(result);
    refresh(false);
    alertsFollow(ref());
    done(result);
  });
}

void WatchlistNotifier::updateAlertSettings(const std::string& watchlistId,
                                            const std::string& symbol, bool enabled,
                                            AlertType alertType, std::optional<double> alertValue,
                                            DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    repo.updateAlertSettings(watchlistId, symbol, enabled, alertType, alertValue, lifetime(),
                             [this, done](Outcome<void> result) {
                               // Only success reloads, but `done` gets the result either way.
                               if (result.ok()) {
                                 refresh();
                                 alertsFollow(ref());
                               }
                               done(result);
                             });
  });
}

void WatchlistNotifier::toggleFavorite(const std::string& watchlistId, const std::string& symbol,
                                       bool isFavorite, DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    // Nothing is flipped here: `isFavorite` is the value to store, so the caller passes the
    // opposite of what it shows.
    repo.toggleFavorite(watchlistId, symbol, isFavorite, lifetime(),
                        [this, done](Outcome<void> result) {
                          if (result.ok()) {
                            refresh();
                            alertsFollow(ref());
                          }
                          done(result);
                        });
  });
}

// ---- every item with an alert ----

void AlertNotifier::fetch(LifetimeToken owner,
                          std::function<void(Outcome<std::vector<WatchlistItem>>)> done) {
  auto repo = readOrFail(ref(), watchlistRepositoryProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<WatchlistItem>>::failure(e));
  });
  if (repo) repo->getStockAlerts(owner, std::move(done));
}

void AlertNotifier::addAlert(const std::string& symbol, const std::string& stockName,
                             AlertType alertType, std::optional<double> alertValue,
                             DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    // The later steps run from replies, after the reference given to this lambda may have ended,
    // so they share a copy of the repository.
    auto repoCopy = std::make_shared<WatchlistRepository>(repo);
    repo.getWatchlists(lifetime(), [this, repoCopy, symbol, stockName, alertType, alertValue,
                                    done](Outcome<std::vector<Watchlist>> lists) {
      if (!lists.ok()) return done(Outcome<void>::failure(lists.error()));
      // Must come before front(), which is undefined on an empty vector.
      if (lists.value().empty())
        return done(Outcome<void>::failure(std::make_exception_ptr(NoWatchlistError())));
      // The first list is the fallback and the first one marked default replaces it. With [A, B
      // default, C default] the target is B; with no default it is A.
      const Watchlist* target = &lists.value().front();
      for (const Watchlist& w : lists.value()) {
        if (w.isDefault) {
          target = &w;
          break;
        }
      }
      // `target` points into this reply's vector, so the id is copied for the callbacks that
      // outlive it.
      const std::string listId = target->id;
      WatchlistItem item{.watchlistId = listId, .symbol = symbol, .stockName = stockName};
      repoCopy->ensureWatchlistItem(
          item, lifetime(),
          [this, repoCopy, listId, symbol, alertType, alertValue, done](Outcome<WatchlistItem> r) {
            if (!r.ok()) return done(Outcome<void>::failure(r.error()));
            // The alert takes a request of its own because ensureWatchlistItem() leaves a stock
            // that is already on the list as stored. It is sent only after the stock is known to
            // be there.
            repoCopy->updateAlertSettings(listId, symbol, true, alertType, alertValue, lifetime(),
                                          reloadAlertsThen(this, ref().container(), done));
          });
    });
  });
}

void AlertNotifier::updateAlertSettings(const std::string& watchlistId, const std::string& symbol,
                                        bool enabled, AlertType alertType,
                                        std::optional<double> alertValue, DoneCallback done) {
  withRepository(ref(), done, [&](WatchlistRepository& repo) {
    repo.updateAlertSettings(watchlistId, symbol, enabled, alertType, alertValue, lifetime(),
                             reloadAlertsThen(this, ref().container(), done));
  });
}

void AlertNotifier::removeAlert(const std::string& watchlistId, const std::string& symbol,
                                DoneCallback done) {
  // Type and value are sent as none along with the switch, so turning the alert on again means
  // giving both anew.
  updateAlertSettings(watchlistId, symbol, false, AlertType::none, std::nullopt, std::move(done));
}

const NotifierProvider<WatchlistsNotifier> watchlistsProvider("watchlistsProvider");
const NotifierProvider<SelectedWatchlistIdNotifier> selectedWatchlistIdProvider(
    "selectedWatchlistIdProvider");
const NotifierProvider<WatchlistNotifier> watchlistProvider("watchlistProvider");
// The only notifier here with autoDispose, which is why alertsFollow() has to ask whether it
// exists.
const NotifierProvider<AlertNotifier> alertProvider("alertProvider", {.autoDispose = true});

}  // namespace veltaro
