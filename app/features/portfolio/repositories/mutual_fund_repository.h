#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/mutual_fund_holding.h"

namespace veltaro {

// Reads the signed-in user's mutual-fund holdings; nothing in the app writes them.
class MutualFundRepository {
 public:
  explicit MutualFundRepository(CloudServices services) : services_(std::move(services)) {}
  virtual ~MutualFundRepository() = default;

  // The holdings of one classic portfolio, newest first (none without a date last). Signed
  // out: none. A failed query or an unreadable document is logged and fails the read.
  virtual void getFunds(const std::string& portfolioId,
                        std::function<void(Outcome<std::vector<MutualFundHolding>>)> done);

 private:
  CloudServices services_;
};

extern const Provider<std::shared_ptr<MutualFundRepository>> mutualFundRepositoryProvider;

// The funds of the selected classic portfolio; loads again when the selection changes.
class MutualFundsNotifier : public Notifier<AppState<std::vector<MutualFundHolding>>> {
 public:
  AppState<std::vector<MutualFundHolding>> build() override;
};

extern const NotifierProvider<MutualFundsNotifier> mutualFundsProvider;

}  // namespace veltaro
