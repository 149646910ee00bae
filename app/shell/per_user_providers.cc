/*
 * Builds one ordered list of pointers to the providers of many features and of the shell, and
 * hands it over in a single call to setPerUserProviders. The app entry makes that call before it
 * applies the run arguments and before it calls startApp, so the list is in place ahead of the
 * app's own start. Only addresses are taken here: no provider is read, so nothing has to be loaded
 * or signed in yet. The includes bring in the declarations of the listed providers, so a new entry
 * usually needs its header here too.
 */
#include "app/shell/per_user_providers.h"

#include "app/core/root/per_user_hooks.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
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
#include "app/shell/desktop/desk_notifications_controller.h"

namespace veltaro {

// An entry has two pointer slots. Most rows fill the first and leave the second to its default, as
// {&notesProvider} does; transactionsProvider, newsRecapProvider and watchlistCandleProvider go in
// the second, with an explicit nullptr before them. A new row must use the slot that fits its
// provider and stand at the right place in the sequence. The pointers refer to the named provider
// objects themselves, which must outlive the list.
void installPerUserProviders() {
  // In sign-out order: watchlists, portfolios, mutual funds, paper trading, alerts, target
  // alerts, trading journal, notes, volume-spike alerts, the notification inbox, saved logins;
  // last the shell's own (the desktop badge's poller).
  setPerUserProviders({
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
      {&deskNotificationsProvider},
  });
}

}  // namespace veltaro
