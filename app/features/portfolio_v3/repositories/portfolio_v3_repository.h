#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The new-style portfolio's view of the store: live lists of the user's portfolios and of one
// portfolio's transactions. The user is fixed when a list is opened.
class PortfolioV3Repository {
 public:
  using OnError = std::function<void(const CloudError&)>;

  explicit PortfolioV3Repository(CloudServices services) : services_(std::move(services)) {}
  virtual ~PortfolioV3Repository() = default;

  // The non-paper portfolios, the default one first, then newest first. Signed out: one empty
  // list. The list ends when the registration does.
  virtual ListenerRegistration watchPortfolios(std::function<void(std::vector<Portfolio>)> onList,
                                               OnError onError);
  // One portfolio's transactions, oldest first (equal dates keep the store's order). Signed
  // out: one empty list.
  virtual ListenerRegistration watchTransactions(
      const std::string& portfolioId, std::function<void(std::vector<StockTransaction>)> onList,
      OnError onError);

  // Sorting rules, for tests.
  static void sortPortfolios(std::vector<Portfolio>& portfolios);

 private:
  std::string uid() const;

  CloudServices services_;
};

extern const Provider<std::shared_ptr<PortfolioV3Repository>> portfolioV3RepositoryProvider;

}  // namespace veltaro
