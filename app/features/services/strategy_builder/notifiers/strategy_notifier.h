#pragma once

// The user's rule strategies (`strategyListProvider`, newest first, reloaded whole after every
// save or delete) and the stocks each rule list matches now (`strategyMatchesProvider`, one
// entry per ordered rule list, whose result is reused for 120 seconds from the start of its
// evaluation even while nothing watches it).

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class StrategyListNotifier : public ReloadingNotifier<std::vector<Strategy>> {
 public:
  // Writes, then reloads the list (the old list stays readable meanwhile). A failed write
  // reaches `done` and leaves the list as it was.
  void save(Strategy strategy, std::function<void(Outcome<void>)> done = {});
  void remove(const std::string& id, std::function<void(Outcome<void>)> done = {});

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<Strategy>>)> done) override;

 private:
  std::function<void(Outcome<void>)> thenReload(std::function<void(Outcome<void>)> done);
};

extern const NotifierProvider<StrategyListNotifier> strategyListProvider;

// The finished evaluations of the last 120 seconds, by rule list.
class StrategyMatchesCache {
 public:
  static constexpr std::chrono::seconds kHold{120};
  explicit StrategyMatchesCache(std::shared_ptr<TimerSource> clock) : clock_(std::move(clock)) {}

  TimerSource::TimePoint now() const { return clock_->now(); }
  // The result of an evaluation of `rules` that started less than 120 s ago.
  const std::vector<StrategyMatch>* find(const RuleSet& rules) const;
  void put(const RuleSet& rules, TimerSource::TimePoint startedAt,
           std::vector<StrategyMatch> matches);

 private:
  struct Entry {
    TimerSource::TimePoint startedAt;
    std::vector<StrategyMatch> matches;
  };
  std::shared_ptr<TimerSource> clock_;
  std::map<RuleSet, Entry> entries_;
};

extern const Provider<std::shared_ptr<StrategyMatchesCache>> strategyMatchesCacheProvider;

class StrategyMatchesNotifier : public Notifier<AsyncValue<std::vector<StrategyMatch>>> {
 public:
  explicit StrategyMatchesNotifier(RuleSet rules) : rules_(std::move(rules)) {}
  AsyncValue<std::vector<StrategyMatch>> build() override;
  // Evaluates again whatever was held; `done` gets whether it succeeded.
  void refresh(std::function<void(bool)> done = {});

 private:
  void evaluate(std::function<void(bool)> done);
  RuleSet rules_;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<StrategyMatchesNotifier, RuleSet> strategyMatchesProvider;

}  // namespace veltaro
