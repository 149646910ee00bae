#pragma once

// The state holder every class scanner shares: it loads the scanner's list (its defaults and
// sectors), builds the first query from the defaults, scans, and scans again on every filter
// change. A failed list keeps what was there; a failed rescan of the query shown keeps its
// result, stamped with when it arrived (the pages mark it stale with Retry), while a failed scan
// of another query drops it (latest_reply.h). Only the newest
// list and scan replies land (each is stamped with its own request generation), and nothing is
// written once the provider is gone. Choosing the band or class on screen never asks for
// anything: one reply holds every list.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/core/state/async.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro::class_scan {

template <typename Discovery, typename Query, typename Result>
struct ClassScanState {
  // The band or class whose list the screens show.
  std::string active;
  std::optional<Discovery> discovery;
  Query query;
  std::optional<Result> result;
  // The query `result` answers, and when it arrived.
  std::optional<Query> resultQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;

  bool operator==(const ClassScanState&) const = default;
};

// `Spec` names the records (`Discovery`, `Query`, `Result`, `Repository`), the first band or
// class (`initialActive()`) and the repository's provider (`repository()`).
template <typename Spec>
class ClassScanNotifier
    : public Notifier<
          ClassScanState<typename Spec::Discovery, typename Spec::Query, typename Spec::Result>> {
 public:
  using Discovery = typename Spec::Discovery;
  using Query = typename Spec::Query;
  using Result = typename Spec::Result;
  using State = ClassScanState<Discovery, Query, Result>;

  State build() override {
    postToMainLoop(this->lifetime(), [this] { loadAndScan(); });
    State s;
    s.active = Spec::initialActive();
    return s;
  }

  // The list, the query from its defaults, then a scan; `finished` runs once the state is
  // written (or the reply was dropped).
  void loadAndScan(std::function<void()> finished = {}) {
    update([](State& s) {
      s.isLoadingDiscovery = true;
      s.discoveryError.reset();
    });
    auto ticket = discoveries_.next();
    repository()->fetchDiscovery(this->lifetime(), [this, ticket, finished = std::move(finished)](
                                                       Outcome<Discovery> r) mutable {
      if (!this->mounted()) return;
      if (!ticket.current()) return done(finished);
      if (!r.ok()) {
        const std::string text = errorText(r.error());
        update([&](State& s) {
          s.isLoadingDiscovery = false;
          s.discoveryError = text;
        });
        return done(finished);
      }
      Discovery discovery = std::move(r).value();
      update([&](State& s) {
        s.query = Query::fromDiscovery(discovery);
        s.discovery = std::move(discovery);
        s.isLoadingDiscovery = false;
      });
      scan(std::move(finished));
    });
  }

  // The current query; the last result stays shown until the reply.
  void scan(std::function<void()> finished = {}) {
    update([](State& s) {
      s.isScanning = true;
      s.scanError.reset();
    });
    auto ticket = scans_.next();
    const Query sent = this->state().query;
    repository()->scan(sent, this->lifetime(),
                       [this, ticket, sent, finished = std::move(finished)](Outcome<Result> r) mutable {
                         if (!this->mounted()) return;
                         // An overtaken reply: the newer scan writes the state when it lands.
                         if (!ticket.current()) return done(finished);
                         update([&](State& s) {
                           s.isScanning = false;
                           landReply(std::move(r), {s.result, s.scanError, s.lastUpdated},
                                     std::chrono::system_clock::now(), s.resultQuery == sent,
                                     [](const std::exception_ptr& e) { return errorText(e); });
                           s.resultQuery = s.result ? std::optional<Query>(sent) : std::nullopt;
                         });
                         done(finished);
                       });
  }

  // The whole load while no list is held, else a scan.
  void refresh(std::function<void()> finished = {}) {
    if (this->state().discovery) {
      scan(std::move(finished));
    } else {
      loadAndScan(std::move(finished));
    }
  }

  void setActive(const std::string& key) {
    if (key == this->state().active) return;
    update([&](State& s) { s.active = key; });
  }

  // Stores the query and scans, also when it is the one held.
  void setQuery(Query query) {
    update([&](State& s) { s.query = std::move(query); });
    scan();
  }

  // The list's defaults (the built-in ones without a list); the band or class stays.
  void resetFilters() {
    const auto& d = this->state().discovery;
    setQuery(d ? Query::fromDiscovery(*d) : Query{});
  }

 protected:
  const Query& query() const { return this->state().query; }
  void update(const std::function<void(State&)>& change) {
    State next = this->state();
    change(next);
    this->setState(std::move(next));
  }

 private:
  static void done(std::function<void()>& finished) {
    if (finished) finished();
  }
  std::shared_ptr<typename Spec::Repository> repository() {
    return this->ref().read(Spec::repository());
  }

  RequestGeneration discoveries_;
  RequestGeneration scans_;
};

}  // namespace veltaro::class_scan
