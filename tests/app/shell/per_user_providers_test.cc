#include "app/shell/per_user_providers.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/core/root/per_user_hooks.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/shell/desktop/desk_notifications_controller.h"

namespace veltaro {
namespace {

bool listed(const ProviderBase& provider) {
  for (const PerUserProvider& p : perUserProviders()) {
    if (p.provider == &provider) return true;
  }
  return false;
}

// The sign-out reads the shell's list through core: features of every tier and the shell's own
// badge poller are in it, each once, however often the list is installed.
TEST(PerUserProvidersTest, TheSignOutReadsTheShellsListOfEveryTier) {
  installPerUserProviders();
  installPerUserProviders();
  for (const ProviderBase* provider :
       {static_cast<const ProviderBase*>(&watchlistsProvider),
        static_cast<const ProviderBase*>(&portfolioListProvider),
        static_cast<const ProviderBase*>(&notesProvider),
        static_cast<const ProviderBase*>(&credentialsProvider),
        static_cast<const ProviderBase*>(&deskNotificationsProvider)}) {
    EXPECT_TRUE(listed(*provider)) << provider->name();
  }
  std::set<std::pair<const ProviderBase*, const FamilyBase*>> seen;
  for (const PerUserProvider& p : perUserProviders()) {
    EXPECT_TRUE(seen.insert({p.provider, p.family}).second) << "listed twice";
  }
}

}  // namespace
}  // namespace veltaro
