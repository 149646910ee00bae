#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/core/state/request_generation.h"
#include "app/features/portfolio_v3/models/daily_closes.h"
#include "app/features/portfolio_v3/models/portfolio_analysis.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/features/portfolio_v3/models/risk_analysis.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// The live stock list by symbol (later entries win). The map is built once for a list and shared
// by every copy; it keeps its list alive.
struct LiveStocks {
  StockListPtr list;
  std::shared_ptr<const LiveStockMap> map;  // null with no list

  const LiveStockMap& bySymbol() const {
    static const LiveStockMap kNone;
    return map ? *map : kNone;
  }
  bool operator==(const LiveStocks& other) const { return list == other.list; }
};

// The map of `list` (none: an empty map); `order` as `LiveStockMap` takes it.
LiveStocks liveStocksOf(StockListPtr list, LiveStockOrder* order = nullptr);

// The daily closes of the active portfolio's symbols: none before the first load, the previous
// closes while a reload runs. `health` is stale when a symbol's closes could not be read: the
// history is then drawn from what was read before (nothing, on a first load).
struct PortfolioCloses {
  ClosesMapPtr closes;
  bool loading = false;
  RefreshHealth health;

  bool operator==(const PortfolioCloses&) const = default;
};

// Loads the closes of every symbol of the active portfolio, one request after the other, when
// the set of symbols changes (never because a price moved), and again on `refresh`. A symbol
// whose request fails or is refused keeps the closes read before; the state is then stale.
class PortfolioClosesNotifier : public Notifier<PortfolioCloses> {
 public:
  static constexpr const char* kHistorySize = "2000";

  PortfolioCloses build() override;
  // Reads every symbol's closes again; the closes shown stay until the new ones are read.
  void refresh();

 private:
  void load(std::vector<std::string> symbols);
  void fetchNext(RequestGeneration::Ticket ticket,
                 std::shared_ptr<std::vector<std::string>> symbols, std::size_t next,
                 std::shared_ptr<ClosesMap> got, std::shared_ptr<bool> missed);

  std::optional<std::vector<std::string>> symbols_;
  RequestGeneration generation_;
};

// One sector's share of the priced open holdings' market value.
struct SectorSlice {
  std::string sector;
  double value = 0;
  double percent = 0;
  int count = 0;

  bool operator==(const SectorSlice&) const = default;
};

// The history's window; a new run starts at three months.
class HistoryRangeNotifier : public Notifier<HistoryRange> {
 public:
  HistoryRange build() override { return HistoryRange::threeMonths; }
  void set(HistoryRange range) { setState(range); }
};

extern const Provider<LiveStocks> livePricesProvider;
extern const NotifierProvider<PortfolioClosesNotifier> portfolioClosesProvider;
// Symbol -> its latest close when that is above 0.
extern const Provider<std::unordered_map<std::string, double>> lastClosesProvider;
// True while the closes load (first load or reload).
extern const Provider<bool> portfolioHistoryLoadingProvider;
extern const Provider<bool> riskAnalysisLoadingProvider;
// Each open holding's sector name (empty when the live list has none).
extern const Provider<std::vector<std::pair<std::string, std::string>>> symbolSectorMapProvider;
// Named apart from the classic portfolio's `sectorAllocationProvider`, which shares this
// namespace.
extern const Provider<std::vector<SectorSlice>> pv3SectorAllocationProvider;
extern const NotifierProvider<HistoryRangeNotifier> historyRangeProvider;
extern const Provider<std::vector<PortfolioPoint>> portfolioHistoryProvider;
extern const Provider<RiskAnalysis> riskAnalysisProvider;
extern const Provider<PortfolioAnalysis> portfolioAnalysisProvider;

// The distinct symbols of a transaction list, in order of first appearance.
std::vector<std::string> symbolsOf(const std::vector<StockTransaction>& transactions);
// The sector split of the open holdings ("Other" for no sector), largest value first.
std::vector<SectorSlice> pv3SectorAllocation(const std::vector<Holding>& holdings,
                                             const LiveStockMap& live);

}  // namespace veltaro
