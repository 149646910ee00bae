/*
 * Runs the MACD filter's requests and lands their replies in a single state. Building the notifier
 * queues a load of the choices; its reply settles the query and, if no scan has been applied yet,
 * starts one. Choices and scans use generation tickets so that a late reply can't overwrite a
 * newer one, while stock loads are guarded by a loading mark per symbol. State changes go through
 * update, which works on a copy and sets it once. Replies check mounted() before they touch the
 * state.
 */
#include "app/features/macd_signal/notifiers/macd_signal_notifier.h"

#include <algorithm>
#include <cctype>

#include "app/core/state/async.h"
#include "app/core/utils/text.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace macd_signal {

namespace {

// The one form in which symbols key the caches, errors and loading marks: " abc " becomes "ABC".
// Loads store under it and lookups search by it, so both sides have to keep using this function.
std::string symbolOf(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The pointer reaches into the cache passed in, so use it before the state holding that cache is
// replaced.
template <typename T>
const T* held(const std::map<std::string, T>& cache, const std::string& symbol) {
  auto it = cache.find(symbolOf(symbol));
  return it == cache.end() ? nullptr : &it->second;
}

std::optional<std::string> errorOf(const std::map<std::string, std::string>& errors,
                                   const std::string& symbol) {
  auto it = errors.find(symbolOf(symbol));
  if (it == errors.end()) return std::nullopt;
  return it->second;
}

// An exact, case-sensitive match. An empty list offers nothing, so callers check for that first
// and keep their value.
bool offers(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string macdErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Removes one prefix, and only at the very start: "Exception: timeout" becomes "timeout", while
  // the same words later in the text stay.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

MacdScanQuery macdDefaultQuery(const MacdDiscovery& d) {
  MacdScanQuery q;
  // The default key is kept unless a non-empty list lacks it. The emptiness check also protects
  // front(), which is undefined on an empty list.
  if (!d.signals.empty() && !d.signalByKey(q.signalKey)) q.signalKey = d.signals.front().key;
  if (!d.timeframes.empty() && !offers(d.timeframes, q.timeframe))
    q.timeframe = d.timeframes.front();
  return q;
}

// --- MacdSignalState

const MacdDiscovery& MacdSignalState::choices() const {
  return discovery ? *discovery : fallbackMacdDiscovery();
}

const MacdSeriesResponse* MacdSignalState::seriesFor(const std::string& s) const {
  return held(seriesBySymbol, s);
}

const MacdSymbolSnapshot* MacdSignalState::snapshotFor(const std::string& s) const {
  return held(snapshotBySymbol, s);
}

bool MacdSignalState::isSeriesLoading(const std::string& s) const {
  return seriesLoading.count(symbolOf(s)) > 0;
}

bool MacdSignalState::isSnapshotLoading(const std::string& s) const {
  return snapshotLoading.count(symbolOf(s)) > 0;
}

std::optional<std::string> MacdSignalState::seriesErrorFor(const std::string& s) const {
  return errorOf(seriesErrors, s);
}

std::optional<std::string> MacdSignalState::snapshotErrorFor(const std::string& s) const {
  return errorOf(snapshotErrors, s);
}

bool MacdSignalState::wantsSeries(const std::string& s) const {
  const MacdSeriesResponse* series = seriesFor(s);
  // A recorded error turns this false, so a failing stock isn't asked for again and again. It
  // becomes true again once the error is cleared, as a change of timeframe does. A "daily" history
  // held while the query says "weekly" doesn't count as held.
  return !symbolOf(s).empty() && !(series && series->timeframe == query.timeframe) &&
         !isSeriesLoading(s) && !seriesErrorFor(s);
}

bool MacdSignalState::wantsSnapshot(const std::string& s) const {
  // Follows the same four conditions as wantsSeries, on the snapshot's own cache, marks and
  // errors.
  const MacdSymbolSnapshot* snap = snapshotFor(s);
  return !symbolOf(s).empty() && !(snap && snap->timeframe == query.timeframe) &&
         !isSnapshotLoading(s) && !snapshotErrorFor(s);
}

// --- MacdSignalNotifier

MacdSignalState MacdSignalNotifier::build() {
  // Posted rather than called, because loadDiscovery starts from state(), which is what this build
  // is about to supply.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return MacdSignalState{};
}

// Several fields changed in one call arrive as one new state. Don't call update from inside
// `change`: the outer copy was taken earlier and would overwrite the inner result.
void MacdSignalNotifier::update(const std::function<void(MacdSignalState&)>& change) {
  MacdSignalState next = state();
  change(next);
  setState(std::move(next));
}

void MacdSignalNotifier::loadDiscovery(std::function<void()> finished) {
  update([](MacdSignalState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  // Taken before the request goes out, so that a later load makes this ticket stale and its reply
  // is recognised as overtaken.
  auto ticket = discoveryGeneration_.next();
  ref()
      .read(macdSignalRepositoryProvider)
      ->fetchDiscovery(lifetime(),
                       [this, ticket, finished = std::move(finished)](Outcome<MacdDiscovery> r) {
                         if (!mounted()) return;
                         if (!ticket.current()) {
                           // A newer load of the choices answers for this one.
                           if (finished) finished();
                           return;
                         }
                         if (r.ok()) {
                           MacdDiscovery d = mergeWithFallback(std::move(r).value());
                           update([&](MacdSignalState& s) {
                             // Starts from the query as it stands now, not from the defaults, so
                             // edits made while loading survive if they are still offered.
                             if (!d.signals.empty() && !d.signalByKey(s.query.signalKey))
                               s.query.signalKey = d.signals.front().key;
                             if (!d.timeframes.empty() && !offers(d.timeframes, s.query.timeframe))
                               s.query.timeframe = d.timeframes.front();
                             // Moved last, since the two checks above still read `d`.
                             s.discovery = std::move(d);
                             s.isLoadingDiscovery = false;
                           });
                         } else {
                           update([&](MacdSignalState& s) {
                             // A failure leaves the built-in choices in place, so there is still
                             // something to pick from, and the query is left as it was.
                             s.discovery = fallbackMacdDiscovery();
                             s.isLoadingDiscovery = false;
                             s.discoveryError = macdErrorText(r.error());
                           });
                         }
                         // Reached after success and failure alike, so the first scan doesn't
                         // depend on the choices loading. The scan then takes over `finished`.
                         // Once a scan has been applied, reloading the choices starts no other;
                         // after resetFilters it does.
                         if (!state().hasApplied) {
                           scan(finished);
                         } else if (finished) {
                           finished();
                         }
                       });
}

void MacdSignalNotifier::scan(std::function<void()> finished) {
  // A copy, because the query can be edited while the scan is on its way. The reply is judged
  // against what was asked, not against the query of that moment.
  const MacdScanQuery sent = state().query;
  update([](MacdSignalState& s) {
    s.isScanning = true;
    // Set at the start rather than on arrival, so choices that land during a scan don't start a
    // second one.
    s.hasApplied = true;
    s.scanError.reset();
  });
  auto ticket = scanGeneration_.next();
  ref()
      .read(macdSignalRepositoryProvider)
      ->scan(sent, lifetime(),
             [this, ticket, sent, finished = std::move(finished)](Outcome<MacdScanResponse> r) {
               if (!mounted()) return;
               // An overtaken reply is dropped: the newest scan's lands and ends the scanning.
               // A failed rescan of the query shown keeps its rows, stamped.
               if (ticket.current()) {
                 update([&](MacdSignalState& s) {
                   s.isScanning = false;
                   // The comparison with `sent` has to happen before responseQuery is rewritten
                   // below. It tells landReply whether the rows now shown answer this same query.
                   landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                             std::chrono::system_clock::now(), s.responseQuery == sent,
                             macdErrorText);
                   // Follows the outcome: with rows held they belong to `sent`, and without rows
                   // there is no query to name. Where old rows were kept, `sent` equals the
                   // previous value.
                   s.responseQuery = s.response ? std::optional<MacdScanQuery>(sent) : std::nullopt;
                 });
               }
               // Outside the ticket check, so a caller waiting on an overtaken scan is told as
               // well.
               if (finished) finished();
             });
}

void MacdSignalNotifier::loadSeries(const std::string& raw) {
  const std::string symbol = symbolOf(raw);
  // An earlier error doesn't stop the load here, unlike in wantsSeries, so calling this directly
  // is the way to retry. The mark allows one history load per symbol at a time, whatever the
  // timeframe, which is why no ticket is needed.
  if (symbol.empty() || state().isSeriesLoading(symbol)) return;
  if (const auto* held = state().seriesFor(symbol);
      held && held->timeframe == state().query.timeframe)
    return;
  const std::string timeframe = state().query.timeframe;
  // Marking the load and clearing the old error in one update means the stock never shows as both
  // loading and failed.
  update([&](MacdSignalState& s) {
    s.seriesLoading.insert(symbol);
    s.seriesErrors.erase(symbol);
  });
  const Moment from = ref().read(macdSignalClockProvider)() - kSeriesSpan;
  ref()
      .read(macdSignalRepositoryProvider)
      ->fetchSeries(symbol, timeframe, from, lifetime(),
                    [this, symbol](Outcome<MacdSeriesResponse> r) {
                      if (!mounted()) return;
                      update([&](MacdSignalState& s) {
                        // A success replaces what was held for the symbol, even for another
                        // timeframe; a failure leaves it there beside the error.
                        if (r.ok()) {
                          s.seriesBySymbol[symbol] = std::move(r).value();
                        } else {
                          s.seriesErrors[symbol] = macdErrorText(r.error());
                        }
                        // Erased in the same update that stores the result. Were it erased
                        // earlier, wantsSeries could turn true in between and ask for the same
                        // history twice.
                        s.seriesLoading.erase(symbol);
                      });
                    });
}

// Works like loadSeries with the snapshot's own marks and errors, so a stock's reading and history
// can load side by side. A reading needs no start moment.
void MacdSignalNotifier::loadSnapshot(const std::string& raw) {
  const std::string symbol = symbolOf(raw);
  if (symbol.empty() || state().isSnapshotLoading(symbol)) return;
  if (const auto* held = state().snapshotFor(symbol);
      held && held->timeframe == state().query.timeframe)
    return;
  const std::string timeframe = state().query.timeframe;
  update([&](MacdSignalState& s) {
    s.snapshotLoading.insert(symbol);
    s.snapshotErrors.erase(symbol);
  });
  ref()
      .read(macdSignalRepositoryProvider)
      ->fetchSymbol(symbol, timeframe, lifetime(), [this, symbol](Outcome<MacdSymbolSnapshot> r) {
        if (!mounted()) return;
        update([&](MacdSignalState& s) {
          if (r.ok()) {
            s.snapshotBySymbol[symbol] = std::move(r).value();
          } else {
            s.snapshotErrors[symbol] = macdErrorText(r.error());
          }
          s.snapshotLoading.erase(symbol);
        });
      });
}

// The key isn't checked against the choices here. One that isn't offered is replaced when the next
// successful load of the choices lands.
void MacdSignalNotifier::setSignal(const std::string& key) {
  update([&](MacdSignalState& s) { s.query.signalKey = key; });
}

void MacdSignalNotifier::setTimeframe(const std::string& timeframe) {
  update([&](MacdSignalState& s) {
    // Picking the timeframe already set keeps the errors, so it triggers no retry. The cached
    // histories and readings stay in either case.
    if (s.query.timeframe != timeframe) {
      // A failure belongs to the timeframe it was asked for.
      s.seriesErrors.clear();
      s.snapshotErrors.clear();
    }
    s.query.timeframe = timeframe;
  });
}

void MacdSignalNotifier::setDivergence(std::optional<std::string> key) {
  update([&](MacdSignalState& s) { s.query.divergenceKey = std::move(key); });
}

void MacdSignalNotifier::setSector(std::optional<std::string> sector) {
  update([&](MacdSignalState& s) {
    // An empty name is stored as no sector, so the query has one form for "all sectors".
    if (sector && sector->empty()) sector.reset();
    s.query.sector = std::move(sector);
  });
}

void MacdSignalNotifier::resetFilters() {
  // A scan still on its way was asked for the filters being reset: it lands nowhere.
  scanGeneration_.cancelAll();
  update([](MacdSignalState& s) {
    // Copied before the query is replaced, to tell below whether the reset moved the timeframe.
    const std::string timeframe = s.query.timeframe;
    s.query = macdDefaultQuery(s.choices());
    if (s.query.timeframe != timeframe) {
      s.seriesErrors.clear();
      s.snapshotErrors.clear();
    }
    s.response.reset();
    // Lets the next loadDiscovery start a scan again; the reset itself starts none.
    s.hasApplied = false;
    // Has to be cleared here: the cancelled scan's reply fails its ticket check and so never
    // reaches the line that ends scanning.
    s.isScanning = false;
    s.scanError.reset();
  });
}

}  // namespace macd_signal

const NotifierProvider<macd_signal::MacdSignalNotifier> macdSignalProvider("macdSignalProvider");

// Provides a function rather than a moment, so the time is read afresh at each call. std::function
// objects can't be compared with one another, which fits Notify::always.
const Provider<std::function<macd_signal::Moment()>, Notify::always> macdSignalClockProvider(
    "macdSignalClockProvider", [](Ref&) {
      return std::function<macd_signal::Moment()>([] { return MarketTime::now(); });
    });

const Provider<MacdFilterView> macdFilterViewProvider("macdFilterViewProvider", [](Ref& ref) {
  // Watches the whole state but copies out four fields, so a scan or stock load that moves on
  // yields a view equal to the last one.
  const macd_signal::MacdSignalState& s = ref.watch(macdSignalProvider);
  return MacdFilterView{s.discovery, s.query, s.isLoadingDiscovery, s.hasApplied};
});

}  // namespace veltaro
