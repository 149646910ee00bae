#include "app/features/auth/utils/logout_flow.h"

#include <memory>

#include "app/core/notifiers/notification_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/push_notification_service.h"
#include "app/core/state/timer_source.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/depository/notifiers/credentials_notifier.h"
#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/market_lists/notifiers/is_admin_notifier.h"
#include "app/features/news/recap/news_recap_data.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/notifications/notifiers/desk_notification_focus.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/portfolio/notifiers/import_recovery_notifier.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/mutual_fund_repository.h"
#include "app/features/portfolio_import/notifiers/mero_share_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"
#include "app/features/volume_scanner/notifiers/volume_spike_alert_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

void succeedLater(const LogoutStepDone& done) {
  postToMainLoop([done] { done(Outcome<void>::success()); });
}

// Step 5 with its time limit: whichever comes first, the step's answer or the timer.
void deletePushTokenBounded(ProviderContainer& container, const LogoutSteps& steps,
                            std::function<void()> next) {
  auto finished = std::make_shared<bool>(false);
  auto timers = TimerSource::app();
  auto timer = std::make_shared<TimerSource::TimerId>(0);
  *timer = timers->startTimer(steps.pushTokenTimeout, [finished, next] {
    if (*finished) return;
    *finished = true;
    AppLogger::w("Push token delete skipped during logout");
    next();
  });
  steps.deletePushToken(container, [finished, timers, timer, next](Outcome<void> result) {
    if (*finished) return;
    *finished = true;
    timers->cancelTimer(*timer);
    if (!result.ok()) AppLogger::w("Push token delete skipped during logout", result.error());
    next();
  });
}

}  // namespace

namespace {

std::vector<PerUserProvider>& perUserList() {
  // In sign-out order: watchlists, portfolios, mutual funds, paper trading, alerts, target
  // alerts, trading journal, notes, volume-spike alerts, the notification inbox, saved logins;
  // then what the layers above add (the desktop badge's poller).
  // Each feature adds its providers here as it is built.
  static std::vector<PerUserProvider> list = {
      {&watchlistsProvider},
      {&watchlistProvider},
      {&selectedWatchlistIdProvider},
      {&portfoliosProvider},
      {&portfolioHoldingsCacheProvider},
      {&portfolioProvider},
      {nullptr, &transactionsProvider},
      {&selectedPortfolioIdProvider},
      {&mutualFundsProvider},
      {&importRecoveryProvider},
      {&portfolioListProvider},
      {&activeTransactionsProvider},
      {&selectedPortfolioV3IdProvider},
      {&portfolioClosesProvider},
      {&dividendRecordsProvider},
      {&paperPortfolioProvider},
      {&paperHoldingsProvider},
      {&paperTransactionsProvider},
      {&paperWatchlistProvider},
      {&pendingSettlementsProvider},
      {&alertProvider},
      {&switchedOffAlertsProvider},
      {&targetAlertProvider},
      {&volumeSpikeAlertProvider},
      {&tradingJournalProvider},
      {&notesProvider},
      {&paginatedNotificationsProvider},
      {&deskNotificationFocusProvider},
      {&deskWorkspaceProvider},
      {nullptr, &newsRecapProvider},
      {&credentialsProvider, nullptr},
      {&meroShareCredentialsProvider},
      {&isAdminProvider},
      {&strategyListProvider},
      {nullptr, &watchlistCandleProvider},
  };
  return list;
}

}  // namespace

const std::vector<PerUserProvider>& perUserProviders() {
  return perUserList();
}

void addPerUserProvider(PerUserProvider provider) {
  for (const PerUserProvider& p : perUserList()) {
    if (p.provider == provider.provider && p.family == provider.family) return;
  }
  perUserList().push_back(provider);
}

void resetPerUserProviders(ProviderContainer& container) {
  for (const PerUserProvider& p : perUserProviders()) {
    if (p.provider) container.invalidate(*p.provider);
    if (p.family) container.invalidate(*p.family);
  }
}

void setSignedInUser(Ref& ref, const UserModel& user) {
  resetPerUserProviders(ref.container());
  ref.notifier(userProvider).setUser(user);
}

LogoutSteps defaultLogoutSteps() {
  LogoutSteps steps;
  steps.wipeCredentials = [](ProviderContainer& container, LogoutStepDone done) {
    container.read(credentialsRepositoryProvider)->wipeForCurrentUser(std::move(done));
  };
  steps.clearNotificationConfig = [](ProviderContainer& container, LogoutStepDone done) {
    container.notifier(notificationProvider).clear([done] { succeedLater(done); });
  };
  steps.clearUser = [](ProviderContainer& container, LogoutStepDone done) {
    // A failure here stops the sign-out (the user is still held).
    try {
      container.notifier(userProvider).clearUser([done](Outcome<void> result) {
        if (result.ok()) return succeedLater(done);
        postToMainLoop([done, result] { done(result); });
      });
    } catch (...) {
      auto error = std::current_exception();
      postToMainLoop([done, error] { done(Outcome<void>::failure(error)); });
    }
  };
  steps.invalidatePerUserProviders = [](ProviderContainer& container, LogoutStepDone done) {
    resetPerUserProviders(container);
    succeedLater(done);
  };
  steps.deletePushToken = [](ProviderContainer&, LogoutStepDone done) {
    try {
      PushNotificationService::instance().deleteToken();
      succeedLater(done);
    } catch (...) {
      auto error = std::current_exception();
      postToMainLoop([done, error] { done(Outcome<void>::failure(error)); });
    }
  };
  steps.signOut = [](ProviderContainer& container, LogoutStepDone done) {
    container.read(authRepositoryProvider)->signOut(done);
  };
  return steps;
}

const Provider<LogoutSteps, Notify::always> logoutStepsProvider("logoutStepsProvider", [](Ref&) {
  return defaultLogoutSteps();
});

void performLogout(ProviderContainer& container, std::function<void(Outcome<void>)> done) {
  const LogoutSteps steps = container.read(logoutStepsProvider);
  ProviderContainer* c = &container;
  // Each stage runs its step and hands over to the next; a failure ends the run.
  auto stopOr = [done](std::function<void()> next) {
    return [done, next](Outcome<void> result) {
      if (!result.ok()) return done(std::move(result));
      next();
    };
  };
  // What was built again since step 4 read the account that was still signed in.
  auto resetAgain = [c, steps, done] {
    steps.invalidatePerUserProviders(*c, [done](Outcome<void> result) {
      if (!result.ok())
        AppLogger::e("Error resetting per-user data after sign-out", result.error());
      done(Outcome<void>::success());
    });
  };
  auto signOut = [c, steps, stopOr, resetAgain] { steps.signOut(*c, stopOr(resetAgain)); };
  auto pushToken = [c, steps, signOut] { deletePushTokenBounded(*c, steps, signOut); };
  auto invalidate = [c, steps, stopOr, pushToken] {
    steps.invalidatePerUserProviders(*c, stopOr(pushToken));
  };
  auto clearUser = [c, steps, stopOr, invalidate] { steps.clearUser(*c, stopOr(invalidate)); };
  auto notifications = [c, steps, clearUser] {
    steps.clearNotificationConfig(*c, [clearUser](Outcome<void> result) {
      if (!result.ok()) AppLogger::e("Error clearing notification config", result.error());
      clearUser();
    });
  };
  steps.wipeCredentials(container, stopOr(notifications));
}

}  // namespace veltaro
