#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

class TradingJournalRepository;

// The user's trade plans, most recently updated first. Every change it makes is followed by a
// reload; a failed change reloads nothing. Only an active plan keeps its price levels on the
// backend; a plan is stored flagged `alertsPending` before its levels are synced, and the flag
// stays until the backend has answered.
class TradingJournalNotifier : public ReloadingNotifier<std::vector<TradingJournalModel>> {
 public:
  // Stores a new plan (created and updated now), syncs its levels and reloads; `done` says
  // whether the levels were synced.
  void addJournal(TradingJournalModel plan, std::function<void(Outcome<bool>)> done);
  // Stores a changed plan (updated now), syncs its levels against the stored one and reloads.
  void updateJournal(TradingJournalModel plan, std::function<void(Outcome<bool>)> done);
  // Deletes the plan; after a deletion drops its levels on the backend (not awaited) when the
  // plan last loaded had alerts or pending alerts, then reloads. `done` runs once the deletion
  // is stored or has failed ("Failed to delete journal: ...").
  void deleteJournal(const std::string& id, std::function<void(Outcome<void>)> done = {});
  // Writes the new stage, brings the levels in line with it (waiting at most 6 s), reloads.
  void updateJournalStatus(const std::string& id, JournalStatus status,
                           std::function<void(Outcome<void>)> done = {});
  // Re-sends the levels of each pending plan not retried before in this notifier's life, one
  // after another; reloads when any succeeded.
  void retryPendingAlerts(const std::vector<TradingJournalModel>& journals);

  const std::set<std::string>& retriedIds() const { return retried_; }

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<TradingJournalModel>>)> done) override;

 private:
  // The plan as last loaded, or none.
  const TradingJournalModel* cached(const std::string& id) const;
  void store(TradingJournalModel plan, bool hadLevels, std::function<void(Outcome<bool>)> done);

  std::set<std::string> retried_;
};

// Brings the backend's levels of `plan` in line with it (active: its levels; any other stage:
// none), stores the directions the backend answered and the pending flag, and says whether the
// sync succeeded. `hadLevels`: the backend may hold levels of this plan. A plan whose sync
// follows a write is stored marked `alertsPending` first; the mark is cleared here only after
// the backend answered.
void syncJournalAlerts(Ref& ref, TradingJournalModel plan, bool hadLevels,
                       std::function<void(bool synced)> done);
void syncJournalAlerts(const std::shared_ptr<TradingJournalRepository>& repo,
                       TradingJournalModel plan, bool hadLevels,
                       std::function<void(bool synced)> done);

extern const NotifierProvider<TradingJournalNotifier> tradingJournalProvider;

}  // namespace veltaro
