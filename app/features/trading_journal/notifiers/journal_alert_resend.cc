/*
 * Sends price levels again for plans whose last sync was never confirmed. Once the app has
 * started, a listener on the signed-in user starts a run for a new uid. The run loads the plans,
 * keeps the ids of the marked ones and walks them one at a time, reading each again before handing
 * it to syncJournalAlerts. Its state sits in one shared object that the waiting callbacks keep
 * alive. When at least one plan was synced and the journal list is loaded, the list is refreshed.
 */
#include "app/features/trading_journal/notifiers/journal_alert_resend.h"

#include <string>
#include <vector>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/services/app_logger.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"
#include "app/features/trading_journal/repositories/trading_journal_repository.h"

namespace veltaro {

namespace {

struct Resend {
  std::shared_ptr<TradingJournalRepository> repo;
  std::vector<std::string> ids;
  std::function<void(int)> done;
  int synced = 0;
};

// Handles the plan at `i` and calls itself with i + 1 from the callback, so two plans of a run are
// never under way together. A failed read or sync also moves on: with three marked plans and one
// failed sync, `done` gets 2.
void resendFrom(std::shared_ptr<Resend> run, std::size_t i) {
  if (i >= run->ids.size()) {
    if (run->synced > 0)
      AppLogger::i("Resent the price alerts of " + std::to_string(run->synced) + " journal(s)");
    return run->done(run->synced);
  }
  run->repo->getJournal(run->ids[i], [run, i](Outcome<std::optional<TradingJournalModel>> read) {
    if (!read.ok()) {
      AppLogger::w("Could not read a journal to resend its alerts", read.error());
      return resendFrom(run, i + 1);
    }
    if (!read.value() || !read.value()->alertsPending) return resendFrom(run, i + 1);
    syncJournalAlerts(run->repo, *read.value(), true, [run, i](bool synced) {
      if (synced) ++run->synced;
      resendFrom(run, i + 1);
    });
  });
}

}  // namespace

void resendPendingJournalAlerts(std::shared_ptr<TradingJournalRepository> repo,
                                std::function<void(int)> done) {
  if (!done) done = [](int) {};
  if (!repo) return done(0);
  repo->fetchJournals([repo, done](Outcome<std::vector<TradingJournalModel>> plans) {
    if (!plans.ok()) {
      AppLogger::w("Could not load the journals to resend their alerts", plans.error());
      return done(0);
    }
    auto run = std::make_shared<Resend>();
    run->repo = repo;
    run->done = done;
    for (const TradingJournalModel& plan : plans.value()) {
      if (plan.alertsPending) run->ids.push_back(plan.id);
    }
    resendFrom(std::move(run), 0);
  });
}

const Provider<bool> journalAlertResendProvider("journalAlertResendProvider", [](Ref& ref) {
  // The uid dealt with last. A user state that arrives with the same uid is ignored; signing out
  // stores the empty uid, so the same user signing in again starts another run.
  auto handled = std::make_shared<std::string>();
  ProviderContainer* container = &ref.container();
  LifetimeToken life = ref.lifetime();
  ref.listen(
      userProvider,
      [handled, container, life](const UserState& state) {
        const std::string uid = state.user ? state.user->uid : std::string();
        if (uid == *handled) return;
        *handled = uid;
        if (uid.empty() || !life.alive()) return;
        std::shared_ptr<TradingJournalRepository> repo;
        try {
          repo = container->read(tradingJournalRepositoryProvider);
        } catch (...) {
          AppLogger::e("Could not resend the journals' alerts", std::current_exception());
          return;
        }
        resendPendingJournalAlerts(repo, [container, life](int synced) {
          if (synced == 0 || !life.alive()) return;
          if (container->exists(tradingJournalProvider)) {
            container->notifier(tradingJournalProvider).refresh();
          }
        });
      },
      true);
  return true;
});

void installJournalAlertResend() {
  AppLifecycleHooks::instance().onStart(kJournalAlertResend, [](ProviderContainer& scope) {
    scope.read(journalAlertResendProvider);
  });
}

}  // namespace veltaro
