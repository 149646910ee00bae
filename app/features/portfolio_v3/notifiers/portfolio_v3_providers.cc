#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

#include <algorithm>
#include <unordered_map>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

const NotifierProvider<PortfolioListNotifier> portfolioListProvider("portfolioListProvider");
const NotifierProvider<ActiveTransactionsNotifier> activeTransactionsProvider(
    "activeTransactionsProvider");
const NotifierProvider<CalculationSettingsNotifier> calculationSettingsProvider(
    "calculationSettingsProvider");

const Provider<std::optional<Portfolio>> activePortfolioProvider(
    "activePortfolioProvider",
    [](Ref& ref) { return activePortfolioOf(ref.watch(portfolioListProvider).current); });

const Provider<bool> isPortfolioEmptyProvider("isPortfolioEmptyProvider", [](Ref& ref) {
  const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
  if (transactions.waiting) return false;
  return !transactions.current || transactions.current->empty();
});

const Provider<std::vector<Holding>> holdingsProvider("holdingsProvider", [](Ref& ref) {
  const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
  if (!transactions.current || transactions.current->empty()) return std::vector<Holding>{};
  const AppState<StockListPtr>& stocks = ref.watch(stockProvider);
  const CalculationSettings& settings = ref.watch(calculationSettingsProvider);
  const StockListPtr* list = stocks.data();
  return priceHoldings(HoldingEngine::deriveAll(*transactions.current),
                       list != nullptr && *list ? list->get() : nullptr, settings);
});

const Provider<std::vector<Holding>> openHoldingsProvider("openHoldingsProvider", [](Ref& ref) {
  std::vector<Holding> open;
  for (const Holding& h : ref.watch(holdingsProvider)) {
    if (h.isOpen()) open.push_back(h);
  }
  return open;
});

const Provider<PortfolioTotals> portfolioTotalsProvider("portfolioTotalsProvider", [](Ref& ref) {
  return HoldingEngine::totalsFor(ref.watch(holdingsProvider),
                                  DateTime::nowLocal().microsecondsSinceEpoch);
});

std::optional<Portfolio> activePortfolioOf(const std::optional<std::vector<Portfolio>>& list) {
  if (!list || list->empty()) return std::nullopt;
  for (const Portfolio& p : *list) {
    if (p.isDefault) return p;
  }
  return list->front();
}

std::vector<Holding> priceHoldings(std::vector<Holding> holdings,
                                   const std::vector<StockModel>* stocks,
                                   const CalculationSettings& settings) {
  std::unordered_map<std::string, const StockModel*> live;
  if (stocks != nullptr) {
    for (const StockModel& s : *stocks) live[s.symbol] = &s;
  }
  for (Holding& h : holdings) {
    h = h.withSettings(settings);
    auto it = live.find(h.symbol);
    if (it != live.end() && it->second->ltp > 0) {
      h = h.withLivePrice(it->second->ltp, it->second->change, it->second->changePercent);
    }
  }
  std::stable_sort(holdings.begin(), holdings.end(), [](const Holding& a, const Holding& b) {
    if (a.isOpen() != b.isOpen()) return a.isOpen();
    return a.currentValue() > b.currentValue();
  });
  return holdings;
}

CalculationSettings CalculationSettingsNotifier::build() {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) return {};
  std::optional<nlohmann::json> stored = box->get(kKey);
  if (!stored || !stored->is_string() || stored->get<std::string>().empty()) return {};
  try {
    return CalculationSettings::fromJson(nlohmann::json::parse(stored->get<std::string>()));
  } catch (...) {
    return {};
  }
}

LiveList<Portfolio> PortfolioListNotifier::build() {
  std::shared_ptr<PortfolioV3Repository> repository;
  try {
    repository = ref().read(portfolioV3RepositoryProvider);
  } catch (const std::exception& e) {
    // No cloud open (yet): nothing to list.
    return {std::nullopt, false, std::string(e.what())};
  }
  auto alive = lifetime();
  auto registration = std::make_shared<ListenerRegistration>(repository->watchPortfolios(
      [this, alive](std::vector<Portfolio> list) {
        if (!alive.alive()) return;
        setState(LiveList<Portfolio>{std::move(list), false, std::nullopt});
      },
      [this, alive](const CloudError& error) {
        if (!alive.alive()) return;
        LiveList<Portfolio> next = state();
        next.waiting = false;
        next.error = error.toString();
        setState(std::move(next));
      }));
  ref().onDispose([registration] { registration->remove(); });
  return {};
}

LiveList<StockTransaction> ActiveTransactionsNotifier::build() {
  ref().onDispose([registration = registration_] { registration->remove(); });
  ref().listen(portfolioListProvider, [this](const LiveList<Portfolio>& list) {
    std::optional<Portfolio> active = activePortfolioOf(list.current);
    std::optional<std::string> id = active ? std::optional<std::string>(active->id) : std::nullopt;
    if (id == activeId_) return;
    setState(subscribe(id, state()));
  });
  std::optional<Portfolio> active = activePortfolioOf(ref().read(portfolioListProvider).current);
  return subscribe(active ? std::optional<std::string>(active->id) : std::nullopt, {});
}

LiveList<StockTransaction> ActiveTransactionsNotifier::subscribe(
    const std::optional<std::string>& id, LiveList<StockTransaction> previous) {
  registration_->remove();
  activeId_ = id;
  if (!id) return LiveList<StockTransaction>{std::vector<StockTransaction>{}, false, std::nullopt};
  std::shared_ptr<PortfolioV3Repository> repository;
  try {
    repository = ref().read(portfolioV3RepositoryProvider);
  } catch (const std::exception& e) {
    return {std::vector<StockTransaction>{}, false, std::string(e.what())};
  }
  auto alive = lifetime();
  *registration_ = repository->watchTransactions(
      *id,
      [this, alive](std::vector<StockTransaction> list) {
        if (!alive.alive()) return;
        setState({std::move(list), false, std::nullopt});
      },
      [this, alive](const CloudError& error) {
        if (!alive.alive()) return;
        LiveList<StockTransaction> next = state();
        next.waiting = false;
        next.error = error.toString();
        setState(std::move(next));
      });
  // The previous portfolio's list stays until the new one arrives.
  previous.waiting = true;
  previous.error.reset();
  return previous;
}

}  // namespace veltaro
