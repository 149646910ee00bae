#include "app/features/price_volume/notifiers/pva_notifier.h"

#include "app/core/state/async.h"
#include "app/features/price_volume/repositories/pva_repository.h"

namespace veltaro {

namespace {

void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

PvaState PvaNotifier::build() {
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
          s.discoveryError = pvaErrorText(r.error());
          setState(std::move(s));
          return finish(done);
        }
        PvaQuery q = PvaQuery::fromDiscovery(r.value());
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
  next.isScanning = !silent;
  next.scanError.reset();
  setState(std::move(next));
  ref()
      .read(pvaRepositoryProvider)
      ->scan(query, lifetime(), [this, query, silent, done](Outcome<PvaResponse> r) {
        if (!mounted()) return finish(done);
        PvaState s = state();
        if (!(s.query == query)) {
          // Overtaken by a filter change: the answer or failure of the old query is dropped.
          if (!silent) {
            s.isScanning = false;
            setState(std::move(s));
          }
          return finish(done);
        }
        if (r.ok()) {
          s.response = std::move(r).value();
          s.isScanning = false;
        } else if (!silent) {
          s.isScanning = false;
          s.response.reset();
          s.scanError = pvaErrorText(r.error());
        } else {
          return finish(done);
        }
        setState(std::move(s));
        finish(done);
      });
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
  if (live) next.query = next.query.copyWith({.bucket = bucket});
  setState(std::move(next));
  if (live) scan();
}

void PvaNotifier::resetFilters() {
  const PvaState& s = state();
  PvaQuery q = s.discovery ? PvaQuery::fromDiscovery(*s.discovery) : PvaQuery{};
  q.isLive = s.query.isLive;
  if (q.isLive) q.bucket = s.activeBucket;
  setQuery(q);
}

const NotifierProvider<PvaNotifier> pvaProvider("pvaProvider");

}  // namespace veltaro
