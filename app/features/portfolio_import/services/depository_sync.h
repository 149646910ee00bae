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

// The sync of a depository account into a new-style portfolio. Each stock the account holds is a
// balance: the sync writes what brings the portfolio's units of that stock to it, a buy of the
// units it lacks or a sale of the units it has beyond it, at the depository's last price, marked
// "#ms:sync:<SYMBOL>:<balance>". A stock already at its balance is left out, so syncing again
// adds only what changed. A stock the account no longer lists is left as it is: a reply that
// leaves a row out cannot be told from one that sold it.
class DepositorySync {
 public:
  static std::string fingerprintOf(const MeroShareHolding& holding);
  // Rows of the same stock are one balance (their units summed).
  static std::vector<StockTransaction> plan(const std::vector<MeroShareHolding>& holdings,
                                            const std::vector<StockTransaction>& existing,
                                            const std::string& portfolioId, DateTime now);
  // Reads the portfolio once and gives what a commit would write now, writing nothing.
  static void preview(std::shared_ptr<PortfolioV3Repository> repository,
                      const std::string& portfolioId, std::vector<MeroShareHolding> holdings,
                      std::function<void(Outcome<std::vector<StockTransaction>>)> done);
  // The line a preview shows for one planned transaction: "Buy 10 NABIL at Rs 500.00".
  static std::string previewLine(const StockTransaction& t);
  // Reads the portfolio once, plans and writes the transactions all together or not at all;
  // gives the number written.
  static void commit(std::shared_ptr<PortfolioV3Repository> repository,
                     const std::string& portfolioId, std::vector<MeroShareHolding> holdings,
                     std::function<void(Outcome<int>)> done);
};

}  // namespace veltaro
