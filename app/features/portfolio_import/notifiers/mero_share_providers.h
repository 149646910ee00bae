#pragma once

#include <memory>
#include <vector>

#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/portfolio_import/services/mero_share_client.h"

namespace veltaro {

class MeroShareCredential;

// The depository's DP list, through a new client each run; the client keeps the list for the
// rest of the app run once it came back non-empty, so a reset after a success reads nothing.
class MeroShareDpsNotifier : public ReloadingNotifier<std::vector<MeroShareDp>> {
 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<MeroShareDp>>)> done) override;
};
extern const NotifierProvider<MeroShareDpsNotifier> meroShareDpsProvider;

using MeroShareLogins = std::vector<std::shared_ptr<MeroShareCredential>>;

// The saved depository logins in stored order (an unreadable one left out), read again whenever
// the saved-login list changes; fails when that list could not be loaded.
class MeroShareCredentialsNotifier : public Notifier<AsyncValue<MeroShareLogins>> {
 public:
  AsyncValue<MeroShareLogins> build() override;
};
extern const NotifierProvider<MeroShareCredentialsNotifier> meroShareCredentialsProvider;

}  // namespace veltaro
