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
#include "app/features/broker_tools/models/acc_dist_response.h"
#include "app/features/stock_detail/broker/models/broker_records.h"
#include "app/features/stock_detail/broker/models/bulk_deals.h"
#include "app/features/stock_detail/broker/models/floor_sheet.h"

namespace veltaro {

// The text of a failed broker load: a repository's own sentence, else "Error: " and the error.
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

// ---- Accumulation/distribution rows of one stock ----------------------------------------------

struct AccDistState {
  bool isLoading = false;
  std::optional<std::string> error;
  std::optional<AccDistPage> data;  // of the last completed load
  // The broker tools' last completed query with its paging (none after the stock page's symbol
  // read and at the start of every query), the side it asked for and a running load-more.
  std::optional<AccDistResponse> lastResponse;
  AccDistFilterType filterType = AccDistFilterType::all;
  bool isLoadingMore = false;
  bool operator==(const AccDistState&) const = default;
};

// Whose accumulation/distribution list a notifier holds. Each screen runs its own query, so a
// stock page's rows never show on the market-wide screen under its filters (nor take its paging),
// and two stock pages open side by side keep their own stocks.
struct AccDistScope {
  enum class Screen { market, slowAccumulation, stock };
  Screen screen = Screen::market;
  std::string symbol;  // the stock page's stock; empty on the market-wide screens

  static AccDistScope market() { return {Screen::market, {}}; }
  static AccDistScope slowAccumulation() { return {Screen::slowAccumulation, {}}; }
  static AccDistScope stock(std::string symbol) { return {Screen::stock, std::move(symbol)}; }
  auto operator<=>(const AccDistScope&) const = default;
};

// One screen's accumulation/distribution list. The stock screen asks it for one symbol's rows;
// the broker tools run their queries through it and page on with loadMore. Only the newest
// query's answer lands; broker names are filled in from the broker houses.
class AccDistNotifier : public Notifier<AccDistState> {
 public:
  explicit AccDistNotifier(AccDistScope scope = {}) : scope_(std::move(scope)) {}
  AccDistState build() override { return {}; }
  const AccDistScope& scope() const { return scope_; }
  void fetchBySymbol(const std::string& symbol, AccDistTimeframe timeframe);
  // The broker tools' symbol query: every broker that traded the stock, narrowed to a sector,
  // paged like the other queries (a load-more asks the next page).
  void fetchBySymbol(std::string symbol, AccDistTimeframe timeframe,
                     std::optional<std::string> sector);
  void fetchAccumulators(AccDistTimeframe timeframe, std::optional<std::string> sector = {},
                         std::optional<AccQtyBand> band = {});
  void fetchDistributors(AccDistTimeframe timeframe, std::optional<std::string> sector = {});
  // One trading date ("yyyy-MM-dd"), both sides in one list, paged.
  void fetchByDate(std::string date, AccDistTimeframe timeframe,
                   std::optional<std::string> symbol = {}, std::optional<std::string> sector = {});
  // The next page with the filters of the last query, appended; nothing while one runs or when
  // the last result has no more.
  void loadMore();

 private:
  struct Filters {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<AccQtyBand> band;
    std::optional<std::string> sector;
    std::optional<std::string> symbol;
    std::optional<std::string> date;
    AccDistFilterType type = AccDistFilterType::all;
  };
  void query(Filters filters, bool more);
  AccDistScope scope_;
  RequestGeneration generation_;
  Filters filters_;
};

// One list per screen, dropped when no screen of its scope is open.
extern const NotifierProviderFamily<AccDistNotifier, AccDistScope> accDistProvider;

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
