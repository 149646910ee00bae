/*
 * Runs the scanner: it loads the discovery, turns its defaults into a query, scans, and writes the
 * outcomes into PvaState. Filter setters other than the bucket's go through setQuery, which stores
 * the query before scanning because scan reads it back from the state. Work is asynchronous, so a
 * reply starts from the state as it is on arrival, not from a copy taken when the request left.
 */
#include "app/features/price_volume/notifiers/pva_notifier.h"

#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/features/price_volume/repositories/pva_repository.h"

namespace veltaro {

namespace {

void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

PvaState PvaNotifier::build() {
  // Posted to a later turn of the main loop: loadAndScan reads state(), which needs the value
  // returned here.
  postToMainLoop(lifetime(), [this] { loadAndScan(); });
  return PvaState{};
}

void PvaNotifier::loadAndScan(std::function<void()> done) {
  PvaState next = state();
  next.isLoadingDiscovery = true;
  next.discoveryError.reset();
  setState(std::move(next));
  ref()
      .read(pvaRepositoryProvider)
      ->fetchDiscovery(lifetime(), [this, done](Outcome<PvaDiscovery> r) {
        if (!mounted()) return finish(done);
        PvaState s = state();
        s.isLoadingDiscovery = false;
        if (!r.ok()) {
          // A discovery from an earlier load is kept, so discoveryFailed() stays false when one is
          // held.
          s.discoveryError = pvaErrorText(r.error());
          setState(std::move(s));
          return finish(done);
        }
        PvaQuery q = PvaQuery::fromDiscovery(r.value());
        // The mode and bucket come from the state on arrival, so a choice made during the load
        // survives the defaults.
        q.isLive = s.query.isLive;
        if (q.isLive) q.bucket = s.activeBucket;
        s.discovery = std::move(r).value();
        s.query = q;
        setState(std::move(s));
        scan(false, done);
      });
}

void PvaNotifier::scan(bool silent, std::function<void()> done) {
  const PvaQuery query = state().query;
  PvaState next = state();
  // A silent scan (the live refresh) leaves the loading mark and a failure shown as they are.
  if (!silent) {
    next.isScanning = true;
    next.scanError.reset();
  }
  setState(std::move(next));
  // Only the newest scan's answer or failure lands; an older one changes nothing, not even the
  // loading mark of the scan that overtook it.
  ref()
      .read(pvaRepositoryProvider)
      ->scan(query, lifetime(),
             LatestReply::answer<Outcome<PvaResponse>>(
                 scans_.next(),
                 [this, query](Outcome<PvaResponse> r) {
                   if (!mounted()) return;
                   PvaState s = state();
                   // A silent scan clears the mark too, because a louder scan it overtook will
                   // not.
                   s.isScanning = false;
                   if (s.query == query) {
                     landReply(std::move(r), {s.response, s.scanError, s.lastUpdated},
                               std::chrono::system_clock::now(), s.responseQuery == query,
                               pvaErrorText);
                     // Set after landReply, whose comparison above needs the query of the answer
                     // held until now.
                     s.responseQuery = s.response ? std::optional<PvaQuery>(query) : std::nullopt;
                   }
                   setState(std::move(s));
                 },
                 [done] { finish(done); }));
}

void PvaNotifier::refresh(std::function<void()> done) {
  if (!state().discovery) return loadAndScan(std::move(done));
  scan(false, std::move(done));
}

void PvaNotifier::setQuery(const PvaQuery& query) {
  PvaState next = state();
  next.query = query;
  setState(std::move(next));
  scan();
}

void PvaNotifier::setVolMultiplier(double value) {
  setQuery(state().query.copyWith({.volMultiplier = value}));
}

void PvaNotifier::setSector(std::optional<std::string> slug) {
  // No slug needs clearSector, as copyWith reads an empty optional as unchanged.
  setQuery(slug ? state().query.copyWith({.sector = std::move(slug)})
                : state().query.copyWith({.clearSector = true}));
}

void PvaNotifier::setDirection(const std::string& direction) {
  setQuery(state().query.copyWith({.direction = direction}));
}

void PvaNotifier::setSort(const std::string& key) {
  setQuery(state().query.copyWith({.sort = key}));
}

void PvaNotifier::setLive(bool live) {
  if (live == state().query.isLive) return;
  setQuery(live ? state().query.copyWith({.isLive = true, .bucket = state().activeBucket})
                : state().query.copyWith({.isLive = false, .clearBucket = true}));
}

void PvaNotifier::setActiveBucket(const std::string& bucket) {
  if (bucket == state().activeBucket) return;
  PvaState next = state();
  next.activeBucket = bucket;
  const bool live = next.query.isLive;
  // Only a live query names its bucket. For the last session the choice changes which held list is
  // shown, without a new scan.
  if (live) next.query = next.query.copyWith({.bucket = bucket});
  setState(std::move(next));
  if (live) scan();
}

void PvaNotifier::resetFilters() {
  const PvaState& s = state();
  PvaQuery q = s.discovery ? PvaQuery::fromDiscovery(*s.discovery) : PvaQuery{};
  // Mode and active bucket are kept; the sector is dropped, as the fresh query has none.
  q.isLive = s.query.isLive;
  if (q.isLive) q.bucket = s.activeBucket;
  setQuery(q);
}

const NotifierProvider<PvaNotifier> pvaProvider("pvaProvider");

}  // namespace veltaro
