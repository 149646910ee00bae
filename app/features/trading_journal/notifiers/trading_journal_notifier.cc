/*
 * Loads, writes and deletes trade plans and keeps the backend's price levels in step with them.
 * Adding and updating go through store, which saves the plan already marked pending when a sync
 * follows, then runs syncJournalAlerts, then reloads; a stage change writes only a few fields but
 * keeps the same order. syncJournalAlerts sends or drops the levels and clears the mark after a
 * successful answer. The work continues in callbacks, so the methods copy what they need and test
 * a lifetime token before touching the notifier again.
 */
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"

#include <chrono>
#include <memory>

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/core/state/timer_source.h"
#include "app/core/utils/uuid.h"
#include "app/features/trading_journal/repositories/trading_journal_repository.h"

namespace veltaro {

namespace {

// Limits only how long updateJournalStatus holds back its answer; a sync that takes longer is not
// cancelled and still stores its result.
constexpr std::chrono::milliseconds kStatusSyncWait{6000};

std::exception_ptr failureOf(const std::string& message) {
  return std::make_exception_ptr(MessageException(message));
}

// Drops the prefix only at the very start of the text, so "Exception: offline" becomes "offline"
// and can follow a message such as "Failed to fetch journals: " without the prefix landing in the
// middle.
std::string errorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

// Runs before the plan is saved, so the stored entries and the levels sent afterwards carry the
// same keys. A key already there is kept: syncJournalAlerts matches the backend's answer to an
// entry by it, and a new key on each save would break that link.
void giveKeys(TradingJournalModel& plan) {
  for (BuyingEntry& e : plan.buyingEntries) {
    if (e.alertKey.empty()) e.alertKey = uuidV4();
  }
  for (SellingTarget& t : plan.sellingTargets) {
    if (t.alertKey.empty()) t.alertKey = uuidV4();
  }
}

// The stage is not looked at: a completed plan with an alert still switched on counts too, which
// costs at most a needless deletion call. A pending mark counts because the outcome of the earlier
// sync is unknown. No plan gives false.
bool mayHaveLevels(const TradingJournalModel* plan) {
  return plan && (plan->hasAlerts() || plan->alertsPending);
}

// Whether storing `plan` is followed by a call to the backend (sending its levels or dropping
// them). Such a plan is stored already marked pending, and the mark is cleared only once the
// backend has answered, so a stop between the two steps leaves it to be sent again.
bool syncFollows(const TradingJournalModel& plan, bool hadLevels) {
  return (plan.status == JournalStatus::active && plan.hasAlerts()) || hadLevels ||
         plan.alertsPending;
}

}  // namespace

void syncJournalAlerts(Ref& ref, TradingJournalModel plan, bool hadLevels,
                       std::function<void(bool)> done) {
  auto repo = readOrFail(ref, tradingJournalRepositoryProvider, [&](std::exception_ptr) {});
  if (!repo) return done(false);
  syncJournalAlerts(repo, std::move(plan), hadLevels, std::move(done));
}

void syncJournalAlerts(const std::shared_ptr<TradingJournalRepository>& repo,
                       TradingJournalModel plan, bool hadLevels, std::function<void(bool)> done) {
  // Last step of a sync that reached the backend. It skips the write when the mark already has the
  // wanted value and there is nothing else to store, as when sending fails for a plan saved as
  // pending. A failed write is only logged and `done` still reports the backend's result; a mark
  // that could not be cleared stays stored, so the plan is sent again later.
  auto flagPending = [repo, done](const TradingJournalModel& p, bool pending, bool synced,
                                  nlohmann::json fields) {
    if (p.alertsPending == pending && fields.empty()) return done(synced);
    fields["alertsPending"] = pending;
    repo->updateFields(p.id, std::move(fields), [done, synced](Outcome<void> written) {
      if (!written.ok()) AppLogger::w("Could not store the journal's alert state", written.error());
      done(synced);
    });
  };
  if (plan.status == JournalStatus::active && plan.hasAlerts()) {
    repo->putLevelAlerts(plan, [plan, flagPending](Outcome<std::map<std::string, std::string>> r) {
      if (!r.ok()) return flagPending(plan, true, false, nlohmann::json::object());
      bool changed = false;
      TradingJournalModel next = plan;
      for (BuyingEntry& e : next.buyingEntries) {
        auto it = r.value().find(e.alertKey);
        // An entry missing from the answer, or answered with an empty direction, keeps the
        // direction it has. Only a real difference sets `changed`, so a repeated sync with the
        // same directions writes no entries.
        if (it != r.value().end() && !it->second.empty() && it->second != e.alertDirection) {
          e.alertDirection = it->second;
          changed = true;
        }
      }
      nlohmann::json fields = nlohmann::json::object();
      if (changed) {
        nlohmann::json entries = nlohmann::json::array();
        // The entries are stored as one array, so the unchanged ones have to be written along with
        // the changed one.
        for (const BuyingEntry& e : next.buyingEntries) entries.push_back(e.toJson());
        fields["buyingEntries"] = std::move(entries);
      }
      flagPending(plan, false, true, std::move(fields));
    });
    return;
  }
  // Reached when the plan is not active or has no alerts. A new draft that is not pending ends
  // here as synced, without a call to the backend.
  if (!hadLevels && !plan.alertsPending) return done(true);
  repo->deleteLevelAlerts(plan.id, [plan, flagPending](Outcome<void> r) {
    flagPending(plan, !r.ok(), r.ok(), nlohmann::json::object());
  });
}

void TradingJournalNotifier::fetch(
    LifetimeToken, std::function<void(Outcome<std::vector<TradingJournalModel>>)> done) {
  using Result = Outcome<std::vector<TradingJournalModel>>;
  auto repo = readOrFail(ref(), tradingJournalRepositoryProvider,
                         [&](std::exception_ptr e) { done(Result::failure(e)); });
  if (!repo) return;
  repo->fetchJournals([done](Result result) {
    if (result.ok()) return done(std::move(result));
    AppLogger::e("Error fetching journals", result.error());
    done(Result::failure(failureOf("Failed to fetch journals: " + errorText(result.error()))));
  });
}

// The pointer leads into the loaded list and must not be kept across a reload. Callers turn it
// into plain flags before they start a request.
const TradingJournalModel* TradingJournalNotifier::cached(const std::string& id) const {
  const auto* list = state().value();
  if (!list) return nullptr;
  for (const TradingJournalModel& plan : *list) {
    if (plan.id == id) return &plan;
  }
  return nullptr;
}

// The outcome is a failure only when the repository is unavailable or the save fails. A plan that
// was saved but whose levels did not sync gives success(false), so callers must check both the
// outcome and its value.
void TradingJournalNotifier::store(TradingJournalModel plan, bool hadLevels,
                                   std::function<void(Outcome<bool>)> done) {
  auto repo = readOrFail(ref(), tradingJournalRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<bool>::failure(e)); });
  if (!repo) return;
  giveKeys(plan);
  if (syncFollows(plan, hadLevels)) plan.alertsPending = true;
  auto life = lifetime();
  repo->saveJournal(plan, [this, life, plan, hadLevels, done](Outcome<void> saved) {
    if (!saved.ok()) {
      AppLogger::e("Error saving journal", saved.error());
      return done(Outcome<bool>::failure(saved.error()));
    }
    if (!life.alive()) return done(Outcome<bool>::success(false));
    syncJournalAlerts(ref(), plan, hadLevels, [this, life, done](bool synced) {
      if (!life.alive()) return done(Outcome<bool>::success(synced));
      refresh([done, synced] { done(Outcome<bool>::success(synced)); });
    });
  });
}

void TradingJournalNotifier::addJournal(TradingJournalModel plan,
                                        std::function<void(Outcome<bool>)> done) {
  const DateTime now = DateTime::now();
  plan.createdAt = now;
  plan.updatedAt = now;
  store(std::move(plan), false, std::move(done));
}

void TradingJournalNotifier::updateJournal(TradingJournalModel plan,
                                           std::function<void(Outcome<bool>)> done) {
  plan.updatedAt = DateTime::now();
  // A plan not in the list may still hold levels on the backend.
  const TradingJournalModel* previous = cached(plan.id);
  const bool hadLevels = previous ? mayHaveLevels(previous) : true;
  store(std::move(plan), hadLevels, std::move(done));
}

void TradingJournalNotifier::deleteJournal(const std::string& id,
                                           std::function<void(Outcome<void>)> done) {
  if (!done) done = [](Outcome<void>) {};
  auto repo = readOrFail(ref(), tradingJournalRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (!repo) return;
  // Worked out before the request, because the list may be reloaded while the deletion is under
  // way.
  const bool dropLevels = mayHaveLevels(cached(id));
  auto life = lifetime();
  repo->deleteJournal(id, [this, life, repo, id, dropLevels, done](Outcome<void> deleted) {
    if (!deleted.ok()) {
      AppLogger::e("Error deleting journal", deleted.error());
      return done(Outcome<void>::failure(
          failureOf("Failed to delete journal: " + errorText(deleted.error()))));
    }
    if (dropLevels) repo->deleteLevelAlerts(id, [](Outcome<void>) {});
    if (life.alive()) refresh();
    done(Outcome<void>::success());
  });
}

void TradingJournalNotifier::updateJournalStatus(const std::string& id, JournalStatus status,
                                                 std::function<void(Outcome<void>)> done) {
  if (!done) done = [](Outcome<void>) {};
  auto fail = [done](const std::exception_ptr& error) {
    AppLogger::e("Error updating journal status", error);
    done(Outcome<void>::failure(failureOf("Failed to update journal status: " + errorText(error))));
  };
  auto repo = readOrFail(ref(), tradingJournalRepositoryProvider, fail);
  if (!repo) return;
  const TradingJournalModel* previous = cached(id);
  const bool hadLevels = previous ? mayHaveLevels(previous) : true;
  const bool pending = previous && previous->alertsPending;
  auto life = lifetime();
  // Reads the stored plan first, so the levels sent come from its current entries and targets and
  // not from the loaded list, which may be older or lack the plan.
  repo->getJournal(id, [=, this](Outcome<std::optional<TradingJournalModel>> read) {
    if (!read.ok()) return fail(read.error());
    if (!read.value()) return fail(failureOf("Journal not found with ID: " + id));
    TradingJournalModel plan = *read.value();
    plan.status = status;
    plan.updatedAt = DateTime::now();
    plan.alertsPending = pending;
    JournalTimestampConverter dates;
    nlohmann::json fields = {{"status", journalStatusName(status)},
                             {"updatedAt", dates.toJson(plan.updatedAt)}};
    // The new stage and the pending mark of the sync that follows, in one write.
    if (syncFollows(plan, hadLevels)) {
      plan.alertsPending = true;
      fields["alertsPending"] = true;
    }
    repo->updateFields(id, std::move(fields), [=, this](Outcome<void> written) {
      if (!written.ok()) return fail(written.error());
      if (!life.alive()) return done(Outcome<void>::success());
      // Whichever comes first: the sync's answer or the time limit.
      auto finished = std::make_shared<bool>(false);
      auto timers = TimerSource::app();
      auto timer = std::make_shared<TimerSource::TimerId>(0);
      // Runs from the timer or from the sync, and the shared flag lets only the first one through.
      // The outcome is a success either way, since the new stage is already stored.
      auto finish = [this, life, finished, done] {
        if (*finished) return;
        *finished = true;
        if (life.alive()) refresh();
        done(Outcome<void>::success());
      };
      *timer = timers->startTimer(kStatusSyncWait, finish);
      // Started after the timer, so the timer's id is set even if the answer comes at once. An
      // answer after 2 s cancels the timer and finishes; one after 9 s finds the flag set and does
      // nothing here.
      syncJournalAlerts(ref(), plan, hadLevels, [timers, timer, finished, finish](bool) {
        if (*finished) return;
        timers->cancelTimer(*timer);
        finish();
      });
    });
  });
}

void TradingJournalNotifier::retryPendingAlerts(const std::vector<TradingJournalModel>& journals) {
  auto queue = std::make_shared<std::vector<TradingJournalModel>>();
  for (const TradingJournalModel& plan : journals) {
    if (!plan.alertsPending || retried_.count(plan.id)) continue;
    // Noted before the sync runs, so a plan whose retry fails is not queued again when the
    // reloaded list is passed in, and a plan listed twice is queued once.
    retried_.insert(plan.id);
    queue->push_back(plan);
  }
  if (queue->empty()) return;
  auto life = lifetime();
  auto anySynced = std::make_shared<bool>(false);
  // Each step holds the chain only while its sync runs.
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  // The function refers to itself weakly, because a strong pointer inside its own closure would
  // keep it alive forever. The running sync's callback holds the strong one, which carries the
  // chain to the next plan after this method has returned.
  std::weak_ptr<std::function<void(std::size_t)>> self = next;
  *next = [this, life, queue, anySynced, self](std::size_t i) {
    if (!life.alive()) return;
    if (i >= queue->size()) {
      if (*anySynced) refresh();
      return;
    }
    auto step = self.lock();
    syncJournalAlerts(ref(), (*queue)[i], true, [anySynced, step, i](bool synced) {
      if (synced) *anySynced = true;
      if (step) (*step)(i + 1);
    });
  };
  (*next)(0);
}

const NotifierProvider<TradingJournalNotifier> tradingJournalProvider("tradingJournalProvider",
                                                                      {.autoDispose = true});

}  // namespace veltaro
