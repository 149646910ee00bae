/*
 * Fetches the scanner's options, lists and per-stock data from the repository and keeps them in
 * one state value. Each load takes the same path: a ticket from its own generation, the loading
 * mark up and the old error cleared, the request, then a write only if the notifier is still
 * mounted and the ticket still the newest. The filter setters go through changeQuery, which
 * cancels the live and trend tickets, stores the new filters in one step and reloads. `done` runs
 * for dropped replies as well as landed ones, so a waiting caller is released either way.
 */
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/core/utils/text.h"
#include "app/features/volume_scanner/repositories/volume_scanner_repository.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

// Gives one map key per stock however it was typed: " abc " and "ABC" both become "ABC". The cast
// to unsigned char is needed because std::toupper is undefined for negative char values.
std::string symbolKey(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Callers may pass no callback, and calling an empty std::function would throw.
void finish(const std::function<void()>& done) {
  if (done) done();
}

bool hasTimeframe(const VolumeDiscovery& d, const std::string& timeframe) {
  return std::find(d.timeframes.begin(), d.timeframes.end(), timeframe) != d.timeframes.end();
}

}  // namespace

VolumeScannerState VolumeScannerNotifier::build() {
  // Posted rather than called, because loadDiscovery reads and replaces state(), which this method
  // has yet to return. The default state already has isLoadingDiscovery set, so the wait shows as
  // loading.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return VolumeScannerState{};
}

std::chrono::system_clock::time_point VolumeScannerNotifier::now() {
  return ref().read(volumeScannerClockProvider)();
}

// Works on a copy and stores it with one setState, so fields that belong together, such as a list
// and its loading flag, change at the same moment for listeners.
void VolumeScannerNotifier::update(const std::function<void(VolumeScannerState&)>& change) {
  VolumeScannerState next = state();
  change(next);
  setState(std::move(next));
}

void VolumeScannerNotifier::loadDiscovery(std::function<void()> done) {
  auto ticket = discoveries_.next();
  update([](VolumeScannerState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  ref()
      .read(volumeScannerRepositoryProvider)
      ->fetchDiscovery(lifetime(), [this, ticket, done](Outcome<VolumeDiscovery> r) {
        if (!mounted() || !ticket.current()) return finish(done);
        if (!r.ok()) {
          // The fallback options are stored along with the error text, so code that tests
          // `discovery` still has choices to offer after a failure.
          update([&](VolumeScannerState& s) {
            s.discovery = VolumeDiscovery::fallback();
            s.isLoadingDiscovery = false;
            s.discoveryError = volumeErrorText(r.error());
          });
          return finish(done);
        }
        const VolumeDiscovery options = r.value().withFallbackLists();
        update([&](VolumeScannerState& s) {
          // Indexing [0] relies on withFallbackLists having filled an empty list. With "1D" chosen
          // and only "5m" and "15m" offered, the query moves to "5m". The correction starts no
          // reload by itself; a caller that wants one asks for it in `done`.
          if (!hasTimeframe(options, s.query.timeframe)) s.query.timeframe = options.timeframes[0];
          const bool known = std::any_of(
              options.directions.begin(), options.directions.end(),
              [&](const VolumeDirectionOption& o) { return o.key == s.query.direction; });
          if (!known) s.query.direction = "all";
          s.discovery = options;
          s.isLoadingDiscovery = false;
        });
        finish(done);
      });
}

void VolumeScannerNotifier::refreshToday(std::function<void()> done) {
  auto ticket = todays_.next();
  const VolumeScanQuery q = state().query;
  update([](VolumeScannerState& s) {
    s.isLoadingToday = true;
    s.todayError.reset();
  });
  ref()
      .read(volumeScannerRepositoryProvider)
      ->fetchToday(q.direction, q.period, q.sector, q.threshold, lifetime(),
                   [this, ticket, done](Outcome<VolumeTodayResponse> r) {
                     // A reply overtaken by a later load, or by a change of the filters, is
                     // dropped and leaves the newer load's flag alone.
                     if (!mounted() || !ticket.current()) return finish(done);
                     const auto at = now();
                     update([&](VolumeScannerState& s) {
                       s.isLoadingToday = false;
                       // Set on failure too: it says that a load has finished, not that a list is
                       // held.
                       s.hasLoadedToday = true;
                       // A filter change empties the list, so one still held is of this query:
                       // a failed reload keeps it, with the time it was fetched.
                       landReply(std::move(r), {s.today, s.todayError, s.todayFetchedAt}, at,
                                 true, volumeErrorText);
                     });
                     finish(done);
                   });
}

void VolumeScannerNotifier::ensureTodayLoaded(std::function<void()> done) {
  // When another caller's load is still running, `done` runs at once and does not wait for that
  // reply. A held response with no rows counts as loaded.
  if (state().today || state().isLoadingToday) return finish(done);
  refreshToday(std::move(done));
}

void VolumeScannerNotifier::scan(std::function<void()> done) {
  auto ticket = scans_.next();
  const VolumeScanQuery q = state().query;
  update([](VolumeScannerState& s) {
    s.isScanning = true;
    // Set when the scan is sent, so it is already true while the first reply is awaited and stays
    // true if that scan fails.
    s.hasApplied = true;
    s.scanError.reset();
  });
  ref()
      .read(volumeScannerRepositoryProvider)
      ->scan(q, lifetime(), [this, ticket, q, done](Outcome<VolumeScanResponse> r) {
        if (!mounted() || !ticket.current()) return finish(done);
        const auto at = now();
        // Taken now because landReply below receives `r` by move, after which it must not be asked
        // again.
        const bool ok = r.ok();
        update([&](VolumeScannerState& s) {
          s.isScanning = false;
          // The comparison with responseQuery has to come before the assignment that follows. Rows
          // held for a threshold of 2 are not those of a failed scan for 3, but once responseQuery
          // had been set to the new query the two would look the same.
          landReply(std::move(r), {s.response, s.scanError, s.scanUpdatedAt}, at,
                    s.responseQuery == q, volumeErrorText);
          s.responseQuery = s.response ? std::optional<VolumeScanQuery>(q) : std::nullopt;
          if (!ok) return;
          // Reached only on success, so a failed rescan leaves the day that maybeRefreshForNewDay
          // compares against unchanged.
          s.lastScanDay = at;
          // Readings and histories belong to the scan that listed them.
          s.snapshotBySymbol.clear();
          s.seriesBySymbol.clear();
        });
        finish(done);
      });
}

// The key is stored with the grid only on success, so after a failed load the next call tries
// again.
void VolumeScannerNotifier::ensureTrendLoaded(std::function<void()> done) {
  const std::string key = state().query.cacheKey();
  if (state().trend && state().trendQueryKey == key) return finish(done);
  // A load already running for the same key is left to finish and `done` runs at once. If the
  // filters have changed since, the keys differ and a new load overtakes the old one.
  if (state().isLoadingTrend && trendLoadingKey_ == key) return finish(done);
  loadTrend(std::move(done));
}

void VolumeScannerNotifier::refreshTrend(std::function<void()> done) {
  loadTrend(std::move(done));
}

void VolumeScannerNotifier::loadTrend(std::function<void()> done) {
  auto ticket = trends_.next();
  const VolumeScanQuery q = state().query;
  const std::string key = q.cacheKey();
  trendLoadingKey_ = key;
  // Takes the date of the held scan response, so the grid and that scan speak of the same day.
  // With no scan held it is passed empty.
  std::optional<Day> date;
  if (state().response) date = state().response->date;
  // Unlike the live list and the scan, the old grid is dropped before the request goes out, so a
  // failed refresh leaves no grid.
  update([](VolumeScannerState& s) {
    s.isLoadingTrend = true;
    s.trendError.reset();
    s.trend.reset();
    s.trendQueryKey.reset();
  });
  ref()
      .read(volumeScannerRepositoryProvider)
      ->fetchTrend(date, q, lifetime(), [this, ticket, key, done](Outcome<VolumeTrendResponse> r) {
        if (!mounted() || !ticket.current()) return finish(done);
        // Only past the ticket check: an overtaken reply that reset the key here would wipe the
        // newer load's, and ensureTrendLoaded would then send a second request for it.
        trendLoadingKey_.reset();
        update([&](VolumeScannerState& s) {
          s.isLoadingTrend = false;
          if (r.ok()) {
            s.trend = std::move(r).value();
            s.trendQueryKey = key;
          } else {
            s.trend.reset();
            s.trendQueryKey.reset();
            s.trendError = volumeErrorText(r.error());
          }
        });
        finish(done);
      });
}

void VolumeScannerNotifier::loadSnapshot(const std::string& symbol, std::function<void()> done) {
  const std::string key = symbolKey(symbol);
  if (key.empty()) return finish(done);
  const VolumeScanQuery q = state().query;
  if (auto it = state().snapshotBySymbol.find(key); it != state().snapshotBySymbol.end()) {
    const VolumeSymbolSnapshot& held = it->second;
    // A reading is reused only for the same timeframe, period and threshold. Thresholds are
    // doubles, so they match within 1e-4: 2.0 and 2.00005 share a reading, 2.0 and 2.001 do not.
    // Direction and sector are not sent with the request and so are not compared.
    if (held.timeframe == q.timeframe && held.period == q.period &&
        std::fabs(held.threshold - q.threshold) < 1e-4) {
      return finish(done);
    }
  }
  // One generation serves all symbols. Asking for a second stock while the first is loading drops
  // the first reply, and snapshotLoadingSymbol names the newest request only.
  auto ticket = snapshots_.next();
  update([&](VolumeScannerState& s) {
    s.snapshotLoadingSymbol = key;
    s.snapshotError.reset();
  });
  ref()
      .read(volumeScannerRepositoryProvider)
      ->fetchSymbol(q.period, key, q.timeframe, q.threshold, lifetime(),
                    [this, ticket, key, done](Outcome<VolumeSymbolSnapshot> r) {
                      if (!mounted() || !ticket.current()) return finish(done);
                      update([&](VolumeScannerState& s) {
                        s.snapshotLoadingSymbol.reset();
                        if (r.ok()) {
                          s.snapshotBySymbol[key] = std::move(r).value();
                        } else {
                          s.snapshotError = volumeErrorText(r.error());
                        }
                      });
                      finish(done);
                    });
}

void VolumeScannerNotifier::loadSeries(const std::string& symbol, std::function<void()> done) {
  const std::string key = symbolKey(symbol);
  if (key.empty()) return finish(done);
  const VolumeScanQuery q = state().query;
  if (auto it = state().seriesBySymbol.find(key); it != state().seriesBySymbol.end()) {
    // The threshold is left out of this test because the history request does not carry it.
    if (it->second.timeframe == q.timeframe && it->second.period == q.period) return finish(done);
  }
  auto ticket = series_.next();
  update([&](VolumeScannerState& s) {
    s.seriesLoadingSymbol = key;
    s.seriesError.reset();
  });
  // The history starts 120 days back whatever the period is: from 30 June it begins on 2 March.
  const Day from = localDay(now() - std::chrono::hours(24 * 120));
  ref()
      .read(volumeScannerRepositoryProvider)
      ->fetchSeries(from, q.period, key, q.timeframe, lifetime(),
                    [this, ticket, key, done](Outcome<VolumeSeriesResponse> r) {
                      if (!mounted() || !ticket.current()) return finish(done);
                      update([&](VolumeScannerState& s) {
                        s.seriesLoadingSymbol.reset();
                        if (r.ok()) {
                          s.seriesBySymbol[key] = std::move(r).value();
                        } else {
                          s.seriesError = volumeErrorText(r.error());
                        }
                      });
                      finish(done);
                    });
}

// Goes by the view mode alone. The trend grid is not reloaded here; it returns through
// ensureTrendLoaded or refreshTrend.
void VolumeScannerNotifier::reloadOnScreen() {
  if (state().mode == VolumeViewMode::live) {
    refreshToday();
  } else {
    scan();
  }
}

void VolumeScannerNotifier::changeQuery(const std::function<void(VolumeScannerState&)>& change) {
  // Loads of the old filters would land lists that no longer match them.
  todays_.cancelAll();
  trends_.cancelAll();
  trendLoadingKey_.reset();
  update([&](VolumeScannerState& s) {
    change(s);
    s.trend.reset();
    s.trendQueryKey.reset();
    s.today.reset();
    // A cancelled load returns before the line that lowers its flag, so both flags are lowered
    // here. Left up, isLoadingToday would make ensureTodayLoaded return early with no list on the
    // way. In live mode refreshToday raises it again straight after.
    s.isLoadingToday = false;
    s.isLoadingTrend = false;
  });
  reloadOnScreen();
}

void VolumeScannerNotifier::applyQuickScan(VolumeQuickScan preset) {
  changeQuery([&](VolumeScannerState& s) {
    s.query.threshold = volumeQuickScanThreshold(preset);
    s.query.direction = volumeQuickScanDirection(preset);
    s.activeQuickScan = preset;
  });
}

void VolumeScannerNotifier::setThreshold(double value) {
  changeQuery([&](VolumeScannerState& s) {
    s.query.threshold = value;
    // The marked preset is worked out again from the whole query, since a value set by hand may no
    // longer match the preset chosen before.
    s.activeQuickScan = volumeQuickScanOf(s.query);
  });
}

void VolumeScannerNotifier::setDirection(const std::string& key) {
  changeQuery([&](VolumeScannerState& s) {
    s.query.direction = key;
    s.activeQuickScan = volumeQuickScanOf(s.query);
  });
}

void VolumeScannerNotifier::setPeriod(int days) {
  // Presets set only threshold and direction, so a change of period or sector leaves
  // activeQuickScan alone.
  changeQuery([&](VolumeScannerState& s) { s.query.period = days; });
}

void VolumeScannerNotifier::setSector(std::optional<std::string> name) {
  // An empty name means no sector, so both ways of clearing the filter store the same query.
  if (name && name->empty()) name.reset();
  changeQuery([&](VolumeScannerState& s) { s.query.sector = name; });
}

void VolumeScannerNotifier::resetFilters() {
  const VolumeDiscovery options = state().discovery.value_or(VolumeDiscovery::fallback());
  changeQuery([&](VolumeScannerState& s) {
    // Starts from a default query, so direction and sector fall back to their defaults too. The
    // timeframe is "1D" when it is offered or the list is empty, otherwise the first on offer:
    // "5m" for a list of "5m" and "1h".
    VolumeScanQuery q;
    q.timeframe = options.timeframes.empty() || hasTimeframe(options, "1D")
                      ? "1D"
                      : options.timeframes.front();
    q.period = options.bounds.periodDefault;
    q.threshold = options.bounds.thresholdDefault;
    s.query = q;
    s.activeQuickScan = volumeQuickScanOf(q);
    s.response.reset();
    // In a scan mode this holds only briefly, as changeQuery ends in scan(), which sets it again.
    s.hasApplied = false;
    s.scanError.reset();
  });
}

void VolumeScannerNotifier::setViewMode(VolumeViewMode mode) {
  if (mode == state().mode) return;
  if (mode == VolumeViewMode::live) {
    update([&](VolumeScannerState& s) { s.mode = mode; });
    ensureTodayLoaded();
    return;
  }
  // The timeframe is part of the query, so a trend load of the old one must not land. The live
  // list stays, because its request carries no timeframe.
  trends_.cancelAll();
  trendLoadingKey_.reset();
  update([&](VolumeScannerState& s) {
    s.mode = mode;
    s.query.timeframe = volumeModeTimeframe(mode);
    s.trend.reset();
    s.trendQueryKey.reset();
    s.isLoadingTrend = false;
  });
  scan();
}

void VolumeScannerNotifier::maybeRefreshForNewDay() {
  if (!state().lastScanDay) return;
  const Day today = localDay(now());
  // After a scan on Monday, the first call on Tuesday clears and notes Tuesday. A second call that
  // day still finds Monday in lastScanDay, and only clearedForDay_ stops it from wiping the lists
  // loaded in between.
  if (localDay(*state().lastScanDay) >= today || clearedForDay_ == today) return;
  clearedForDay_ = today;
  // Only forgets; no load starts here, so the caller has to ask for one afterwards.
  update([](VolumeScannerState& s) {
    s.response.reset();
    s.today.reset();
    s.trend.reset();
    s.trendQueryKey.reset();
    s.hasApplied = false;
    s.hasLoadedToday = false;
    s.snapshotBySymbol.clear();
    s.seriesBySymbol.clear();
  });
}

const NotifierProvider<VolumeScannerNotifier> volumeScannerProvider("volumeScannerProvider");

// Two std::function values cannot be compared for equality, which is why this provider is declared
// Notify::always.
const Provider<VolumeWallClock, Notify::always> volumeScannerClockProvider(
    "volumeScannerClockProvider",
    [](Ref&) { return VolumeWallClock([] { return MarketTime::now(); }); });

}  // namespace veltaro
