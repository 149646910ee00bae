/*
 * Turns the watchlist screen's actions into state changes and server requests. loadDiscovery and
 * scan form a chain: the discovery reply seeds the query, then scan sends whatever query the state
 * holds. The setters change the query through update and leave the request to liveScan, which
 * delays it with a timer. Overtaken replies are dropped by two separate guards, a ticket for
 * discoveries and a LatestReply for scans. The candle notifier at the end shares none of this
 * state.
 */
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"

#include <chrono>

#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/features/ai_watchlist/models/watchlist_candles.h"
#include "app/features/charts/repositories/price_chart_repository.h"

namespace veltaro {

std::string aiWatchlistErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

bool AiWatchlistState::filtersActive() const {
  if (!discovery) return false;
  // The defaults pass through the same fallbacks as the seeded query, so a field the server left
  // out does not count as changed: with no minPrice sent, 20 is the default.
  const WatchlistQuery d = WatchlistQuery::fromDiscovery(*discovery);
  return query.guard != d.guard || query.minPrice != d.minPrice ||
         query.minTurnover != d.minTurnover;
}

AiWatchlistState AiWatchlistNotifier::build() {
  // Posted rather than called, because loadDiscovery writes through state(), which has no value
  // until build has returned one.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return AiWatchlistState{};
}

// Changes a copy and sets it whole, so several fields change in one step. A change must not call
// update itself: the outer copy would overwrite what the inner one set.
void AiWatchlistNotifier::update(const std::function<void(AiWatchlistState&)>& change) {
  AiWatchlistState next = state();
  change(next);
  setState(std::move(next));
}

void AiWatchlistNotifier::loadDiscovery(std::function<void()> finished) {
  update([](AiWatchlistState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  const auto ticket = discoveries_.next();
  ref()
      .read(aiWatchlistRepositoryProvider)
      ->fetchDiscovery(lifetime(), [this, ticket, finished](Outcome<WatchlistDiscovery> r) {
        // An overtaken reply leaves the state, loading flag included, to the newer request, but
        // still calls finished so its caller is not left waiting.
        if (!mounted() || !ticket.current()) {
          if (finished) finished();
          return;
        }
        if (!r.ok()) {
          const std::string error = aiWatchlistErrorText(r.error());
          update([&](AiWatchlistState& s) {
            s.isLoadingDiscovery = false;
            s.discoveryError = error;
            // A refresh that failed before its scan: the picks shown stay, marked as not
            // refreshed.
            if (s.response) s.scanError = error;
          });
          if (finished) finished();
          return;
        }
        WatchlistDiscovery d = std::move(r).value();
        WatchlistQuery q = WatchlistQuery::fromDiscovery(d);
        // hasApplied tells a refresh from the first load. A minPrice the user raised to 50 goes
        // back to 20 on refresh if the server says 20, while a chosen sector stays.
        if (state().hasApplied) {
          // A refresh keeps the user's preset, sector and guard; the limits are the server's.
          q.preset = state().query.preset;
          q.sector = state().query.sector;
          q.guard = state().query.guard;
        }
        update([&](AiWatchlistState& s) {
          s.discovery = std::move(d);
          s.query = q;
          s.isLoadingDiscovery = false;
        });
        scan(finished);
      });
}

void AiWatchlistNotifier::scan(std::function<void()> finished) {
  // A scan started now already carries the latest filters, so a pending delayed one would only
  // repeat it.
  debounce_.cancel();
  update([](AiWatchlistState& s) {
    s.isScanning = true;
    s.hasApplied = true;
    s.scanError.reset();
  });
  // Copied because the filters may change before the reply, which must be matched with the query
  // it was asked for.
  const WatchlistQuery sent = state().query;
  // An older scan overtaken by a newer one lands nowhere, a failure as much as a success.
  ref()
      .read(aiWatchlistRepositoryProvider)
      ->scan(sent, lifetime(),
             LatestReply::answer<Outcome<WatchlistResponse>>(
                 scans_.next(),
                 [this, sent](Outcome<WatchlistResponse> r) {
                   if (!mounted()) return;
                   update([&](AiWatchlistState& s) {
                     // The comparison with sent has to happen before responseQuery is overwritten
                     // below; it tells landReply whether the rows held answer this same query.
                     landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                               std::chrono::system_clock::now(), s.responseQuery == sent,
                               aiWatchlistErrorText);
                     s.responseQuery =
                         s.response ? std::optional<WatchlistQuery>(sent) : std::nullopt;
                     s.isScanning = false;
                   });
                 },
                 std::move(finished)));
}

void AiWatchlistNotifier::liveScan() {
  if (!state().hasApplied) return;
  // Changes at 0, 100 and 200 ms give one scan at 480 ms, which reads the query when the timer
  // fires and so has all three.
  debounce_.start(std::chrono::milliseconds(kAiWatchlistDebounceMs), [this] { scan(); });
}

void AiWatchlistNotifier::setPreset(WatchlistPreset preset) {
  if (preset == state().query.preset) return;
  update([&](AiWatchlistState& s) { s.query.preset = preset; });
  liveScan();
}

void AiWatchlistNotifier::setSector(std::optional<std::string> slug) {
  update([&](AiWatchlistState& s) { s.query.sector = std::move(slug); });
  liveScan();
}

void AiWatchlistNotifier::setGuard(bool guard) {
  if (guard == state().query.guard) return;
  update([&](AiWatchlistState& s) { s.query.guard = guard; });
  liveScan();
}

void AiWatchlistNotifier::setLiquidity(std::optional<double> minPrice,
                                       std::optional<double> minTurnover) {
  update([&](AiWatchlistState& s) {
    if (minPrice) s.query.minPrice = *minPrice;
    if (minTurnover) s.query.minTurnover = *minTurnover;
  });
  liveScan();
}

void AiWatchlistNotifier::resetLiquidity() {
  const WatchlistQuery d =
      state().discovery ? WatchlistQuery::fromDiscovery(*state().discovery) : WatchlistQuery{};
  update([&](AiWatchlistState& s) {
    s.query.guard = true;
    s.query.minPrice = d.minPrice;
    s.query.minTurnover = d.minTurnover;
  });
  liveScan();
}

const NotifierProvider<AiWatchlistNotifier> aiWatchlistProvider("aiWatchlistProvider");

// --- The detail sheet's candles ---------------------------------------------------------------
AsyncValue<OhlcSeries> WatchlistCandleNotifier::build() {
  // A provider cannot listen to itself while it is being built: the hold is taken just after.
  // Hold and timer go with this notifier, so a series disposed sooner (signing out) drops both.
  const NotifierProvider<WatchlistCandleNotifier>* self = &watchlistCandleProvider(symbol_);
  ProviderContainer* container = &ref().container();
  postToMainLoop(lifetime(), [this, self, container] {
    // The listener does nothing; being subscribed is what keeps the auto-dispose series alive.
    hold_ = container->listen(*self, [](const AsyncValue<OhlcSeries>&) {});
    release_.start(kWatchlistCandleKeep, [this] { hold_.close(); });
  });
  return ReloadingNotifier<OhlcSeries>::build();
}

void WatchlistCandleNotifier::fetch(LifetimeToken owner,
                                    std::function<void(Outcome<OhlcSeries>)> done) {
  // With 140 bars that all have a value, the 50-session average exists from the 50th on, for 91 of
  // them.
  ref()
      .read(priceChartRepositoryProvider)
      ->fetchSeries(symbol_, "1D", std::nullopt, kWatchlistCandleLimit, std::move(owner),
                    std::move(done));
}

const NotifierProviderFamily<WatchlistCandleNotifier, std::string> watchlistCandleProvider(
    "watchlistCandleProvider", {.autoDispose = true});

}  // namespace veltaro
