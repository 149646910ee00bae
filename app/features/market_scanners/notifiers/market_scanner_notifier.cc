/*
 * Runs one scanner kind: it loads the options, sends scans, and keeps the rows and the symbol
 * details in one state. Building the state schedules a discovery fetch, whose reply seeds the
 * query and starts the first scan. Setters edit the query through changeQuery; some then start a
 * delayed scan, while others wait for an explicit one. Discovery and scan requests each take a
 * ticket, so a reply overtaken by a newer request does not touch the state. After the build, state
 * changes go through update, which publishes a changed copy.
 */
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"

#include <algorithm>
#include <cctype>

#include "app/core/state/async.h"
#include "app/core/utils/text.h"
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

namespace veltaro {

namespace {

// Gives one cache key per symbol whatever the spelling, so " infy " and "INFY" share a detail.
std::string symbolKey(const std::string& symbol) {
  std::string key = trimmed(symbol);
  // The cast to unsigned char is required: std::toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

// The pointer leads into this state's own map, so it must not be kept beyond the state it came
// from.
const MarketSymbolDetail* MarketScannerState::detailFor(const std::string& symbol) const {
  auto it = details.find(symbolKey(symbol));
  return it == details.end() ? nullptr : &it->second;
}

MarketScannerState MarketScannerNotifier::build() {
  // Without this, a delayed scan could still fire after the notifier is disposed.
  ref().onDispose([this] { debounce_.cancel(); });
  // Posted and not called directly, because fetchDiscovery updates the current state, which exists
  // only once this method has returned it.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  MarketScannerState s;
  s.kind = kind_;
  return s;
}

// The change works on a copy that is set once, so listeners see all fields changed in one call
// together and never a half-made state.
void MarketScannerNotifier::update(const std::function<void(MarketScannerState&)>& change) {
  MarketScannerState next = state();
  change(next);
  setState(std::move(next));
}

void MarketScannerNotifier::loadDiscovery() {
  fetchDiscovery(false);
}

void MarketScannerNotifier::refresh(std::function<void()> done) {
  fetchDiscovery(true, std::move(done));
}

// Loads the options and, on success, resets the query to their defaults, so filters chosen before
// the reply are replaced. With scanAfter a scan follows even if one has already run. `done` is
// called on success, failure or an overtaken reply, but not once the notifier is unmounted.
void MarketScannerNotifier::fetchDiscovery(bool scanAfter, std::function<void()> done) {
  auto ticket = discoveries_.next();
  update([](MarketScannerState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(marketScannerRepositoryProvider);
  repo->fetchDiscovery(
      kind_, lifetime(),
      [this, ticket, scanAfter, done = std::move(done)](Outcome<MarketScannerDiscovery> r) mutable {
        if (!mounted()) return;
        // The newer request owns the loading flag and the result, so this reply changes nothing
        // and only tells its caller that it has finished.
        if (!ticket.current()) {
          if (done) done();
          return;
        }
        if (!r.ok()) {
          // The earlier discovery and query are left in place, so a failed refresh keeps the
          // filters usable. No scan is started.
          update([&](MarketScannerState& s) {
            s.isLoadingDiscovery = false;
            s.discoveryError = marketScannerErrorText(r.error());
          });
          if (done) done();
          return;
        }
        update([&](MarketScannerState& s) {
          // Must come before the query, which is built from the discovery just stored.
          s.discovery = std::move(r).value();
          s.query = MarketScannerQuery::fromDiscovery(kind_, *s.discovery);
          s.isLoadingDiscovery = false;
        });
        // The first scan, or the one scan a refresh asks for: never two.
        if (!state().hasApplied || scanAfter) {
          // Handing `done` on means a refresh finishes when its scan has answered, not when the
          // options arrive.
          scanWith({}, std::move(done));
        } else if (done) {
          done();
        }
      });
}

void MarketScannerNotifier::scan() {
  scanWith({});
}

// Starts a scan at once, with an optional query change applied first. `done` runs when the reply
// arrives, even if a later scan has overtaken it, but not after unmounting.
void MarketScannerNotifier::scanWith(const std::function<void(MarketScannerQuery&)>& change,
                                     std::function<void()> done) {
  // A delayed scan still waiting would repeat this one, as this one already sends the current
  // query.
  debounce_.cancel();
  auto ticket = scans_.next();
  // The query change and the scan's start land as one state: a listener that sees the change
  // already sees the scan running.
  update([&](MarketScannerState& s) {
    if (change) change(s.query);
    s.isScanning = true;
    s.hasApplied = true;
    s.scanError.reset();
  });
  auto repo = ref().read(marketScannerRepositoryProvider);
  // A copy, taken after the change is applied. The user may edit the query while the request runs,
  // and the reply must be matched to what was sent.
  const MarketScannerQuery sent = state().query;
  repo->scan(kind_, sent, lifetime(),
             [this, ticket, sent, done = std::move(done)](Outcome<MarketScannerResponse> r) {
               // A reply overtaken by a later scan is dropped: the rows always belong to the
               // newest query. A failed rescan of the query shown keeps its rows, stamped.
               if (!mounted()) return;
               if (ticket.current()) {
                 update([&](MarketScannerState& s) {
                   s.isScanning = false;
                   // The comparison has to happen before responseQuery is overwritten below. If
                   // the rows shown came from tolerance 0.005 and a scan with 0.01 fails, it is
                   // false, so those rows do not count as an answer to the failed query.
                   landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                             std::chrono::system_clock::now(), s.responseQuery == sent,
                             marketScannerErrorText);
                   // Records which query the visible rows answer, and is empty when there are no
                   // rows to show.
                   s.responseQuery =
                       s.response ? std::optional<MarketScannerQuery>(sent) : std::nullopt;
                 });
               }
               if (done) done();
             });
}

void MarketScannerNotifier::liveScan() {
  // The query is read when the timer fires, so edits made during the wait all go into the one
  // scan.
  debounce_.start(kDebounce, [this] {
    if (mounted()) scan();
  });
}

// Returns to the state before the first scan. The delayed scan and the running one are both called
// off first, otherwise either could bring rows back after the reset.
void MarketScannerNotifier::resetFilters() {
  debounce_.cancel();
  scans_.cancelAll();
  update([this](MarketScannerState& s) {
    // Before any discovery has arrived, the struct's built-in defaults are used.
    s.query =
        s.discovery ? MarketScannerQuery::fromDiscovery(kind_, *s.discovery) : MarketScannerQuery{};
    s.response.reset();
    // With this false, the setters only edit the query until a scan is started again.
    s.hasApplied = false;
    // Cleared by hand, because a reply whose ticket is no longer current does not clear it.
    s.isScanning = false;
    s.scanError.reset();
  });
}

// Loads a symbol's detail once and keeps it under its key. Blank symbols, symbols already loaded
// and the one now loading are ignored. A failure stores no detail, so calling again retries.
void MarketScannerNotifier::loadDetail(const std::string& symbol) {
  const std::string key = symbolKey(symbol);
  if (key.empty() || state().details.count(key)) return;
  if (state().loadingDetailSymbol == key) return;
  update([&](MarketScannerState& s) {
    s.loadingDetailSymbol = key;
    s.detailError.reset();
  });
  auto repo = ref().read(marketScannerRepositoryProvider);
  repo->fetchSymbol(kind_, key, state().query, lifetime(),
                    [this, key](Outcome<MarketSymbolDetail> r) {
                      if (!mounted()) return;
                      update([&](MarketScannerState& s) {
                        // Several symbols can be under way, but the marker names only the latest.
                        // If A is requested and then B, the reply for A stores A's detail and
                        // leaves the marker on B.
                        if (s.loadingDetailSymbol == key) s.loadingDetailSymbol.reset();
                        if (r.ok()) {
                          s.details.insert_or_assign(key, std::move(r).value());
                        } else {
                          s.detailError = marketScannerErrorText(r.error());
                        }
                      });
                    });
}

// The edit is visible immediately; `debounced` decides only whether a delayed scan follows. None
// follows before the first scan, so filters can be set up without sending requests.
void MarketScannerNotifier::changeQuery(const std::function<void(MarketScannerQuery&)>& change,
                                        bool debounced) {
  update([&](MarketScannerState& s) { change(s.query); });
  if (debounced && state().hasApplied) liveScan();
}

void MarketScannerNotifier::setSector(std::optional<std::string> slug) {
  // Moving out of the captured slug is fine because changeQuery calls the change exactly once. No
  // slug removes the sector filter from the request.
  changeQuery([&](MarketScannerQuery& q) { q.sector = std::move(slug); }, true);
}

void MarketScannerNotifier::setSignal(std::optional<std::string> key) {
  changeQuery([&](MarketScannerQuery& q) { q.signal = std::move(key); }, true);
}

void MarketScannerNotifier::setPivotLevel(std::optional<std::string> key) {
  changeQuery([&](MarketScannerQuery& q) { q.pivotLevel = std::move(key); }, true);
}

void MarketScannerNotifier::setType(std::optional<std::string> key) {
  changeQuery([&](MarketScannerQuery& q) { q.type = std::move(key); }, true);
}

// Both bounds change in one step, so no scan or listener meets a new minimum paired with the old
// maximum.
void MarketScannerNotifier::setNearBand(double min, double max) {
  changeQuery(
      [&](MarketScannerQuery& q) {
        q.nearMinPct = min;
        q.nearMaxPct = max;
        q.offset = 0;
      },
      true);
}

// No day leaves the date parameter out of the request.
void MarketScannerNotifier::setDate(std::optional<Day> day) {
  changeQuery(
      [&](MarketScannerQuery& q) {
        q.date = day;
        q.offset = 0;
      },
      true);
}

void MarketScannerNotifier::setMode(const std::string& mode) {
  changeQuery(
      [&](MarketScannerQuery& q) {
        q.mode = mode;
        // Ratios are offered per mode, so levels picked for the old mode are dropped instead of
        // being sent with the new one.
        q.levels.clear();
      },
      true);
}

void MarketScannerNotifier::toggleLevel(double ratio) {
  changeQuery(
      [&](MarketScannerQuery& q) {
        // Matches by exact equality, so a ratio is switched off only by the same double that
        // switched it on: 0.618 twice adds and then removes it, while 0.6180 computed with a
        // rounding difference would be added as a second entry.
        auto it = std::find(q.levels.begin(), q.levels.end(), ratio);
        if (it != q.levels.end())
          q.levels.erase(it);
        else
          q.levels.push_back(ratio);
      },
      true);
}

void MarketScannerNotifier::setTolerance(double value) {
  changeQuery([&](MarketScannerQuery& q) { q.tolerance = value; }, true);
}

void MarketScannerNotifier::setSwingSize(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.swingSize = key; }, true);
}

void MarketScannerNotifier::setLookback(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.lookback = key; }, true);
}

// From {"high"}, toggling "high" does nothing; toggling "mid" gives {"high", "mid"}, and toggling
// "high" then leaves {"mid"}.
void MarketScannerNotifier::toggleTier(const std::string& tier) {
  const auto& tiers = state().query.tiers;
  auto it = std::find(tiers.begin(), tiers.end(), tier);
  // The last chosen tier stays: a scan always has at least one.
  if (it != tiers.end() && tiers.size() == 1) return;
  changeQuery(
      [&](MarketScannerQuery& q) {
        // Searched again because the iterator above belongs to the current state's list, while
        // this edits the copy made by update.
        auto at = std::find(q.tiers.begin(), q.tiers.end(), tier);
        if (at != q.tiers.end())
          q.tiers.erase(at);
        else
          q.tiers.push_back(tier);
      },
      true);
}

void MarketScannerNotifier::setSort(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.sort = key; }, true);
}

void MarketScannerNotifier::setDirection(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.direction = key; }, true);
}

// Unlike the setters above, this one and the four after it pass false: the value is stored, but
// rows stay as they are until a scan is started.
void MarketScannerNotifier::setProximity(double value) {
  changeQuery([&](MarketScannerQuery& q) { q.proximity = value; }, false);
}

void MarketScannerNotifier::setStrength(int value) {
  changeQuery([&](MarketScannerQuery& q) { q.strength = value; }, false);
}

void MarketScannerNotifier::setMinTouches(int value) {
  changeQuery([&](MarketScannerQuery& q) { q.minTouches = value; }, false);
}

void MarketScannerNotifier::setMethod(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.method = key; }, false);
}

void MarketScannerNotifier::setTimeframe(const std::string& key) {
  changeQuery([&](MarketScannerQuery& q) { q.timeframe = key; }, false);
}

// Scans at once, without the delay and even if no scan has run yet. Setting the value it already
// has sends nothing.
void MarketScannerNotifier::setLive(bool live) {
  if (state().query.isLive == live) return;
  scanWith([live](MarketScannerQuery& q) { q.isLive = live; });
}

// Keyed by kind, so each scanner has its own notifier, query and results.
const NotifierProviderFamily<MarketScannerNotifier, MarketScannerKind> marketScannerProvider(
    "marketScannerProvider");

}  // namespace veltaro
