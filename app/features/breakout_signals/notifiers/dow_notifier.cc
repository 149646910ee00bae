/*
 * Drives one kind's scanner: it loads the discovery, derives the query from it, scans, and scans
 * again whenever a filter changes. Each step copies the state, edits the copy and publishes it
 * with setState. Loads and scans draw tickets from separate generations, so a late reply is
 * recognised and leaves the state alone. The optional `finished` callback is passed down from
 * refresh to load to scan and is called on the early exits too.
 */
#include "app/features/breakout_signals/notifiers/dow_notifier.h"

#include "app/core/state/async.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/breakout_signals/repositories/dow_repository.h"

namespace veltaro {

std::string dowErrorText(const std::exception_ptr& error) {
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Something went wrong. Please try again later.";
  }
  constexpr std::string_view kPrefix = "Exception: ";
  // Strips one leading prefix: "Exception: timed out" becomes "timed out".
  if (text.starts_with(kPrefix)) text = text.substr(kPrefix.size());
  return text;
}

DowState DowNotifier::build() {
  DowState s;
  s.kind = kind_;
  s.activeSignalType = dowKindSignalTypes(kind_).front();
  // Posted to the main loop because loadAndScan reads and replaces the state this method is still
  // building.
  postToMainLoop(lifetime(), [this] { loadAndScan(); });
  return s;
}

void DowNotifier::loadAndScan(std::function<void()> finished) {
  DowState s = state();
  s.isLoadingDiscovery = true;
  s.discoveryError.reset();
  setState(std::move(s));
  auto repo = readOrFail(ref(), dowRepositoryProvider, [](std::exception_ptr) {});
  if (!repo) {
    if (finished) finished();
    return;
  }
  auto ticket = loads_.next();
  repo->fetchDiscovery(kind_, lifetime(),
                       [this, ticket, finished = std::move(finished)](Outcome<DowDiscovery> r) {
                         // An outdated reply still reports `finished`, so whoever waits on it is
                         // released, but it writes nothing.
                         if (!ticket.current()) {
                           if (finished) finished();
                           return;
                         }
                         DowState next = state();
                         next.isLoadingDiscovery = false;
                         if (!r.ok()) {
                           next.discoveryError = dowErrorText(r.error());
                           setState(std::move(next));
                           if (finished) finished();
                           return;
                         }
                         // The query is derived before the value is moved out of `r`; swapping
                         // these two lines would read a moved-from discovery.
                         next.query = DowQuery::fromDiscovery(kind_, r.value());
                         next.discovery = std::move(r).value();
                         setState(std::move(next));
                         scan(finished);
                       });
}

void DowNotifier::scan(std::function<void()> finished) {
  DowState s = state();
  s.isScanning = true;
  s.scanError.reset();
  // Copied before the state is moved away, and kept by the reply so the rows are matched to the
  // query that was sent, not to a later one.
  const DowQuery query = s.query;
  setState(std::move(s));
  auto repo = readOrFail(ref(), dowRepositoryProvider, [](std::exception_ptr) {});
  if (!repo) {
    if (finished) finished();
    return;
  }
  auto ticket = scans_.next();
  repo->scan(kind_, query, lifetime(), [this, ticket, query, finished](Outcome<DowResponse> r) {
    if (!ticket.current()) {  // a newer scan was asked for
      if (finished) finished();
      return;
    }
    DowState next = state();
    next.isScanning = false;
    // A failed rescan of the query shown keeps its rows, stamped.
    landReply(std::move(r), {next.response, next.scanError, next.lastUpdated},
              std::chrono::system_clock::now(), next.responseQuery == query, dowErrorText);
    // Recorded after landReply, which has compared the old value with `query`; without a response
    // there is nothing to label, so it is cleared.
    next.responseQuery = next.response ? std::optional<DowQuery>(query) : std::nullopt;
    setState(std::move(next));
    if (finished) finished();
  });
}

void DowNotifier::refresh(std::function<void()> finished) {
  // With no discovery there are no server defaults yet, so the full load runs and scans at its
  // end.
  if (!state().discovery) return loadAndScan(std::move(finished));
  scan(std::move(finished));
}

void DowNotifier::setActiveSignalType(const std::string& type) {
  if (state().activeSignalType == type) return;
  DowState s = state();
  s.activeSignalType = type;
  setState(std::move(s));
}

void DowNotifier::changeQuery(const std::function<void(DowQuery&)>& change) {
  DowState s = state();
  change(s.query);
  // A changed filter makes the old page position meaningless: an offset of 50 goes back to 0.
  s.query.offset = 0;
  setState(std::move(s));
  scan();
}

void DowNotifier::setSector(std::optional<std::string> slug) {
  changeQuery([&](DowQuery& q) { q.sector = std::move(slug); });
}
void DowNotifier::setRecency(std::int64_t days) {
  changeQuery([&](DowQuery& q) { q.breakoutWithinDays = days; });
}
void DowNotifier::setSort(std::string key) {
  changeQuery([&](DowQuery& q) { q.sort = std::move(key); });
}
void DowNotifier::setDirection(std::string direction) {
  changeQuery([&](DowQuery& q) { q.direction = std::move(direction); });
}
void DowNotifier::setDate(std::optional<Day> date) {
  changeQuery([&](DowQuery& q) { q.date = date; });
}
void DowNotifier::resetFilters() {
  const auto& d = state().discovery;
  // `d` refers into the current state, which stays in place until changeQuery has run this change
  // on its copy. Without a discovery the built-in defaults apply.
  changeQuery([&](DowQuery& q) { q = d ? DowQuery::fromDiscovery(kind_, *d) : DowQuery{}; });
}

const NotifierProviderFamily<DowNotifier, DowKind> dowProvider("dowProvider");

}  // namespace veltaro
