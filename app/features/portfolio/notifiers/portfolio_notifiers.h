#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

using PortfolioList = std::vector<Portfolio>;
using PortfolioItems = std::vector<PortfolioItem>;

// The user's real portfolios, oldest first.
class PortfoliosNotifier : public Notifier<AppState<PortfolioList>> {
 public:
  AppState<PortfolioList> build() override;
  void refresh();

 private:
  void fetch();
};

// Which classic portfolio is selected: none at first; the first portfolio once the portfolio
// list next turns to data while nothing is selected.
class SelectedPortfolioIdNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override;
  void select(std::optional<std::string> id) { setState(std::move(id)); }
  void clear() { setState(std::nullopt); }
};

// The selected portfolio's stored holdings with their live figures from the stock list.
class PortfolioNotifier : public Notifier<AppState<PortfolioItems>> {
 public:
  AppState<PortfolioItems> build() override;
  // Reads the holdings from the store again.
  void refresh();

 private:
  void onStocks(const StockListPtr& stocks);

  PortfolioItems stored_;
  StockListPtr lastStocks_;
};

extern const NotifierProvider<PortfoliosNotifier> portfoliosProvider;
extern const NotifierProvider<SelectedPortfolioIdNotifier> selectedPortfolioIdProvider;
extern const NotifierProvider<PortfolioNotifier> portfolioProvider;
// The totals of `portfolioProvider`: loading and error follow it.
extern const Provider<AppState<PortfolioSummary>> portfolioSummaryProvider;

// The live price merge: the holdings' live figures from the stock list (a later duplicate
// symbol wins). An open holding whose stock is listed takes its price; every other holding is
// valued at its average cost.
PortfolioItems mergeWithStockData(const PortfolioItems& items,
                                  const std::vector<StockModel>& stocks);
// What selling the whole holding now would pay out: the value less the sale's charges and the
// short-term tax on a gain; 0 for no value.
double calculateReceivableAmount(double currentValue, double investment);
// Totals over every holding, open and closed.
PortfolioSummary calculateSummaryFromItems(const PortfolioItems& holdings);

}  // namespace veltaro
