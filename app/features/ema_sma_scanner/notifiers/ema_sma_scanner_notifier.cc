/*
 * Keeps the crossover scanner's state and replaces it as a whole through update. Building it posts
 * loadDiscovery, which fits the query to the offered choices and goes on to scan; a successful
 * scan empties the per-stock caches that loadSeries and loadSnapshot fill on demand. Replies check
 * mounted() before they touch the state, and scan replies also pass through scans_, which lets
 * only the newest land. Per-stock entries are keyed by the normalised symbol and count only while
 * their setup fits the query.
 */
#include "app/features/ema_sma_scanner/notifiers/ema_sma_scanner_notifier.h"

#include <algorithm>
#include <cctype>

#include "app/core/models/json_values.h"
#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"

namespace veltaro::ema_sma_scanner {

namespace {

// " abc " and "ABC" share the key "ABC". The cast matters because toupper is undefined for
// negative char values.
std::string keyOf(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only timeframe, indicator and periods decide; an entry still serves after the direction, sector
// or price conditions change.
template <typename T>
bool fits(const T& cached, const EmaScanQuery& q) {
  return cached.timeframe == q.timeframe && cached.indicator == q.indicator &&
         cached.fast == q.fast && cached.slow == q.slow;
}

// An entry for another setup counts as absent, so the loaders ask again and overwrite it. The
// pointer leads into the map and lasts only as long as that entry.
template <typename T>
const T* cachedFor(const std::map<std::string, T>& cache, const std::string& symbol,
                   const EmaScanQuery& q) {
  auto it = cache.find(keyOf(symbol));
  return it != cache.end() && fits(it->second, q) ? &it->second : nullptr;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Only a leading prefix goes: "Exception: no data" becomes "no data", while the same words further
// in stay.
std::string crossErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

const EmaSeriesResponse* EmaScannerState::seriesFor(const std::string& symbol) const {
  return cachedFor(seriesBySymbol, symbol, query);
}

const EmaSymbolSnapshot* EmaScannerState::snapshotFor(const std::string& symbol) const {
  return cachedFor(snapshotBySymbol, symbol, query);
}

bool EmaScannerState::isSeriesLoading(const std::string& symbol) const {
  return seriesLoading.count(keyOf(symbol)) > 0;
}

bool EmaScannerState::isSnapshotLoading(const std::string& symbol) const {
  return snapshotLoading.count(keyOf(symbol)) > 0;
}

// A failure stays until a new load of that stock starts or a scan succeeds.
std::optional<std::string> EmaScannerState::seriesErrorFor(const std::string& symbol) const {
  auto it = seriesErrors.find(keyOf(symbol));
  if (it == seriesErrors.end()) return std::nullopt;
  return it->second;
}

EmaScannerState EmaScannerNotifier::build() {
  // The timer's callback uses this notifier, so it must not fire after disposal.
  ref().onDispose([this] { liveTimer_.cancel(); });
  // Posted rather than called, because loadDiscovery reads and writes the state, which exists only
  // once build has returned it.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return EmaScannerState{};
}

// Changes a copy and sets it once, so watchers never see a half-made change. `change` must not
// call update itself: the outer copy would overwrite the inner result.
void EmaScannerNotifier::update(const std::function<void(EmaScannerState&)>& change) {
  EmaScannerState next = state();
  change(next);
  setState(std::move(next));
}

Moment EmaScannerNotifier::now() {
  return ref().read(emaSmaScannerClockProvider)();
}

// A failed load falls back to the built-in choices, keeps the query and runs `finished` without
// scanning; a successful one passes `finished` on to scan.
void EmaScannerNotifier::loadDiscovery(std::function<void()> finished) {
  update([](EmaScannerState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  repo->fetchDiscovery(lifetime(),
                       [this, finished = std::move(finished)](Outcome<EmaDiscovery> r) mutable {
                         if (!mounted()) return;
                         if (!r.ok()) {
                           const std::string text = crossErrorText(r.error());
                           update([&](EmaScannerState& s) {
                             s.discovery = fallbackDiscovery();
                             s.isLoadingDiscovery = false;
                             s.discoveryError = text;
                           });
                           if (finished) finished();
                           return;
                         }
                         EmaDiscovery d = mergeWithFallback(std::move(r).value());
                         // Read when the reply arrives, not when the request left, so edits made
                         // in between are kept.
                         EmaScanQuery q = state().query;
                         // With "1D" and "1W" offered, a query on "15m" moves to "1D"; an empty
                         // list leaves it alone.
                         if (!d.timeframes.empty() && !contains(d.timeframes, q.timeframe))
                           q.timeframe = d.timeframes.front();
                         if (!d.indicators.empty() && !contains(d.indicators, q.indicator))
                           q.indicator = d.indicators.front();
                         // Only the link to the preset is dropped; the periods and direction it
                         // had set remain.
                         if (q.presetKey && !d.presetByKey(q.presetKey)) q.presetKey.reset();
                         // The checks above still read `d`, so it moves into the state only now,
                         // together with the query fitted to it.
                         update([&](EmaScannerState& s) {
                           s.discovery = std::move(d);
                           s.query = std::move(q);
                           s.isLoadingDiscovery = false;
                         });
                         scan(std::move(finished));
                       });
}

void EmaScannerNotifier::scan(std::function<void()> finished) {
  // Returns before scans_.next(), so a refused scan does not overtake one already under way.
  if (!state().query.validPeriods()) {
    // Refused before it goes out: the matches shown, and what they are labelled with, stay.
    update([](EmaScannerState& s) {
      s.queryError = "Fast period must be smaller than slow period.";
    });
    if (finished) finished();
    return;
  }
  // A copy, since the query can be edited while the request is out and the reply must be matched
  // with what was asked.
  const EmaScanQuery sent = state().query;
  update([](EmaScannerState& s) {
    s.isScanning = true;
    // Set on sending, not on success: from here on timeframe, sector and preset changes scan again
    // by themselves.
    s.hasApplied = true;
    s.scanError.reset();
    s.queryError.reset();
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  // Overtaken by a newer scan, a reply changes nothing: that one writes the state when it lands.
  repo->scan(
      sent, lifetime(),
      LatestReply::answer<Outcome<EmaScanResponse>>(
          scans_.next(),
          [this, sent](Outcome<EmaScanResponse> r) {
            if (!mounted()) return;
            const Moment at = now();
            if (r.ok()) sortByCrossAge(r.value().results, at);
            // Taken before `r` is moved into landReply, as it is needed again afterwards.
            const bool ok = r.ok();
            update([&](EmaScannerState& s) {
              // Whether the matches shown answer this same query decides if a failure may leave
              // them standing.
              landReply(std::move(r), {s.response, s.scanError, s.lastUpdated}, at,
                        s.responseQuery == sent, crossErrorText);
              s.isScanning = false;
              // Without matches there is nothing left to label. The return below keeps the caches
              // and the scan day as they were when the scan failed.
              if (!s.response) s.responseQuery.reset();
              if (!ok) return;
              s.responseQuery = sent;
              s.lastScanDay = at;
              // Readings and histories from before this scan go, so the next request for a stock
              // fetches them anew.
              s.seriesBySymbol.clear();
              s.snapshotBySymbol.clear();
              s.seriesErrors.clear();
              s.snapshotErrors.clear();
            });
          },
          [this, finished = std::move(finished)] {
            if (mounted() && finished) finished();
          }));
}

// Each call starts the wait again: changes at 0, 100 and 200 ms lead to one scan at 520 ms.
void EmaScannerNotifier::liveScan() {
  liveTimer_.start(kLiveScanDelay, [this] { scan(); });
}

void EmaScannerNotifier::liveScanIfApplied() {
  if (state().hasApplied) liveScan();
}

void EmaScannerNotifier::loadSeries(const std::string& raw) {
  const std::string symbol = keyOf(raw);
  // Cached, loading and empty symbols send nothing. An earlier failure does not stop a retry,
  // since errors are not checked here.
  if (symbol.empty() || state().seriesFor(symbol) || state().isSeriesLoading(symbol)) return;
  const EmaScanQuery q = state().query;
  // The mark is set before the request goes out, so a second call in the meantime stops at the
  // check above.
  update([&](EmaScannerState& s) {
    s.seriesLoading.insert(symbol);
    s.seriesErrors.erase(symbol);
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  repo->fetchSeries(symbol, q.indicator, q.fast, q.slow, q.timeframe, now() - kSeriesSpan,
                    lifetime(), [this, symbol](Outcome<EmaSeriesResponse> r) {
                      if (!mounted()) return;
                      update([&](EmaScannerState& s) {
                        if (r.ok()) {
                          // Stored even if the setup has changed since; seriesFor then ignores it
                          // because it no longer fits the query.
                          s.seriesBySymbol[symbol] = std::move(r).value();
                        } else {
                          s.seriesErrors[symbol] = crossErrorText(r.error());
                        }
                        // Cleared in the same update as the result, on success and failure alike;
                        // a mark left behind would block later loads of this stock.
                        s.seriesLoading.erase(symbol);
                      });
                    });
}

// Works like loadSeries with its own cache, marks and errors, so a stock's reading and history
// load independently.
void EmaScannerNotifier::loadSnapshot(const std::string& raw) {
  const std::string symbol = keyOf(raw);
  if (symbol.empty() || state().snapshotFor(symbol) || state().isSnapshotLoading(symbol)) return;
  const EmaScanQuery q = state().query;
  update([&](EmaScannerState& s) {
    s.snapshotLoading.insert(symbol);
    s.snapshotErrors.erase(symbol);
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  repo->fetchSymbol(symbol, q.indicator, q.fast, q.slow, q.timeframe, lifetime(),
                    [this, symbol](Outcome<EmaSymbolSnapshot> r) {
                      if (!mounted()) return;
                      update([&](EmaScannerState& s) {
                        if (r.ok()) {
                          s.snapshotBySymbol[symbol] = std::move(r).value();
                        } else {
                          s.snapshotErrors[symbol] = crossErrorText(r.error());
                        }
                        s.snapshotLoading.erase(symbol);
                      });
                    });
}

// A hand-made change to a field that a preset sets unlinks the query from that preset. Nothing is
// scanned until scan is called.
void EmaScannerNotifier::setIndicator(const std::string& indicator) {
  update([&](EmaScannerState& s) {
    s.query.indicator = indicator;
    s.query.presetKey.reset();
  });
}

// The periods are not compared here, so fast may pass slow while both are being edited; scan does
// the check.
void EmaScannerNotifier::setFast(int period) {
  update([&](EmaScannerState& s) {
    s.query.fast = period;
    s.query.presetKey.reset();
  });
}

void EmaScannerNotifier::setSlow(int period) {
  update([&](EmaScannerState& s) {
    s.query.slow = period;
    s.query.presetKey.reset();
  });
}

void EmaScannerNotifier::setDirection(const std::string& direction) {
  update([&](EmaScannerState& s) {
    s.query.direction = direction;
    s.query.presetKey.reset();
  });
}

// The preset stays selected, because selectPreset does not set the price conditions.
void EmaScannerNotifier::setPriceVsFast(EmaPriceCondition condition) {
  update([&](EmaScannerState& s) { s.query.priceVsFast = condition; });
}

void EmaScannerNotifier::setPriceVsSlow(EmaPriceCondition condition) {
  update([&](EmaScannerState& s) { s.query.priceVsSlow = condition; });
}

void EmaScannerNotifier::setTimeframe(const std::string& timeframe) {
  update([&](EmaScannerState& s) { s.query.timeframe = timeframe; });
  liveScanIfApplied();
}

void EmaScannerNotifier::setSector(std::optional<std::string> sector) {
  // An empty name means no sector; storing it as none keeps two such queries equal when a reply is
  // matched with the one shown.
  if (sector && sector->empty()) sector.reset();
  update([&](EmaScannerState& s) { s.query.sector = std::move(sector); });
  liveScanIfApplied();
}

// Overwrites indicator, periods and direction but leaves timeframe, sector and price conditions as
// chosen.
void EmaScannerNotifier::selectPreset(const EmaPreset& preset) {
  update([&](EmaScannerState& s) {
    s.query.presetKey = preset.key;
    s.query.indicator = preset.indicator;
    s.query.fast = preset.fast;
    s.query.slow = preset.slow;
    s.query.direction = preset.direction;
  });
  liveScanIfApplied();
}

void EmaScannerNotifier::resetFilters() {
  update([](EmaScannerState& s) {
    const std::vector<std::string>& frames = s.choices().timeframes;
    EmaScanQuery q;
    // "1D" wins wherever it stands in the list; offered only "1W" and "1M", the reset query takes
    // "1W", and an empty list gives "1D".
    q.timeframe = contains(frames, "1D") || frames.empty() ? "1D" : frames.front();
    s.query = std::move(q);
    s.response.reset();
    s.responseQuery.reset();
    s.lastUpdated.reset();
    // Later timeframe, sector or preset changes do not start a scan until one has been asked for
    // again.
    s.hasApplied = false;
    s.scanError.reset();
  });
}

void EmaScannerNotifier::maybeRefreshForNewDay() {
  const auto last = state().lastScanDay;
  // Compares calendar days, not elapsed time: a scan at 23:50 is stale at 00:05, while one from
  // 00:05 still holds at 23:50. Before the first successful scan nothing happens.
  if (!last || !(localDay(*last) < localDay(now()))) return;
  // Drops the old day's matches without scanning; with hasApplied off, the next scan has to be
  // asked for.
  update([](EmaScannerState& s) {
    s.response.reset();
    s.responseQuery.reset();
    s.lastUpdated.reset();
    s.hasApplied = false;
    s.seriesBySymbol.clear();
    s.snapshotBySymbol.clear();
  });
}

const NotifierProvider<EmaScannerNotifier> emaScannerProvider(
    "ema_sma_scanner::emaScannerProvider");

// Provides a function instead of a moment, so each call to now() gets the current time.
const Provider<std::function<Moment()>, Notify::always> emaSmaScannerClockProvider(
    "emaSmaScannerClockProvider",
    [](Ref&) { return std::function<Moment()>([] { return MarketTime::now(); }); });

}  // namespace veltaro::ema_sma_scanner
