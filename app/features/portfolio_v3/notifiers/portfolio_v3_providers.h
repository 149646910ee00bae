#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// A live list as the screens see it: the last list delivered (none before the first), whether
// the current subscription has delivered nothing yet, and its last error.
template <typename T>
struct LiveList {
  std::optional<std::vector<T>> current;
  bool waiting = true;
  std::optional<std::string> error;
  // Ids of stored records that could not be read and are left out of `current`.
  std::vector<std::string> unreadableIds;

  bool operator==(const LiveList&) const = default;
};

enum class HoldingSort { value, pnl, todaysMove, name, units };
enum class HoldingFilter { all, allSoldHidden, holding, sold };

// The portfolio the user picked; only a wish, see `activePortfolioOf`.
class SelectedPortfolioNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override { return std::nullopt; }
  void select(std::optional<std::string> id) { setState(std::move(id)); }
};

class HoldingSortNotifier : public Notifier<HoldingSort> {
 public:
  HoldingSort build() override { return HoldingSort::value; }
  void set(HoldingSort sort) { setState(sort); }
};

class HoldingFilterNotifier : public Notifier<HoldingFilter> {
 public:
  HoldingFilter build() override { return HoldingFilter::holding; }
  void set(HoldingFilter filter) { setState(filter); }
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
  // Takes the settings at once and stores them when the box is open; `done` gets the write's
  // outcome (the settings stay for the run either way).
  void update(const CalculationSettings& settings, std::function<void(Outcome<void>)> done = {});
};

extern const NotifierProvider<PortfolioListNotifier> portfolioListProvider;
// Named apart from the classic portfolio's `selectedPortfolioIdProvider`, a different provider
// that shares this namespace.
extern const NotifierProvider<SelectedPortfolioNotifier> selectedPortfolioV3IdProvider;
// The selected portfolio when the list has it, else the default one, else the first.
extern const Provider<std::optional<Portfolio>> activePortfolioProvider;
extern const NotifierProvider<ActiveTransactionsNotifier> activeTransactionsProvider;
// False while the active transactions have not arrived; then whether there are none.
extern const Provider<bool> isPortfolioEmptyProvider;
extern const NotifierProvider<CalculationSettingsNotifier> calculationSettingsProvider;
// One symbol's transactions in the active portfolio, newest first.
extern const ProviderFamily<std::vector<StockTransaction>, std::string> symbolTransactionsProvider;
// The holdings priced from the live stock list, else the last close; open ones first, each
// group by market value.
extern const Provider<std::vector<Holding>> holdingsProvider;
extern const Provider<std::vector<Holding>> openHoldingsProvider;
extern const NotifierProvider<HoldingSortNotifier> holdingSortProvider;
extern const NotifierProvider<HoldingFilterNotifier> holdingFilterProvider;
extern const Provider<std::vector<Holding>> visibleHoldingsProvider;
extern const Provider<PortfolioTotals> portfolioTotalsProvider;

// The active portfolio of a list: the selected one when the list has it, else the default one,
// else the first.
std::optional<Portfolio> activePortfolioOf(const std::optional<std::vector<Portfolio>>& list,
                                           const std::optional<std::string>& selectedId = {});
// The symbol order of the last list mapped: each entry's position in that list (none when that
// list held a symbol twice). A live list keeps its symbols where they were from push to push, so
// the next map tries this order before sorting.
struct LiveStockOrder {
  std::vector<std::uint32_t> positions;
};
// Live prices by symbol (the stock list's last traded price and day change): one sorted block,
// later entries of a symbol winning. The keys view the symbols of the records they lead to, so
// the map lives no longer than their list.
class LiveStockMap {
 public:
  using value_type = std::pair<std::string_view, const StockModel*>;
  using const_iterator = std::vector<value_type>::const_iterator;

  LiveStockMap() = default;
  LiveStockMap(std::initializer_list<value_type> entries)
      : LiveStockMap(std::vector<value_type>(entries)) {}
  // Each record of `stocks` under its symbol. With `order`, the order of the list before is
  // taken when it still puts the symbols in order (checked, so any list maps right), and the
  // order of this list is left there for the next.
  explicit LiveStockMap(const std::vector<StockModel>& stocks, LiveStockOrder* order = nullptr);

  const_iterator find(std::string_view symbol) const;
  // The record of `symbol`; throws std::out_of_range when there is none.
  const StockModel* at(std::string_view symbol) const;
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  explicit LiveStockMap(std::vector<value_type> entries);
  void sortKeepingLast();

  std::vector<value_type> entries_;
};
// Prices and orders derived holdings: the live price when above 0, else the last close above 0.
std::vector<Holding> priceHoldings(std::vector<Holding> holdings, const LiveStockMap& live,
                                   const std::unordered_map<std::string, double>& lastCloses,
                                   const CalculationSettings& settings);
// The holdings list filtered and sorted as the user chose (stable: ties keep the list's order).
std::vector<Holding> visibleHoldings(const std::vector<Holding>& holdings, HoldingFilter filter,
                                     HoldingSort sort, std::int64_t nowMicros);

}  // namespace veltaro
