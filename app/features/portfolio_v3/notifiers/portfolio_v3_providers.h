#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/holding.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// A live list as the screens see it: the last list delivered (none before the first), whether
// the current subscription has delivered nothing yet, and its last error.
template <typename T>
struct LiveList {
  std::optional<std::vector<T>> current;
  bool waiting = true;
  std::optional<std::string> error;

  bool operator==(const LiveList&) const = default;
};

// The user's non-paper portfolios, default first, then newest first.
class PortfolioListNotifier : public Notifier<LiveList<Portfolio>> {
 public:
  LiveList<Portfolio> build() override;
};

// The active portfolio's transactions, oldest first. It follows the active portfolio: a change
// of portfolio keeps the previous list until the new one arrives.
class ActiveTransactionsNotifier : public Notifier<LiveList<StockTransaction>> {
 public:
  LiveList<StockTransaction> build() override;

 private:
  LiveList<StockTransaction> subscribe(const std::optional<std::string>& id,
                                       LiveList<StockTransaction> previous);

  std::optional<std::string> activeId_;
  std::shared_ptr<ListenerRegistration> registration_ = std::make_shared<ListenerRegistration>();
};

// The device's calculation settings (box "cache_metadata", key "pv3_calculation_settings");
// the defaults when nothing usable is stored.
class CalculationSettingsNotifier : public Notifier<CalculationSettings> {
 public:
  static constexpr const char* kKey = "pv3_calculation_settings";
  CalculationSettings build() override;
};

extern const NotifierProvider<PortfolioListNotifier> portfolioListProvider;
// The selected portfolio is not chosen on this build: the default one, else the first.
extern const Provider<std::optional<Portfolio>> activePortfolioProvider;
extern const NotifierProvider<ActiveTransactionsNotifier> activeTransactionsProvider;
// False while the active transactions have not arrived; then whether there are none.
extern const Provider<bool> isPortfolioEmptyProvider;
extern const NotifierProvider<CalculationSettingsNotifier> calculationSettingsProvider;
// The holdings priced from the live stock list, open ones first, each group by market value.
extern const Provider<std::vector<Holding>> holdingsProvider;
extern const Provider<std::vector<Holding>> openHoldingsProvider;
extern const Provider<PortfolioTotals> portfolioTotalsProvider;

// The active portfolio of a list: the default one, else the first.
std::optional<Portfolio> activePortfolioOf(const std::optional<std::vector<Portfolio>>& list);
// Prices and orders derived holdings.
std::vector<Holding> priceHoldings(std::vector<Holding> holdings,
                                   const std::vector<StockModel>* stocks,
                                   const CalculationSettings& settings);

}  // namespace veltaro
