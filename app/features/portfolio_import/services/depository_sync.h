#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_import/services/mero_share_client.h"

namespace veltaro {

class PortfolioV3Repository;

// The sync of a depository account into a new-style portfolio: each stock the account holds
// becomes one buy at the depository's last price, marked "#ms:sync:<SYMBOL>:<units>"; a stock
// already synced with the same units is left out, so syncing again adds only what changed.
class DepositorySync {
 public:
  static std::string fingerprintOf(const MeroShareHolding& holding);
  static std::vector<StockTransaction> plan(const std::vector<MeroShareHolding>& holdings,
                                            const std::vector<StockTransaction>& existing,
                                            const std::string& portfolioId, DateTime now);
  // Reads the portfolio once, plans and writes the buys all together or not at all; gives the
  // number written.
  static void commit(std::shared_ptr<PortfolioV3Repository> repository,
                     const std::string& portfolioId, std::vector<MeroShareHolding> holdings,
                     std::function<void(Outcome<int>)> done);
};

}  // namespace veltaro
