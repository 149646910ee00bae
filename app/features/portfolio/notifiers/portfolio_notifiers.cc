#include "app/features/portfolio/notifiers/portfolio_notifiers.h"

#include <unordered_map>

#include "app/core/state/async.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

const NotifierProvider<PortfoliosNotifier> portfoliosProvider("portfoliosProvider");
const NotifierProvider<SelectedPortfolioIdNotifier> selectedPortfolioIdProvider(
    "selectedPortfolioIdProvider");
const NotifierProvider<PortfolioNotifier> portfolioProvider("portfolioProvider");

const Provider<AppState<PortfolioSummary>> portfolioSummaryProvider(
    "portfolioSummaryProvider",
    [](Ref& ref) {
      const AppState<PortfolioItems>& holdings = ref.watch(portfolioProvider);
      if (const PortfolioItems* items = holdings.data()) {
        return AppState<PortfolioSummary>::success(calculateSummaryFromItems(*items));
      }
      if (const ApiError* error = holdings.errorValue()) {
        return AppState<PortfolioSummary>::error(*error);
      }
      return holdings.isInitial() ? AppState<PortfolioSummary>::initial()
                                  : AppState<PortfolioSummary>::loading();
    },
    {.autoDispose = true});

namespace {

ApiError loadError(const std::exception_ptr& error) {
  return ApiError{"portfolio_load_failed", describeError(error), std::nullopt, std::nullopt};
}

}  // namespace

AppState<PortfolioList> PortfoliosNotifier::build() {
  try {
    ref().read(portfolioRepositoryProvider);
  } catch (...) {
    // No cloud open (yet).
    return AppState<PortfolioList>::error(loadError(std::current_exception()));
  }
  fetch();
  return AppState<PortfolioList>::loading();
}

void PortfoliosNotifier::refresh() {
  if (!mounted()) return;
  setState(AppState<PortfolioList>::loading());
  fetch();
}

void PortfoliosNotifier::fetch() {
  auto alive = lifetime();
  ref()
      .read(portfolioRepositoryProvider)
      ->loadPortfolios([this, alive](Outcome<PortfolioList> all) {
        if (!alive.alive()) return;
        if (!all.ok()) {
          setState(AppState<PortfolioList>::error(loadError(all.error())));
          return;
        }
        PortfolioList real;
        for (Portfolio& p : all.value()) {
          if (p.type == PortfolioType::real) real.push_back(std::move(p));
        }
        setState(AppState<PortfolioList>::success(std::move(real)));
      });
}

std::optional<std::string> SelectedPortfolioIdNotifier::build() {
  ref().listen(portfoliosProvider, [this](const AppState<PortfolioList>& portfolios) {
    const PortfolioList* list = portfolios.data();
    if (list == nullptr || list->empty() || state().has_value()) return;
    // Picked right after the current task, and only if nothing was chosen meanwhile.
    postToMainLoop(lifetime(), [this, first = list->front().id] {
      if (!state().has_value()) setState(first);
    });
  });
  return std::nullopt;
}

AppState<PortfolioItems> PortfolioNotifier::build() {
  const std::optional<std::string> id = ref().watch(selectedPortfolioIdProvider);
  if (!id) return AppState<PortfolioItems>::success({});
  const AppState<StockListPtr>& stockState = ref().read(stockProvider);
  if (const StockListPtr* stocks = stockState.data()) lastStocks_ = *stocks;
  ref().listen(stockProvider, [this](const AppState<StockListPtr>& next) {
    const StockListPtr* stocks = next.data();
    if (stocks == nullptr || *stocks == lastStocks_) return;
    lastStocks_ = *stocks;
    onStocks(*stocks);
  });
  std::shared_ptr<PortfolioRepository> repository;
  try {
    repository = ref().read(portfolioRepositoryProvider);
  } catch (...) {
    return AppState<PortfolioItems>::error(loadError(std::current_exception()));
  }
  auto alive = lifetime();
  repository->getPortfolioItems(*id, [this, alive](Outcome<PortfolioItems> result) {
    if (!alive.alive()) return;
    if (!result.ok()) {
      setState(AppState<PortfolioItems>::error(loadError(result.error())));
      return;
    }
    stored_ = std::move(result).value();
    if (stored_.empty()) {
      setState(AppState<PortfolioItems>::success({}));
      return;
    }
    static const std::vector<StockModel> kNone;
    setState(AppState<PortfolioItems>::success(
        mergeWithStockData(stored_, lastStocks_ ? *lastStocks_ : kNone)));
  });
  return AppState<PortfolioItems>::loading();
}

void PortfolioNotifier::refresh() {
  if (!mounted()) return;
  ref().invalidateSelf();
}

void PortfolioNotifier::onStocks(const StockListPtr& stocks) {
  // Before the stored holdings arrived there is nothing to price; the load merges itself.
  if (stored_.empty() || !state().isSuccess()) return;
  setState(AppState<PortfolioItems>::success(mergeWithStockData(stored_, *stocks)));
}

double calculateReceivableAmount(double currentValue, double investment) {
  if (currentValue <= 0) return 0;
  const CommissionBreakdown sale = CommissionUtils::calculateSellCommission(
      currentValue, currentValue - investment, /*isLongTerm=*/false);
  return currentValue - sale.total;
}

PortfolioItems mergeWithStockData(const PortfolioItems& items,
                                  const std::vector<StockModel>& stocks) {
  std::unordered_map<std::string, const StockModel*> bySymbol;
  bySymbol.reserve(stocks.size());
  for (const StockModel& s : stocks) bySymbol[s.symbol] = &s;
  PortfolioItems merged;
  merged.reserve(items.size());
  for (const PortfolioItem& item : items) {
    PortfolioItem h = item;
    auto it = bySymbol.find(h.symbol);
    if (it != bySymbol.end() && h.currentUnits > 0) {
      const StockModel& stock = *it->second;
      h.lastTradedPrice = stock.ltp;
      h.change = stock.change;
      h.changePercentage = stock.changePercent;
      h.currentValue = h.currentUnits * stock.ltp;
      h.todaysGain = h.currentUnits * stock.change;
    } else {
      h.currentValue = h.currentUnits * h.wacc;
      h.todaysGain = 0;
    }
    h.receivableAmount = calculateReceivableAmount(h.currentValue, h.investment);
    h.estimatedGainLoss = h.receivableAmount - h.investment;
    h.unrealGainLoss = h.estimatedGainLoss;
    h.realGain = h.soldValue - h.soldUnits * h.wacc - h.totalCgt;
    merged.push_back(std::move(h));
  }
  return merged;
}

PortfolioSummary calculateSummaryFromItems(const PortfolioItems& holdings) {
  PortfolioSummary s;
  if (holdings.empty()) return s;
  for (const PortfolioItem& h : holdings) {
    s.currentUnits += h.currentUnits;
    s.soldUnits += h.soldUnits;
    s.investment += h.investment;
    s.currentValue += h.currentValue;
    s.soldValue += h.soldValue;
    s.dividend += h.dividend;
    s.todaysGain += h.todaysGain;
    s.realGain += h.realGain;
    s.unrealGainLoss += h.unrealGainLoss;
    s.receivableAmount += h.receivableAmount;
  }
  s.estimatedGainLoss = s.receivableAmount - s.investment;
  s.gainLossPercentage = s.investment > 0 ? s.estimatedGainLoss / s.investment * 100 : 0;
  s.totalPnL = s.realGain + s.unrealGainLoss;
  return s;
}

}  // namespace veltaro
