/*
 * Runs the scanner: it loads the choices, sends scans and keeps each stock's reading and band
 * history in one BollingerScannerState. Loading the choices always ends in a scan, and a
 * successful live scan then asks for the summary counts. The setters change the query and leave
 * the scan to the caller. Since the query can change while a request is out, a scan's reply is
 * checked against the query it was sent for, and held readings are checked when they are looked
 * up. Replies arrive later through callbacks, which first make sure the notifier is still mounted.
 */
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace bollinger {

namespace {

// The per-symbol maps and sets are keyed by this form, so " nabil " and "NABIL" find the same
// entry. A lookup with the raw text could miss what the load methods stored.
std::string symbolOf(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Multipliers and proximities come back through JSON, so they are matched within 0.0001 and not
// bit for bit.
bool near(double a, double b) {
  return std::fabs(a - b) < 0.0001;
}

// Matches the parameters the reading itself carries with the current query. Signal, sector and
// hold length are left out, because they choose which stocks are listed and not how one stock is
// measured.
bool fits(const BollingerSymbolSnapshot& s, const BollingerScanQuery& q) {
  return s.timeframe == q.timeframe && s.period == q.period && near(s.multiplier, q.multiplier) &&
         near(s.proximity, q.proximity);
}

// A band history doesn't depend on proximity, so changing the proximity keeps it in use.
bool fits(const BollingerSeriesResponse& s, const BollingerScanQuery& q) {
  return s.timeframe == q.timeframe && s.period == q.period && near(s.multiplier, q.multiplier);
}

// Gives null both when nothing is held and when what is held was worked out for other settings, so
// an old reading never shows under a new band. The pointer leads into the map and is good only
// while that map and entry last.
template <typename T>
const T* cached(const std::map<std::string, T>& cache, const std::string& symbol,
                const BollingerScanQuery& q) {
  auto it = cache.find(symbolOf(symbol));
  return it != cache.end() && fits(it->second, q) ? &it->second : nullptr;
}

std::optional<std::string> errorOf(const std::map<std::string, std::string>& errors,
                                   const std::string& symbol) {
  auto it = errors.find(symbolOf(symbol));
  if (it == errors.end()) return std::nullopt;
  return it->second;
}

// Built once, on the first call, and shared afterwards.
const std::vector<BollingerSector>& fallbackSectors() {
  static const std::vector<BollingerSector> sectors = [] {
    std::vector<BollingerSector> out;
    for (const char* name :
         {"Commercial Banks", "Development Banks", "Finance", "Microfinance", "Hydro Power",
          "Hotels And Tourism", "Investment", "Life Insurance", "Non Life Insurance",
          "Manufacturing And Processing", "Mutual Fund", "Others", "Trading"}) {
      out.push_back(BollingerSector::from(nlohmann::json(name)));
    }
    return out;
  }();
  return sectors;
}

// Fills in just the lists a screen can't do without. Band settings, proximity and crossings stay
// as the reply gave them, so an empty crossings list stays empty.
BollingerDiscovery mergeWithFallback(BollingerDiscovery d) {
  const BollingerDiscovery& f = fallbackBollingerDiscovery();
  if (d.signals.empty()) d.signals = f.signals;
  if (d.timeframes.empty()) d.timeframes = f.timeframes;
  if (d.sectors.empty()) d.sectors = f.sectors;
  return d;
}

}  // namespace

std::string bollingerErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // rfind with position 0 tests the start of the text alone, so "Exception: timed out" becomes
  // "timed out" while the same word further in is kept.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

// The choices used before the backend has answered and when it fails. Band settings and proximity
// keep their struct defaults (20, 2σ, 1%), and there are no crossings.
const BollingerDiscovery& fallbackBollingerDiscovery() {
  static const BollingerDiscovery d = [] {
    BollingerDiscovery out;
    out.signals = {
        {"breakout", "Breakout (Above Upper Band)",
         "Price closed strictly above the upper band — strong upside momentum."},
        {"bullish", "Bullish (Near Upper Band)",
         "Price is within proximity% of the upper band but not above."},
        {"squeeze", "Squeeze (Bands Narrowing)",
         "Band width at its lowest of the last 120 bars — volatility compression."},
        {"cross", "Cross (Crosses Mid Band)",
         "Close just crossed the basis (centerline) — trend-shift cue."},
        {"bearish", "Bearish (Near Lower Band)",
         "Price is within proximity% of the lower band but not below."},
        {"oversold", "Oversold (Below Lower Band)",
         "Price closed strictly below the lower band — strong downside."},
    };
    out.timeframes = {"1D", "1W", "1M"};
    out.sectors = fallbackSectors();
    return out;
  }();
  return d;
}

// --- BollingerScannerState
// ------------------------------------------------------------------------

const BollingerDiscovery& BollingerScannerState::choices() const {
  return discovery ? *discovery : fallbackBollingerDiscovery();
}

const BollingerSymbolSnapshot* BollingerScannerState::snapshotFor(const std::string& s) const {
  return cached(snapshotBySymbol, s, query);
}

const BollingerSeriesResponse* BollingerScannerState::seriesFor(const std::string& s) const {
  return cached(seriesBySymbol, s, query);
}

std::optional<std::string> BollingerScannerState::snapshotErrorFor(const std::string& s) const {
  return errorOf(snapshotErrors, s);
}

std::optional<std::string> BollingerScannerState::seriesErrorFor(const std::string& s) const {
  return errorOf(seriesErrors, s);
}

// Tells whether a reading should be asked for. A symbol whose load failed answers no, or a screen
// that asks on each redraw would repeat the failing request without end. Its error goes when
// loadSnapshot is called directly or when a scan succeeds.
bool BollingerScannerState::needsSnapshot(const std::string& raw) const {
  const std::string s = symbolOf(raw);
  if (snapshotLoading.count(s) || snapshotErrors.count(s)) return false;
  return !snapshotBySymbol.count(s) || snapshotOutdated.count(s) > 0;
}

// The same rule as needsSnapshot, kept separately so that a failed history doesn't hold back the
// reading.
bool BollingerScannerState::needsSeries(const std::string& raw) const {
  const std::string s = symbolOf(raw);
  if (seriesLoading.count(s) || seriesErrors.count(s)) return false;
  return !seriesBySymbol.count(s) || seriesOutdated.count(s) > 0;
}

bool BollingerScannerState::isSnapshotLoading(const std::string& s) const {
  return snapshotLoading.count(symbolOf(s)) > 0;
}

bool BollingerScannerState::isSeriesLoading(const std::string& s) const {
  return seriesLoading.count(symbolOf(s)) > 0;
}

// --- BollingerScannerNotifier
// ---------------------------------------------------------------------

BollingerScannerState BollingerScannerNotifier::build() {
  // Posted and not called directly, because loadDiscovery reads and updates the state, which
  // exists only once build has returned.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return BollingerScannerState{};
}

// The way state changes here: copy, change, then set the whole. Fields changed in one call reach
// listeners together, so values that must agree belong in the same update.
void BollingerScannerNotifier::update(const std::function<void(BollingerScannerState&)>& change) {
  BollingerScannerState next = state();
  change(next);
  setState(std::move(next));
}

// Time comes from a provider, so the clock can be replaced where a fixed day is wanted.
Moment BollingerScannerNotifier::now() {
  return ref().read(bollingerScannerClockProvider)();
}

// Ends in a scan whether the choices load or not, and hands `finished` on to that scan, so it runs
// after the scan and not after the choices.
void BollingerScannerNotifier::loadDiscovery(std::function<void()> finished) {
  update([](BollingerScannerState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(bollingerScannerRepositoryProvider);
  repo->fetchDiscovery(
      lifetime(), [this, finished = std::move(finished)](Outcome<BollingerDiscovery> r) {
        if (!mounted()) return;
        if (r.ok()) {
          BollingerDiscovery d = mergeWithFallback(std::move(r).value());
          // The query may hold a choice the backend doesn't offer. Each such value moves to an
          // offered one: the first signal, the first timeframe or the default proximity. With
          // timeframes {"1W", "1M"}, a query on "1D" moves to "1W".
          BollingerScanQuery q = state().query;
          if (!d.signals.empty() && !d.signalByKey(q.signalKey))
            q.signalKey = d.signals.front().key;
          if (!d.timeframes.empty() && std::find(d.timeframes.begin(), d.timeframes.end(),
                                                 q.timeframe) == d.timeframes.end()) {
            q.timeframe = d.timeframes.front();
          }
          if (!d.proximity.allows(q.proximity)) q.proximity = d.proximity.defaultValue;
          // Choices and corrected query are set together, so no listener sees the new choices
          // beside a selection they lack. The query has to be settled first, as `d` is moved from
          // here.
          update([&](BollingerScannerState& s) {
            s.discovery = std::move(d);
            s.query = std::move(q);
            s.isLoadingDiscovery = false;
          });
        } else {
          update([&](BollingerScannerState& s) {
            // On failure the built-in choices take over and the query stays as it was, so scanning
            // still works with the error shown.
            s.discovery = fallbackBollingerDiscovery();
            s.isLoadingDiscovery = false;
            s.discoveryError = bollingerErrorText(r.error());
          });
        }
        // Silent only when results are already on show, so the first load shows its progress and a
        // reload keeps the rows in place.
        scan(state().hasApplied && state().response.has_value(), finished);
      });
}

void BollingerScannerNotifier::scan(bool silent, std::function<void()> finished) {
  // A copy, because the callback compares it with whatever the query has become by the time the
  // reply arrives.
  const BollingerScanQuery sent = state().query;
  update([silent](BollingerScannerState& s) {
    s.isScanning = !silent;
    s.hasApplied = true;
    s.scanError.reset();
  });
  auto repo = ref().read(bollingerScannerRepositoryProvider);
  // Only the newest scan's reply lands, a failure as much as a success.
  repo->scan(sent, lifetime(),
             LatestReply::answer<Outcome<BollingerScanResponse>>(
                 scans_.next(),
                 [this, sent, silent](Outcome<BollingerScanResponse> r) {
                   if (!mounted()) return;
                   if (!state().query.sameScan(sent)) {
                     // Sent for another query (a hold length counts too): dropped.
                     if (!silent) update([](BollingerScannerState& s) { s.isScanning = false; });
                     return;
                   }
                   // Sorted by the signal that was sent, before the rows reach the state, so they
                   // are never shown unordered.
                   if (r.ok()) sortForSignal(r.value().results, sent.signalKey);
                   // Kept now because `r` is moved into landReply below and can't be asked
                   // afterwards.
                   const bool ok = r.ok();
                   const Moment at = now();
                   update([&](BollingerScannerState& s) {
                     // Counts as a refresh when the scan is silent or repeats the one whose rows
                     // are held. The hold length is part of that comparison.
                     const bool refresh =
                         silent || (s.responseQuery && s.responseQuery->sameScan(sent));
                     landReply(std::move(r), {s.response, s.scanError, s.lastUpdated}, at, refresh,
                               bollingerErrorText);
                     s.isScanning = false;
                     // responseQuery describes the held rows, so it goes when there are none.
                     if (!s.response) s.responseQuery.reset();
                     if (!ok) return;
                     // From here on only a success counts. A failed scan leaves the scan day alone
                     // and doesn't mark readings as outdated.
                     s.responseQuery = sent;
                     s.lastScanDay = at;
                     // The readings and histories held are of the last scan: each is asked for
                     // again, and shown until its new one arrives.
                     for (const auto& [symbol, _] : s.snapshotBySymbol)
                       s.snapshotOutdated.insert(symbol);
                     for (const auto& [symbol, _] : s.seriesBySymbol)
                       s.seriesOutdated.insert(symbol);
                     // Clearing the errors lets needsSnapshot and needsSeries answer yes again for
                     // symbols that failed earlier.
                     s.snapshotErrors.clear();
                     s.seriesErrors.clear();
                   });
                   // The summary counts belong to live scans, and are asked for only once the rows
                   // are in.
                   if (ok && sent.isLive) loadSummary();
                 },
                 [this, finished = std::move(finished)] {
                   if (mounted() && finished) finished();
                 }));
}

void BollingerScannerNotifier::loadSummary() {
  const BollingerScanQuery& q = state().query;
  if (!q.isLive) return;
  auto repo = ref().read(bollingerScannerRepositoryProvider);
  repo->fetchLiveSummary(q.timeframe, q.period, q.multiplier, lifetime(),
                         [this](std::optional<BollingerLiveSummary> s) {
                           // A missing summary leaves the last one in place. The live test is
                           // repeated because the user may have moved to a settled timeframe
                           // meanwhile, which cleared the summary, and a late reply would bring it
                           // back.
                           if (!mounted() || !s || !state().query.isLive) return;
                           update([&](BollingerScannerState& st) { st.summary = std::move(s); });
                         });
}

// Does nothing for a blank symbol, one already loading, or one whose held reading fits the query
// and isn't outdated. A reading for another band doesn't fit, so it is fetched again.
void BollingerScannerNotifier::loadSnapshot(const std::string& raw) {
  const std::string symbol = symbolOf(raw);
  if (symbol.empty() || state().isSnapshotLoading(symbol)) return;
  if (state().snapshotFor(symbol) && !state().snapshotOutdated.count(symbol)) return;
  const BollingerScanQuery q = state().query;
  update([&](BollingerScannerState& s) {
    // The set holds all loads under way, while this field holds just the latest one started.
    s.snapshotLoadingSymbol = symbol;
    s.snapshotLoading.insert(symbol);
    s.snapshotErrors.erase(symbol);
  });
  auto repo = ref().read(bollingerScannerRepositoryProvider);
  repo->fetchSymbol(symbol, q.timeframe, q.period, q.multiplier, q.proximity, lifetime(),
                    [this, symbol](Outcome<BollingerSymbolSnapshot> r) {
                      if (!mounted()) return;
                      update([&](BollingerScannerState& s) {
                        if (r.ok()) {
                          s.snapshotBySymbol[symbol] = std::move(r).value();
                          s.snapshotOutdated.erase(symbol);
                        } else {
                          // A failure keeps the earlier reading and its outdated mark, so there is
                          // still something to show beside the error.
                          s.snapshotErrors[symbol] = bollingerErrorText(r.error());
                        }
                        s.snapshotLoading.erase(symbol);
                        // Cleared only if it is still this symbol. If A and then B are asked for,
                        // A's reply must not wipe the mark that B is loading.
                        if (s.snapshotLoadingSymbol == symbol) s.snapshotLoadingSymbol.reset();
                      });
                    });
}

// Follows the same steps as loadSnapshot with its own sets, so a reading and a history for one
// symbol can load side by side.
void BollingerScannerNotifier::loadSeries(const std::string& raw) {
  const std::string symbol = symbolOf(raw);
  if (symbol.empty() || state().isSeriesLoading(symbol)) return;
  if (state().seriesFor(symbol) && !state().seriesOutdated.count(symbol)) return;
  const BollingerScanQuery q = state().query;
  update([&](BollingerScannerState& s) {
    s.seriesLoadingSymbol = symbol;
    s.seriesLoading.insert(symbol);
    s.seriesErrors.erase(symbol);
  });
  auto repo = ref().read(bollingerScannerRepositoryProvider);
  // The history starts kSeriesSpan before the clock's present time. Proximity isn't sent, in line
  // with the check in fits.
  repo->fetchSeries(symbol, q.timeframe, q.period, q.multiplier, now() - kSeriesSpan, lifetime(),
                    [this, symbol](Outcome<BollingerSeriesResponse> r) {
                      if (!mounted()) return;
                      update([&](BollingerScannerState& s) {
                        if (r.ok()) {
                          s.seriesBySymbol[symbol] = std::move(r).value();
                          s.seriesOutdated.erase(symbol);
                        } else {
                          s.seriesErrors[symbol] = bollingerErrorText(r.error());
                        }
                        s.seriesLoading.erase(symbol);
                        if (s.seriesLoadingSymbol == symbol) s.seriesLoadingSymbol.reset();
                      });
                    });
}

void BollingerScannerNotifier::setSignal(const std::string& key) {
  update([&](BollingerScannerState& s) {
    s.query.signalKey = key;
    // A hold length means something for breakout and oversold alone. Left behind, it would also
    // make sameScan tell apart queries that differ in nothing else.
    if (!s.query.supportsStreak()) s.query.minHoldDays.reset();
  });
}

void BollingerScannerNotifier::setSector(std::optional<std::string> value) {
  update([&](BollingerScannerState& s) {
    // An empty string means no sector. It becomes none, because bollEmptyAction and others test
    // only whether a value is present.
    if (value && value->empty()) value.reset();
    s.query.sector = std::move(value);
  });
}

void BollingerScannerNotifier::setCrossing(std::optional<std::string> key) {
  update([&](BollingerScannerState& s) {
    if (key && key->empty()) key.reset();
    s.query.crossingKey = std::move(key);
  });
}

void BollingerScannerNotifier::setProximity(double proximity) {
  update([&](BollingerScannerState& s) { s.query.proximity = proximity; });
}

// Stores both values as given, with no clamping, so the limits have to be applied beforehand, as
// bollPeriodFrom and bollMultiplierFrom do.
void BollingerScannerNotifier::setCustomBand(std::int64_t period, double multiplier) {
  update([&](BollingerScannerState& s) {
    s.query.period = period;
    s.query.multiplier = multiplier;
  });
}

void BollingerScannerNotifier::setStandardBand() {
  update([](BollingerScannerState& s) {
    // Taken from choices(), so the backend's standard band is used once loaded and the built-in
    // one until then.
    const BollingerBandSettings& band = s.choices().bandSettings;
    s.query.period = band.standardPeriod;
    s.query.multiplier = band.standardMultiplier;
  });
}

// Changing this while a scan is out makes its reply be dropped, since sameScan includes the hold
// length.
void BollingerScannerNotifier::setMinHoldDays(std::optional<std::int64_t> days) {
  update([&](BollingerScannerState& s) { s.query.minHoldDays = days; });
}

void BollingerScannerNotifier::setTimeframeSettled(const std::string& timeframe) {
  // Choosing the timeframe already in use keeps the current sort. Coming from a live scan always
  // goes on, even for the same timeframe.
  if (!state().query.isLive && state().query.timeframe == timeframe) return;
  update([&](BollingerScannerState& s) {
    s.query.timeframe = timeframe;
    s.query.isLive = false;
    // Crossings and the summary exist for live scans alone, so both go when the scan becomes
    // settled.
    s.query.crossingKey.reset();
    s.query.sort = "newest";
    s.summary.reset();
  });
}

void BollingerScannerNotifier::setLive() {
  if (state().query.isLive) return;
  update([](BollingerScannerState& s) {
    s.query.isLive = true;
    s.query.sort.reset();
    // The hold filter and the sort belong to settled scans. The timeframe is kept.
    s.query.minHoldDays.reset();
  });
  // Has to follow the update, because loadSummary returns at once while the query isn't live.
  loadSummary();
}

void BollingerScannerNotifier::resetFilters() {
  update([](BollingerScannerState& s) {
    const BollingerDiscovery& d = s.choices();
    // Starts from a fresh query, so signal, sector, crossing, sort and hold return to their
    // defaults and the scan is live again. Only the values the loaded choices decide are then set.
    BollingerScanQuery q;
    const bool has1D =
        std::find(d.timeframes.begin(), d.timeframes.end(), "1D") != d.timeframes.end();
    // "1D" is used when offered or when no timeframes are listed, else the first one offered:
    // {"1W", "1M"} gives "1W".
    q.timeframe = has1D || d.timeframes.empty() ? "1D" : d.timeframes.front();
    q.period = d.bandSettings.standardPeriod;
    q.multiplier = d.bandSettings.standardMultiplier;
    q.proximity = d.proximity.defaultValue;
    s.query = std::move(q);
    s.response.reset();
    s.hasApplied = false;
    s.scanError.reset();
  });
}

// Compares calendar days and not hours passed: a scan at 23:50 is out of date at 00:10, while one
// at 09:00 still stands at 15:00. Nothing happens before the first successful scan.
void BollingerScannerNotifier::maybeRefreshForNewDay() {
  const auto last = state().lastScanDay;
  if (!last || !(localDay(*last) < localDay(now()))) return;
  update([](BollingerScannerState& s) {
    s.response.reset();
    s.responseQuery.reset();
    s.lastUpdated.reset();
    s.hasApplied = false;
    // Yesterday's readings are removed and not just marked outdated, so none of them is shown
    // while the new ones load.
    s.snapshotBySymbol.clear();
    s.seriesBySymbol.clear();
    s.snapshotOutdated.clear();
    s.seriesOutdated.clear();
  });
  // Without choices yet, loadDiscovery will scan by itself when it ends, so a scan here would be
  // one too many.
  if (state().discovery) scan();
}

}  // namespace bollinger

const NotifierProvider<bollinger::BollingerScannerNotifier> bollingerScannerProvider(
    "bollingerScannerProvider");

// Holds the clock as a function, so each call gives the present time and not the time the provider
// was first read. Two std::function values can't be compared for equality, which suits
// Notify::always.
const Provider<std::function<bollinger::Moment()>, Notify::always> bollingerScannerClockProvider(
    "bollingerScannerClockProvider",
    [](Ref&) { return std::function<bollinger::Moment()>([] { return MarketTime::now(); }); });

}  // namespace veltaro
