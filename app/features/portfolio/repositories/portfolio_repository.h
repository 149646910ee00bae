#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The classic portfolio's store: the signed-in user's portfolios, stored holdings and
// transactions under `users/{uid}`, and the rebuild of the stored holdings from the
// transactions. Every callback runs on the main loop.
class PortfolioRepository {
 public:
  explicit PortfolioRepository(CloudServices services);
  virtual ~PortfolioRepository() = default;

  // The signed-in account's id, empty when nobody is signed in.
  std::string currentUid() const;

  // The user's portfolios, oldest first. Never fails: signed out, or when the read fails (which
  // is logged), the two sample portfolios.
  void getPortfolios(std::function<void(std::vector<Portfolio>)> done);
  // The same read, but a failed read of a signed-in user's portfolios is reported as a failure
  // (the holdings sync retries then instead of syncing the samples). Signed out: the samples.
  virtual void loadPortfolios(std::function<void(Outcome<std::vector<Portfolio>>)> done);
  // The stored holdings of a portfolio. Signed out: the sample holdings of that id. A failed
  // read of a signed-in user's holdings is logged and reported as a failure: sample figures
  // are never shown as someone's own.
  virtual void getPortfolioItems(const std::string& portfolioId,
                                 std::function<void(Outcome<std::vector<PortfolioItem>>)> done);
  // Brings the stored holdings of one portfolio to the figures rebuilt from its transactions,
  // in one batch that is written whole or not at all. Gives the number of holding documents
  // written or deleted (0 when signed out). A failed read or commit fails the call.
  virtual void syncHoldingsFromTransactions(const std::string& portfolioId,
                                            std::function<void(Outcome<int>)> done);

  // The holding rebuilt from all of one symbol's transactions (any order), or none for an
  // empty list.
  static std::optional<PortfolioItem> holdingFromTransactions(
      const std::string& portfolioId, const std::string& symbol,
      const std::vector<StockTransaction>& transactions);
  // Whether a stored holding document already carries the rebuilt figures (each of the seven
  // figures a number within 0.0001).
  static bool sameHolding(const CloudJson& stored, const PortfolioItem& rebuilt);

  static std::vector<Portfolio> samplePortfolios();
  static std::vector<PortfolioItem> sampleHoldings(const std::string& portfolioId);

 private:
  CloudServices services_;
};

extern const Provider<std::shared_ptr<PortfolioRepository>> portfolioRepositoryProvider;

}  // namespace veltaro
