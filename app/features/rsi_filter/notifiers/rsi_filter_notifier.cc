/*
 * Keeps the RSI filter's query and the replies it brings, and decides when to scan again. After
 * build, discovery is loaded, the query is fitted to what it offers and a first scan runs,
 * followed by the summary in live mode. Some setters start a debounced scan, some scan at once,
 * and others only store the value for the next scan. Repository replies arrive later, so their
 * callbacks check that the notifier is still mounted, and a scan's reply must also match the
 * current query. Series histories are cached by symbol, period and timeframe.
 */
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"

#include <cctype>

#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/core/utils/text.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace rsi_filter {

namespace {

// Trimmed and upper-cased, so ` abc ` and `ABC` share one cache entry; applying it a second time
// changes nothing.
std::string cleanSymbol(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The zone a query without any RSI condition falls back to.
std::string fallbackZone(const std::optional<RsiDiscovery>& discovery) {
  // Before discovery has arrived there is nothing to choose from, so a fixed key is used;
  // loadDiscovery later replaces a zone that turns out not to be offered.
  if (!discovery || discovery->zones.empty()) return "bearish_zone";
  for (const char* key : {"bearish_zone", "oversold"}) {
    if (discovery->zoneByKey(std::string(key))) return key;
  }
  return discovery->zones.front().key;
}

}  // namespace

// A key looks like `ABC:14:daily`, so changing the period or timeframe leaves the earlier
// histories in the cache under their own keys.
std::string rsiSeriesKey(const std::string& symbol, std::int64_t period,
                         const std::string& timeframe) {
  return cleanSymbol(symbol) + ":" + std::to_string(period) + ":" + timeframe;
}

std::string rsiErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Cut only at the start and only once: `Exception: timeout` is shown as `timeout`.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

// --- RsiFilterState
// -------------------------------------------------------------------------------

const RsiSeriesResponse* RsiFilterState::seriesFor(const std::string& symbol) const {
  // The lookup uses the query's present period and timeframe, so after a change of either the
  // symbol reads as not loaded until that history arrives. The pointer refers into this state
  // object.
  auto it = seriesBySymbol.find(rsiSeriesKey(symbol, query.period, query.timeframe));
  return it == seriesBySymbol.end() ? nullptr : &it->second;
}

std::optional<std::string> RsiFilterState::seriesErrorFor(const std::string& symbol) const {
  auto it = seriesErrors.find(rsiSeriesKey(symbol, query.period, query.timeframe));
  if (it == seriesErrors.end()) return std::nullopt;
  return it->second;
}

bool RsiFilterState::isSeriesLoading(const std::string& symbol) const {
  return seriesLoading.count(rsiSeriesKey(symbol, query.period, query.timeframe)) > 0;
}

// --- RsiFilterNotifier
// ----------------------------------------------------------------------------

RsiFilterState RsiFilterNotifier::build() {
  // A debounce still waiting would otherwise call into a notifier that is gone.
  ref().onDispose([this] { debounce_.cancel(); });
  // Posted and not called directly, because loadDiscovery reads and sets the state that this
  // method is only about to return.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return RsiFilterState{};
}

// Edits a copy and sets it in one step, so several changed fields appear together. References
// taken from state() before the call should not be used after it.
void RsiFilterNotifier::update(const std::function<void(RsiFilterState&)>& change) {
  RsiFilterState next = state();
  change(next);
  setState(std::move(next));
}

Moment RsiFilterNotifier::now() {
  return ref().read(rsiFilterClockProvider)();
}

// Gives a query without zone, custom range or crossing a zone to scan by. The setters for
// crossing, custom range and timeframe run it before storing, since each can remove the last
// condition.
RsiScanQuery RsiFilterNotifier::guarded(RsiScanQuery query) const {
  const bool crossing = query.crossingKey && !query.crossingKey->empty();
  if (!query.zoneKey && !query.useCustomRange && !crossing) {
    query.zoneKey = fallbackZone(state().discovery);
  }
  return query;
}

void RsiFilterNotifier::debouncedScan() {
  // The scan reads the query when the timer fires, not when it was started, so it covers changes
  // made during the wait.
  debounce_.start(kDebounce, [this] {
    if (mounted()) scan();
  });
}

void RsiFilterNotifier::debouncedScanIfApplied() {
  // Until a first scan has been asked for, a filter change only alters the query.
  if (state().hasApplied) debouncedScan();
}

void RsiFilterNotifier::setZone(std::optional<std::string> key) {
  update([&](RsiFilterState& s) {
    // No key leaves the earlier zone in place; the custom range and the crossing are dropped
    // either way.
    if (key) s.query.zoneKey = std::move(key);
    s.query.useCustomRange = false;
    s.query.crossingKey.reset();
  });
  debouncedScanIfApplied();
}

void RsiFilterNotifier::setCrossing(std::optional<std::string> key) {
  RsiScanQuery q = state().query;
  // A crossing replaces both zone and custom range. Clearing it can leave the query without a
  // condition, and guarded then puts a zone back.
  if (key && !key->empty()) {
    q.crossingKey = std::move(key);
    q.zoneKey.reset();
    q.useCustomRange = false;
  } else {
    q.crossingKey.reset();
  }
  q = guarded(std::move(q));
  update([&](RsiFilterState& s) { s.query = std::move(q); });
  debouncedScanIfApplied();
}

void RsiFilterNotifier::setSector(std::optional<std::string> slug) {
  update([&](RsiFilterState& s) { s.query.sectorSlug = std::move(slug); });
  debouncedScanIfApplied();
}

void RsiFilterNotifier::setSort(RsiSort sort) {
  update([&](RsiFilterState& s) { s.query.sort = sort; });
  debouncedScanIfApplied();
}

void RsiFilterNotifier::setPeriod(std::int64_t period) {
  if (state().query.period == period) return;
  update([&](RsiFilterState& s) { s.query.period = period; });
  // Only the live summary is fetched again; the rows keep the old period until the next scan.
  reloadSummary();
}

void RsiFilterNotifier::setTimeframeExplicit(const std::string& timeframe) {
  const RsiScanQuery& current = state().query;
  if (!current.isLive && current.timeframe == timeframe) return;
  // A copy is needed because `current` refers into the state that the update replaces.
  RsiScanQuery q = current;
  q.timeframe = timeframe;
  // A chosen timeframe ends live mode, and the crossing and the live summary go with it.
  q.isLive = false;
  q.crossingKey.reset();
  q = guarded(std::move(q));
  update([&](RsiFilterState& s) {
    s.query = std::move(q);
    s.summary.reset();
  });
  scan();
}

void RsiFilterNotifier::setLive() {
  if (state().query.isLive) return;
  // The flag must be set first, because reloadSummary does nothing for a query that is not live.
  update([](RsiFilterState& s) { s.query.isLive = true; });
  scan();
  reloadSummary();
}

// Stores the bounds as given and, unlike the zone and sector setters, starts no scan.
void RsiFilterNotifier::setRange(double min, double max) {
  update([&](RsiFilterState& s) {
    s.query.min = min;
    s.query.max = max;
    s.query.useCustomRange = true;
  });
}

void RsiFilterNotifier::setCustomRangeEnabled(bool on) {
  RsiScanQuery q = state().query;
  // Switching the range off leaves its bounds in the query, so switching it on again brings them
  // back.
  q.useCustomRange = on;
  if (on) q.crossingKey.reset();
  q = guarded(std::move(q));
  update([&](RsiFilterState& s) { s.query = std::move(q); });
}

void RsiFilterNotifier::setDivergence(std::optional<std::string> key) {
  update([&](RsiFilterState& s) { s.query.divergenceKey = std::move(key); });
}

void RsiFilterNotifier::setMinVolume(std::optional<double> volume) {
  update([&](RsiFilterState& s) {
    // Zero, a negative number and no volume all clear the filter, so a minimum stored here is
    // above zero.
    if (volume && *volume > 0) {
      s.query.minVolume = volume;
    } else {
      s.query.minVolume.reset();
    }
  });
}

void RsiFilterNotifier::setIncludeStale(bool on) {
  update([&](RsiFilterState& s) { s.query.includeStale = on; });
}

void RsiFilterNotifier::resetFilters() {
  const auto& d = state().discovery;
  // Only live mode is carried over from the old query. Where discovery lacks period 14, `daily` or
  // `oversold`, its first entry is used: with periods 9 and 21 the period becomes 9.
  RsiScanQuery q;
  q.isLive = state().query.isLive;
  if (d) {
    if (!d->periods.empty() && !d->offersPeriod(14)) q.period = d->periods.front();
    if (!d->timeframes.empty() && !d->offersTimeframe("daily")) q.timeframe = d->timeframes.front();
    if (!d->zones.empty() && !d->zoneByKey(std::string("oversold")))
      q.zoneKey = d->zones.front().key;
  }
  // A scan still waiting would set `hasApplied` again soon after the reset cleared it.
  debounce_.cancel();
  update([&](RsiFilterState& s) {
    s.query = std::move(q);
    s.response.reset();
    s.hasApplied = false;
    s.scanError.reset();
  });
}

void RsiFilterNotifier::relaxNarrowestFilter() {
  const RsiScanQuery& q = state().query;
  // The crossing path returns early and leaves the scan to the debounce in setCrossing; the other
  // paths go on to the immediate scan below.
  if (q.crossingKey) {
    setCrossing(std::nullopt);
    return;
  }
  if (q.divergenceKey) {
    setDivergence(std::nullopt);
  } else if (q.minVolume) {
    setMinVolume(std::nullopt);
  } else if (q.useCustomRange) {
    setCustomRangeEnabled(false);
  } else if (!q.sectorSlug) {
    resetFilters();
  } else {
    setSector(std::nullopt);
  }
  // The scan goes now; a debounced one the sector change started is not needed after it.
  debounce_.cancel();
  scan();
}

void RsiFilterNotifier::scan(bool silent, std::function<void()> finished) {
  // Copied because the reply is checked against it, and the state may hold another query by then.
  const RsiScanQuery sent = state().query;
  update([silent](RsiFilterState& s) {
    // A silent scan clears the flag even while a visible one is running; that older scan's reply
    // no longer lands, so it could not clear the flag itself.
    s.isScanning = !silent;
    s.hasApplied = true;
    s.scanError.reset();
  });
  auto repo = ref().read(rsiFilterRepositoryProvider);
  // Only the newest scan's reply lands, a failure as much as a success; the caller hears of
  // every scan's end.
  repo->scan(sent, lifetime(),
             LatestReply::answer<Outcome<RsiScanResponse>>(
                 scans_.next(),
                 [this, sent, silent](Outcome<RsiScanResponse> r) {
                   if (!mounted()) return;
                   if (!(state().query == sent)) {
                     // The user changed a filter meanwhile: the reply answers none shown.
                     if (!silent) update([](RsiFilterState& s) { s.isScanning = false; });
                     return;
                   }
                   const Moment at = now();
                   update([&](RsiFilterState& s) {
                     // A silent scan only ever refreshes what is shown.
                     const bool refresh = silent || s.responseQuery == sent;
                     landReply(std::move(r), {s.response, s.scanError, s.lastUpdated}, at,
                               refresh, rsiErrorText);
                     // Records which query the shown rows answer, so that a later reply to the
                     // same query counts as a refresh. When a failure leaves older rows standing,
                     // their query stays; when no rows remain, it is cleared.
                     if (s.response && !s.scanError) s.responseQuery = sent;
                     if (!s.response) s.responseQuery.reset();
                     s.isScanning = false;
                   });
                 },
                 [this, finished = std::move(finished)] {
                   if (mounted() && finished) finished();
                 }));
}

void RsiFilterNotifier::liveScan() {
  debouncedScan();
}

void RsiFilterNotifier::refreshScan(std::function<void()> finished) {
  // The summary waits for the scan to end, and `finished` is handed along so that it runs after
  // the last step.
  scan(false, [this, finished = std::move(finished)] {
    if (!mounted()) return;
    if (state().query.isLive) {
      reloadSummary(finished);
    } else if (finished) {
      finished();
    }
  });
}

void RsiFilterNotifier::reloadSummary(std::function<void()> finished) {
  const RsiScanQuery& q = state().query;
  // `finished` runs even with nothing to load, or a caller waiting on it, such as refreshScan,
  // would never hear of the end.
  if (!q.isLive) {
    if (finished) finished();
    return;
  }
  auto repo = ref().read(rsiFilterRepositoryProvider);
  repo->fetchLiveSummary(q.period, q.timeframe, lifetime(),
                         [this, finished = std::move(finished)](std::optional<RsiLiveSummary> s) {
                           if (!mounted()) return;
                           // Live mode may have ended while the request ran, and a summary
                           // arriving then is dropped. An empty reply leaves the earlier summary
                           // in place.
                           if (s && state().query.isLive) {
                             update([&](RsiFilterState& st) { st.summary = std::move(s); });
                           }
                           if (finished) finished();
                         });
}

void RsiFilterNotifier::loadDiscovery() {
  update([](RsiFilterState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(rsiFilterRepositoryProvider);
  repo->fetchDiscovery(lifetime(), [this](Outcome<RsiDiscovery> r) {
    if (!mounted()) return;
    if (!r.ok()) {
      update([&](RsiFilterState& s) {
        s.isLoadingDiscovery = false;
        s.discoveryError = rsiErrorText(r.error());
      });
      return;
    }
    RsiDiscovery d = std::move(r).value();
    // Read only now, so filter changes made while discovery was loading are kept where they are
    // offered.
    RsiScanQuery q = state().query;
    // An empty list gives nothing to check against, so the query's value stays. Period 14 against
    // an offer of 9 and 21 becomes 9; a sector that is not offered is cleared, not replaced.
    if (!d.periods.empty() && !d.offersPeriod(q.period)) q.period = d.periods.front();
    if (!d.timeframes.empty() && !d.offersTimeframe(q.timeframe))
      q.timeframe = d.timeframes.front();
    if (!d.zones.empty() && !d.zoneByKey(q.zoneKey)) q.zoneKey = d.zones.front().key;
    if (q.sectorSlug && !d.sectorBySlug(q.sectorSlug)) q.sectorSlug.reset();
    // Stored in one update, so the new discovery is not shown beside a query not yet fitted to it.
    update([&](RsiFilterState& s) {
      s.discovery = std::move(d);
      s.query = std::move(q);
      s.isLoadingDiscovery = false;
    });
    // Rows already on screen are refreshed silently; without them the scan shows its progress.
    const bool silent = state().hasApplied && state().response.has_value();
    scan(silent, [this] {
      if (mounted() && state().query.isLive) reloadSummary();
    });
  });
}

void RsiFilterNotifier::loadSeries(const std::string& raw) {
  const std::string symbol = cleanSymbol(raw);
  if (symbol.empty()) return;
  // Fixed before the request, so the reply is filed under the period and timeframe it was asked
  // for, even if the query changes meanwhile.
  const std::int64_t period = state().query.period;
  const std::string timeframe = state().query.timeframe;
  const std::string key = rsiSeriesKey(symbol, period, timeframe);
  const Moment at = now();
  const Day today = localDay(at);
  // A history fetched today stays; one from an earlier day is fetched again.
  auto fetched = state().seriesFetchedOn.find(key);
  if (state().seriesBySymbol.count(key) && fetched != state().seriesFetchedOn.end() &&
      fetched->second == today) {
    return;
  }
  // A request for this key is already under way and will fill the same entry.
  if (state().seriesLoading.count(key)) return;
  update([&](RsiFilterState& s) {
    s.seriesLoadingSymbol = symbol;
    s.seriesLoading.insert(key);
    s.seriesErrors.erase(key);
  });
  auto repo = ref().read(rsiFilterRepositoryProvider);
  repo->fetchSeries(symbol, static_cast<int>(period), timeframe, at - kSeriesSpan, lifetime(),
                    [this, symbol, key, today](Outcome<RsiSeriesResponse> r) {
                      if (!mounted()) return;
                      update([&](RsiFilterState& s) {
                        if (r.ok()) {
                          s.seriesBySymbol[key] = std::move(r).value();
                          s.seriesFetchedOn[key] = today;
                        } else {
                          // A history from an earlier day stays beside the error with its old
                          // date, so the next call fetches again.
                          s.seriesErrors[key] = rsiErrorText(r.error());
                        }
                        s.seriesLoading.erase(key);
                        // Another symbol may have been requested since, and its marker must
                        // survive this reply.
                        if (s.seriesLoadingSymbol == symbol) s.seriesLoadingSymbol.reset();
                      });
                    });
}

}  // namespace rsi_filter

const NotifierProvider<rsi_filter::RsiFilterNotifier> rsiFilterProvider("rsiFilterProvider");

// Hands out a function and not a time, so each call of now() gets the present moment, not the one
// when the provider was built.
const Provider<std::function<rsi_filter::Moment()>, Notify::always> rsiFilterClockProvider(
    "rsiFilterClockProvider", [](Ref&) {
      return std::function<rsi_filter::Moment()>([] { return MarketTime::now(); });
    });

}  // namespace veltaro
