#include "app/features/portfolio_import/services/depository_sync.h"

#include <set>
#include <sstream>

#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

namespace veltaro {

std::string DepositorySync::fingerprintOf(const MeroShareHolding& holding) {
  std::ostringstream units;
  units.precision(15);
  units << holding.units;
  return "sync:" + holding.symbol + ":" + units.str();
}

std::vector<StockTransaction> DepositorySync::plan(const std::vector<MeroShareHolding>& holdings,
                                                   const std::vector<StockTransaction>& existing,
                                                   const std::string& portfolioId, DateTime now) {
  std::set<std::string> seen;
  for (const StockTransaction& t : existing) {
    if (auto fp = PortfolioV3Repository::extractFingerprint(t.reason)) seen.insert(*fp);
  }
  std::vector<StockTransaction> out;
  for (const MeroShareHolding& h : holdings) {
    const std::string fp = fingerprintOf(h);
    if (!seen.insert(fp).second) continue;
    StockTransaction t;
    t.symbol = h.symbol;
    t.portfolioId = portfolioId;
    t.type = TransactionType::buy;
    t.units = h.units;
    t.price = h.lastPrice > 0 ? h.lastPrice : 0;
    t.date = now;
    t.reason = "Synced from MeroShare #ms:" + fp;
    t.source = TransactionSource::secondaryBuy;
    out.push_back(std::move(t));
  }
  return out;
}

void DepositorySync::commit(std::shared_ptr<PortfolioV3Repository> repository,
                            const std::string& portfolioId, std::vector<MeroShareHolding> holdings,
                            std::function<void(Outcome<int>)> done) {
  // As the file import: an earlier run's unfinished import is taken back before the read.
  repository->settleInterruptedImports([repository, portfolioId, holdings = std::move(holdings),
                                        done](Outcome<std::vector<InterruptedImport>> earlier) {
    if (!earlier.ok()) return done(Outcome<int>::failure(earlier.error()));
    repository->fetchTransactionsOnce(portfolioId, [repository, portfolioId, holdings,
                                                    done](Outcome<TransactionSnapshot> existing) {
      if (!existing.ok()) return done(Outcome<int>::failure(existing.error()));
      repository->importTransactions(
          plan(holdings, existing.value().transactions, portfolioId, DateTime::nowLocal()), done);
    });
  });
}

}  // namespace veltaro
