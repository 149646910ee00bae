#pragma once

// The per-stock state behind the stock screen's broker and floor-sheet tabs. Each notifier
// stamps its loads with a RequestGeneration: only the newest request's result lands.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/brokers/models/floor_sheet.h"

namespace veltaro {

// The text of a failed broker load: a repository's own sentence, the app error's sentence, a
// plain failure's text form ("Exception: " and its message), else "Error: " and the error.
std::string brokerLoadFailureText(const std::exception_ptr& error);

// ---- Top brokers of one stock ----------------------------------------------------------------

struct BrokerAnalysisState {
  bool isLoading = false;
  std::optional<std::string> error;
  std::string brokerId;
  std::string brokerName;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::vector<BrokerStockEntry> topBuyStocks;
  std::vector<BrokerStockEntry> topHoldingStocks;
  std::vector<BrokerStockEntry> topSellStocks;
  std::optional<DateTime> lastUpdated;
  bool operator==(const BrokerAnalysisState&) const = default;
};

struct BrokerAnalysisResponse;
// `state` with an analysis landed: its lists and date on success; on failure its error (else
// "Failed to load data") with the lists of the last success kept. Loading ends either way.
BrokerAnalysisState brokerAnalysisLanded(BrokerAnalysisState state,
                                         BrokerAnalysisResponse analysis);

// First state: not loading, empty lists; the first load is scheduled right after creation
// without the loading flag.
class StockBrokerAnalysisNotifier : public Notifier<BrokerAnalysisState> {
 public:
  explicit StockBrokerAnalysisNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  BrokerAnalysisState build() override;
  // Loads again with the current timeframe (loading on, error cleared).
  void refresh();
  // A different timeframe is stored (loading on, error cleared) and loaded; the same one does
  // nothing.
  void setTimeframe(AccDistTimeframe timeframe);

 private:
  void load();
  std::string symbol_;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<StockBrokerAnalysisNotifier, std::string>
    stockBrokerAnalysisProvider;

// ---- Broker flow of one stock over a period ---------------------------------------------------

using StockFlowKey = std::pair<std::string, AccDistTimeframe>;

// Loads on creation; each entry is kept for 300 seconds after its creation even unwatched.
class StockBrokerFlowNotifier : public Notifier<AsyncValue<StockBrokerFlow>> {
 public:
  explicit StockBrokerFlowNotifier(StockFlowKey key) : key_(std::move(key)) {}
  AsyncValue<StockBrokerFlow> build() override;
  // Loads again; the flow shown stays until the new result arrives. `done` runs when the load
  // ends, whatever its result.
  void reload(std::function<void()> done = {});

 private:
  void load(std::function<void()> done);
  StockFlowKey key_;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<StockBrokerFlowNotifier, StockFlowKey> stockBrokerFlowProvider;
// The timers that end the flows' keep-alive (the main loop's; tests give their own).
extern const Provider<std::shared_ptr<TimerSource>> stockBrokerFlowTimersProvider;

// ---- Floor sheet of one stock -----------------------------------------------------------------

struct FloorSheetState {
  std::vector<FloorSheetItem> items;
  std::optional<FloorSheetSummary> summary;
  std::optional<FloorSheetPagination> pagination;
  FloorSheetFiltersState filters;
  bool isLoading = true;
  std::optional<std::string> error;
  std::int64_t currentPage = 1;
  std::optional<FloorSheetSort> sort;
  bool operator==(const FloorSheetState&) const = default;
};

// `state` after page `page` of `result` has loaded: the page's rows, totals and paging, no error,
// and `currentPage` the page asked for (a reply without paging reads as page 1, whatever was
// asked).
FloorSheetState floorSheetPageLoaded(FloorSheetState state, FloorSheetResult result,
                                     std::int64_t page);

class SymbolFloorSheetNotifier : public Notifier<FloorSheetState> {
 public:
  explicit SymbolFloorSheetNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  FloorSheetState build() override;

  void applyFilters(std::optional<std::string> buyer, std::optional<std::string> date,
                    std::optional<std::string> seller);
  // A different sort is stored and page 1 loaded; an equal one does nothing.
  void setSort(std::optional<FloorSheetSort> sort);
  void nextPage();
  void previousPage();
  // Only when no load runs, n > 0 and n is within the known pages.
  void goToPage(std::int64_t n);
  // Drops the filters and the sort and loads page 1.
  void refresh();
  // Loads the page asked for last again, keeping the filters and the sort (after a failure).
  void retry();

 private:
  void load(std::int64_t page);
  std::string symbol_;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<SymbolFloorSheetNotifier, std::string> symbolFloorSheetProvider;

// ---- Bulk deals of one stock ------------------------------------------------------------------

struct SymbolBulkTransactionsState {
  std::vector<BulkTransactionModel> transactions;
  bool isLoading = true;
  bool isLoadingMore = false;
  bool hasMore = true;
  std::optional<std::string> error;
  std::int64_t currentPage = 0;
  std::int64_t totalPages = 1;
  std::int64_t totalItems = 0;
  bool operator==(const SymbolBulkTransactionsState&) const = default;
};

// Pages one stock's bulk deals 20 at a time; page 1 loads on creation.
class SymbolBulkTransactionsNotifier : public Notifier<SymbolBulkTransactionsState> {
 public:
  static constexpr std::int64_t kPageSize = 20;
  explicit SymbolBulkTransactionsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  SymbolBulkTransactionsState build() override;
  void loadMore();
  // Back to the creation state; `done` runs once page 1 has loaded (or failed).
  void refresh(std::function<void()> done = {});
  const std::string& symbol() const { return symbol_; }

 private:
  void loadFirst(std::function<void()> done);
  std::string symbol_;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<SymbolBulkTransactionsNotifier, std::string>
    symbolBulkTransactionsProvider;

}  // namespace veltaro
