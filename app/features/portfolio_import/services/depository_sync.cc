#include "app/features/portfolio_import/services/depository_sync.h"

#include <map>
#include <sstream>

#include "app/features/portfolio_import/services/holding_balance.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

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
  std::vector<MeroShareHolding> balances;
  std::map<std::string, std::size_t> index;
  for (const MeroShareHolding& h : holdings) {
    auto [it, added] = index.try_emplace(h.symbol, balances.size());
    if (added) {
      balances.push_back(h);
    } else {
      balances[it->second].units += h.units;
    }
  }
  const std::map<std::string, double> held = unitsHeldBySymbol(existing);
  std::vector<StockTransaction> out;
  for (const MeroShareHolding& h : balances) {
    const auto it = held.find(h.symbol);
    std::optional<StockTransaction> t =
        transactionToBalance(h.symbol, h.units, it == held.end() ? 0 : it->second, h.lastPrice);
    if (!t) continue;
    t->portfolioId = portfolioId;
    t->date = now;
    t->reason = "Synced from MeroShare #ms:" + fingerprintOf(h);
    if (t->type == TransactionType::buy) t->source = TransactionSource::secondaryBuy;
    out.push_back(std::move(*t));
  }
  return out;
}

void DepositorySync::preview(std::shared_ptr<PortfolioV3Repository> repository,
                             const std::string& portfolioId, std::vector<MeroShareHolding> holdings,
                             std::function<void(Outcome<std::vector<StockTransaction>>)> done) {
  repository->fetchTransactionsOnce(portfolioId, [portfolioId, holdings = std::move(holdings),
                                                  done](Outcome<TransactionSnapshot> existing) {
    using Planned = Outcome<std::vector<StockTransaction>>;
    if (!existing.ok()) return done(Planned::failure(existing.error()));
    done(Planned::success(
        plan(holdings, existing.value().transactions, portfolioId, DateTime::now())));
  });
}

std::string DepositorySync::previewLine(const StockTransaction& t) {
  return std::string(t.type == TransactionType::sell ? "Sell " : "Buy ") +
         Pv3Format::units(t.units) + " " + t.symbol + " at " + Pv3Format::rupees(t.price);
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
          plan(holdings, existing.value().transactions, portfolioId, DateTime::now()), done);
    });
  });
}

}  // namespace veltaro
