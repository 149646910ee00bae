/*
 * Drives one concept's state through two request chains, options and scans, that meet in the
 * query. A successful options reply seeds the query and starts the first scan; later filter
 * changes reach the same scan through a debounce. Each chain takes a ticket per request, so a late
 * reply to an older one changes nothing.
 */
#include "app/features/smc/notifiers/smc_notifier.h"

#include "app/core/state/async.h"
#include "app/features/smc/repositories/smc_repository.h"

namespace veltaro {

SmcState SmcNotifier::build() {
  ref().onDispose([this] { debounce_.cancel(); });
  // loadDiscovery edits the current state, which exists only once build has returned its first
  // value, so it is posted instead of called here.
  postToMainLoop(lifetime(), [this] { loadDiscovery(); });
  SmcState s;
  s.kind = kind_;
  return s;
}

void SmcNotifier::update(const std::function<void(SmcState&)>& change) {
  SmcState next = state();
  change(next);
  setState(std::move(next));
}

void SmcNotifier::loadDiscovery() {
  auto ticket = discoveries_.next();
  update([](SmcState& s) {
    s.isLoadingDiscovery = true;
    s.discoveryError.reset();
  });
  auto repo = ref().read(smcRepositoryProvider);
  repo->fetchDiscovery(kind_, lifetime(), [this, ticket](Outcome<SmcDiscovery> r) {
    if (!mounted() || !ticket.current()) return;
    if (!r.ok()) {
      // The options shown before, and the query made from them, stay.
      update([&](SmcState& s) {
        s.isLoadingDiscovery = false;
        s.discoveryError = smcErrorText(r.error());
      });
      return;
    }
    // The query must be seeded before the scan() below, which sends whatever query the state then
    // holds.
    update([&](SmcState& s) {
      s.discovery = std::move(r).value();
      s.query = SmcQuery::fromDiscovery(kind_, *s.discovery);
      s.isLoadingDiscovery = false;
    });
    // Once a scan has been applied, options reloaded never scan by themselves.
    if (!state().hasApplied) scan();
  });
}

void SmcNotifier::scan() {
  // A direct scan already sends the latest filters, so a pending delayed one would only repeat it.
  // hasApplied is set at the start, so a first scan that fails still counts as run.
  debounce_.cancel();
  auto ticket = scans_.next();
  update([](SmcState& s) {
    s.isScanning = true;
    s.hasApplied = true;
    s.scanError.reset();
  });
  auto repo = ref().read(smcRepositoryProvider);
  // A copy, since filters may change while the request runs: the reply is matched to what was
  // asked, not to the query of that moment.
  const SmcQuery sent = state().query;
  repo->scan(kind_, sent, lifetime(), [this, ticket, sent](Outcome<SmcResponse> r) {
    // A reply overtaken by a later scan is dropped, and leaves the newer scan's flag alone:
    // the rows shown always belong to the newest query. A failed rescan of the query shown
    // keeps its rows, stamped with when they arrived.
    if (!mounted() || !ticket.current()) return;
    update([&](SmcState& s) {
      s.isScanning = false;
      landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                std::chrono::system_clock::now(), s.responseQuery == sent, smcErrorText);
      // Assigned only after the comparison above has read the old value; it is set exactly when a
      // response is held.
      s.responseQuery = s.response ? std::optional<SmcQuery>(sent) : std::nullopt;
    });
  });
}

void SmcNotifier::liveScan() {
  if (!state().hasApplied) return;
  // Changes at 0, 100 and 250 ms give one scan, at 550 ms.
  debounce_.start(kDebounce, [this] {
    if (mounted()) scan();
  });
}

void SmcNotifier::changeQuery(const std::function<void(SmcQuery&)>& change) {
  update([&](SmcState& s) { change(s.query); });
  liveScan();
}

void SmcNotifier::setSector(std::optional<std::string> slug) {
  changeQuery([&](SmcQuery& q) { q.sector = std::move(slug); });
}

void SmcNotifier::setBucket(std::optional<std::string> bucket) {
  changeQuery([&](SmcQuery& q) { q.bucket = std::move(bucket); });
}

void SmcNotifier::setBias(std::optional<std::string> bias) {
  changeQuery([&](SmcQuery& q) { q.bias = std::move(bias); });
}

void SmcNotifier::setSort(const std::string& sort) {
  changeQuery([&](SmcQuery& q) { q.sort = sort; });
}

void SmcNotifier::setDirection(const std::string& direction) {
  changeQuery([&](SmcQuery& q) { q.direction = direction; });
}

void SmcNotifier::setFreshOnly(bool value) {
  changeQuery([&](SmcQuery& q) { q.freshOnly = value; });
}

void SmcNotifier::resetExtras() {
  const SmcQuery base =
      state().discovery ? SmcQuery::fromDiscovery(kind_, *state().discovery) : SmcQuery{};
  // Sector, bucket and bias stay as chosen, and one change covers all three fields. Without
  // options the base is a default-constructed query.
  changeQuery([&](SmcQuery& q) {
    q.sort = base.sort;
    q.direction = base.direction;
    q.freshOnly = false;
  });
}

const NotifierProviderFamily<SmcNotifier, SmcConcept> smcProvider("smcProvider");

bool smcNotifierExists(ProviderContainer& container, SmcConcept kind) {
  return container.exists(smcProvider(kind));
}

}  // namespace veltaro
