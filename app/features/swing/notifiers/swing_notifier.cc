/*
 * Keeps the swing list's state, runs its server requests, and loads the analysis and candles
 * behind one stock. Creating the list notifier posts the discovery fetch, and its success starts a
 * scan; a scan's reply passes through `land`, which drops it once a newer scan has started.
 * Changes go through `update`, which alters a copy of the state and then sets it, so derived rows
 * are not carried over to the new value. The per-stock notifiers subscribe to their own providers
 * for a while through SwingKeepAlive.
 */
#include "app/features/swing/notifiers/swing_notifier.h"

#include <cctype>
#include <cmath>

#include "app/core/state/async.h"
#include "app/features/charts/repositories/udf_chart_repository.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/repositories/swing_repository.h"

namespace veltaro {

// --- SwingState -------------------------------------------------------------------------------

const std::vector<SwingRow>& SwingState::visibleRows() const {
  // The returned reference points into this state value's cache, so it must not outlive the state.
  // Without a result the list is empty.
  if (!visible_.rows) {
    visible_.rows = std::make_shared<const std::vector<SwingRow>>(
        result ? swingVisibleRows(*result, query) : std::vector<SwingRow>{});
  }
  return *visible_.rows;
}

// --- SwingNotifier ----------------------------------------------------------------------------

namespace {

// The section's chip when it has none yet: its first setup with rows in the result.
SwingQuery withUsefulChip(SwingQuery query, const std::optional<SwingScanResult>& result) {
  // A chip already stored for the section is kept even if its setup has no rows now.
  if (query.chips.count(query.section) || !result) return query;
  const auto setups = swingSectionSetups(query.section);
  // The fallback when all counts are 0, so a section needs at least one setup. With counts 0, 4
  // and 7 the loop picks the second.
  SwingSetup chosen = setups.front();
  for (SwingSetup s : setups) {
    if (swingCountFor(*result, s) > 0) {
      chosen = s;
      break;
    }
  }
  query.chips[query.section] = chosen;
  return query;
}

}  // namespace

SwingState SwingNotifier::build() {
  ref().onDispose([this] { debounce_.cancel(); });
  // Posted because loadDiscovery reads the current state through `update`, and that state is only
  // what this build returns.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  return SwingState{};
}

// `change` runs before this returns, so callers can capture locals by reference and move out of
// them.
void SwingNotifier::update(const std::function<void(SwingState&)>& change) {
  SwingState next = state();
  change(next);
  setState(std::move(next));
}

void SwingNotifier::loadDiscovery() {
  update([](SwingState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(swingRepositoryProvider);
  repo->fetchDiscovery(lifetime(), [this](Outcome<SwingDiscovery> r) {
    if (!mounted()) return;
    if (!r.ok()) {
      // A failed discovery ends without a scan; until something else calls `scan`, `hasApplied`
      // stays false and scheduleScan does nothing.
      update([&](SwingState& s) {
        s.isLoadingDiscovery = false;
        s.discoveryError = swingErrorMessage(r.error());
      });
      return;
    }
    update([&](SwingState& s) {
      s.discovery = std::move(r).value();
      s.isLoadingDiscovery = false;
    });
    scan();
  });
}

void SwingNotifier::scan(bool silent, std::function<void()> done) {
  // Taken before the request goes out, so a reply to an earlier scan is already outdated when it
  // lands.
  auto ticket = scans_.next();
  update([silent](SwingState& s) {
    if (!silent) {
      s.isScanning = true;
      s.scanError.reset();
    }
    s.hasApplied = true;
  });
  auto repo = ref().read(swingRepositoryProvider);
  // A copy, because the user may change the query while the scan runs; `land` needs the one that
  // was really sent.
  const SwingQuery sent = state().query;
  repo->scan(sent, lifetime(), [this, ticket, silent, sent, done](Outcome<SwingScanResult> r) {
    // `done` runs even when `land` drops the reply, so a caller waiting for its refresh is
    // released either way.
    land(ticket, silent, sent, std::move(r));
    if (done) done();
  });
}

void SwingNotifier::land(const RequestGeneration::Ticket& ticket, bool silent,
                         const SwingQuery& sent, Outcome<SwingScanResult> r) {
  if (!mounted() || !ticket.current()) return;
  const bool ok = r.ok();
  update([&](SwingState& s) {
    // Cleared by silent scans too: one may have overtaken a visible scan, whose own reply is then
    // dropped and could not end the spinner.
    s.isScanning = false;
    // A silent scan (the live refresh) only refreshes what is shown; a failed refresh keeps it,
    // stamped with when it arrived (latest_reply.h).
    landReply(std::move(r), {s.result, s.scanError, s.fetchedAt},
              std::chrono::system_clock::now(), silent || s.resultQuery == sent,
              swingErrorMessage);
    if (!s.result) s.resultQuery.reset();
    if (!ok) return;
    // The sent query, not the current one, which may have moved on since.
    s.resultQuery = sent;
    s.query = withUsefulChip(s.query, s.result);
  });
}

void SwingNotifier::refresh(std::function<void()> done) {
  scan(state().result.has_value(), std::move(done));
}

void SwingNotifier::setSection(SwingSection section) {
  if (state().query.section == section) return;
  update([section](SwingState& s) {
    s.query.section = section;
    s.query = withUsefulChip(s.query, s.result);
  });
}

void SwingNotifier::setChip(SwingSetup setup) {
  update([setup](SwingState& s) { s.query = s.query.withChip(setup); });
}

void SwingNotifier::setSide(SwingSide side) {
  update([side](SwingState& s) { s.query.side = side; });
}

void SwingNotifier::setBreakType(SwingBreakType type) {
  update([type](SwingState& s) { s.query.breakType = type; });
}

void SwingNotifier::setSort(SwingSort sort) {
  update([sort](SwingState& s) { s.query = s.query.withSort(sort); });
}

void SwingNotifier::setSector(std::optional<std::string> sector) {
  update([&](SwingState& s) { s.query.sector = std::move(sector); });
  scheduleScan();
}

// Limits a value to the range discovery gives for that name: with bounds 2 to 20, 25 becomes 20.
// Without discovery or a bound the value passes unchanged.
double SwingNotifier::clamp(const std::string& name, double x) const {
  if (!state().discovery) return x;
  const auto b = state().discovery->bound(name);
  if (!b) return x;
  if (x < b->min) return b->min;
  if (x > b->max) return b->max;
  return x;
}

void SwingNotifier::setThresholdPct(double x) {
  SwingQuery q = state().query;
  q.thresholdPct = clamp("thresholdPct", x);
  apply(std::move(q));
}

void SwingNotifier::setMaxBarsSince(double n) {
  SwingQuery q = state().query;
  // Clamped first, then rounded to a whole number of bars: 10.6 becomes 11.
  q.maxBarsSince = static_cast<std::int64_t>(std::llround(clamp("maxBarsSince", n)));
  apply(std::move(q));
}

void SwingNotifier::setNearZonePct(double x) {
  SwingQuery q = state().query;
  q.nearZonePct = clamp("nearZonePct", x);
  apply(std::move(q));
}

void SwingNotifier::setNearLinePct(double x) {
  SwingQuery q = state().query;
  q.nearLinePct = clamp("nearLinePct", x);
  apply(std::move(q));
}

// All four settings go through one `apply`, so a reset schedules at most one scan; sector, chips
// and order stay.
void SwingNotifier::resetSettings() {
  SwingQuery q = state().query;
  q.thresholdPct = SwingQuery::kDefaultThresholdPct;
  q.maxBarsSince = SwingQuery::kDefaultMaxBarsSince;
  q.nearZonePct = SwingQuery::kDefaultNearZonePct;
  q.nearLinePct = SwingQuery::kDefaultNearLinePct;
  apply(std::move(q));
}

void SwingNotifier::apply(SwingQuery next) {
  // Compared before the update, since afterwards the state already holds the new query and `next`
  // has been moved from.
  const bool changed = !next.sameScan(state().query);
  update([&](SwingState& s) { s.query = std::move(next); });
  if (changed) scheduleScan();
}

void SwingNotifier::scheduleScan() {
  // Nothing is scheduled before the first scan, which will send the query as it stands then.
  if (!state().hasApplied) return;
  debounce_.start(kDebounce, [this] {
    if (mounted()) scan();
  });
}

const NotifierProvider<SwingNotifier> swingProvider("swingProvider");

// --- Detail families --------------------------------------------------------------------------

SwingSymbolKey swingSymbolKey(const std::string& symbol, const SwingQuery& query) {
  std::string upper = symbol;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Only the settings sent with fetchSymbol are in the key, so changing the near-zone or near-line
  // setting does not fetch the analysis again.
  return {query.maxBarsSince, upper, query.thresholdPct};
}

SwingKeepAlive::~SwingKeepAlive() {
  release();
}

void SwingKeepAlive::hold(std::shared_ptr<ProviderSubscription> subscription) {
  // Lets go of an earlier subscription and its timer, so at most one is held.
  release();
  subscription_ = std::move(subscription);
  timer_.start(kHold, [this] { release(); });
}

void SwingKeepAlive::release() {
  timer_.cancel();
  // The posted closure owns the subscription and uses a lifetime that does not end with this
  // object, so the close still runs after the destructor.
  if (!subscription_) return;
  // Closed on a later turn: the holder may be going away while its provider is being disposed.
  postToMainLoop(LifetimeToken::always(), [s = std::move(subscription_)] { s->close(); });
  subscription_.reset();
}

AsyncValue<SwingAnalysis> SwingAnalysisNotifier::build() {
  const SwingSymbolKey key = key_;
  postToMainLoop(lifetime(), [this, key] {
    // The notifier listens to its own provider, which keeps autoDispose from dropping it when the
    // page closes. Posted so that the subscription is made after build has returned.
    keepAlive_.hold(std::make_shared<ProviderSubscription>(
        ref().container().listen(swingAnalysisProvider(key), [](const auto&) {})));
  });
  auto repo = ref().watch(swingRepositoryProvider);
  repo->fetchSymbol(key.symbol, key.maxBarsSince, key.thresholdPct, lifetime(),
                    [this](Outcome<SwingAnalysis> r) {
                      if (!mounted()) return;
                      setState(r.ok() ? AsyncValue<SwingAnalysis>::data(std::move(r).value())
                                      : AsyncValue<SwingAnalysis>::error(r.error()));
                    });
  return AsyncValue<SwingAnalysis>::loading();
}

// Works like the analysis notifier but is keyed by the symbol alone, so changed list settings
// leave the loaded candles in place.
AsyncValue<CandleSeries> SwingCandlesNotifier::build() {
  const std::string symbol = symbol_;
  postToMainLoop(lifetime(), [this, symbol] {
    keepAlive_.hold(std::make_shared<ProviderSubscription>(
        ref().container().listen(swingCandlesProvider(symbol), [](const auto&) {})));
  });
  auto repo = ref().watch(udfChartRepositoryProvider);
  repo->fetchCandles(symbol, CandleTimeframe::threeMonths, 260, lifetime(),
                     [this](Outcome<CandleSeries> r) {
                       if (!mounted()) return;
                       setState(r.ok() ? AsyncValue<CandleSeries>::data(std::move(r).value())
                                       : AsyncValue<CandleSeries>::error(r.error()));
                     });
  return AsyncValue<CandleSeries>::loading();
}

const NotifierProviderFamily<SwingAnalysisNotifier, SwingSymbolKey> swingAnalysisProvider(
    "swingAnalysisProvider", {.autoDispose = true});
const NotifierProviderFamily<SwingCandlesNotifier, std::string> swingCandlesProvider(
    "swingCandlesProvider", {.autoDispose = true});

}  // namespace veltaro
