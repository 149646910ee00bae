#include "app/features/stock/utils/stock_list_ordering.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <iterator>

#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// The heatmap cuts the workers make with each list, and when a screen last asked for each: the
// count of lists made at the time, -1 for never.
constexpr int kFigureHeatmapCuts[] = {0, 10, 20, 50, 100};  // 0: every stock
std::atomic<long long> figureListsMade{0};
std::atomic<long long> figureCutAskedAt[std::size(kFigureHeatmapCuts)] = {-1, -1, -1, -1, -1};

int figureHeatmapCut(std::optional<int> limit) {
  const int key = limit.value_or(0);
  if (limit && key <= 0) return -1;
  for (std::size_t i = 0; i < std::size(kFigureHeatmapCuts); ++i) {
    if (kFigureHeatmapCuts[i] == key) return static_cast<int>(i);
  }
  return -1;
}

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

double fieldOf(const StockModel& s, SortColumn column) {
  switch (column) {
    case SortColumn::ltp:
      return s.ltp;
    case SortColumn::high:
      return s.highPrice;
    case SortColumn::low:
      return s.lowPrice;
    case SortColumn::ch:
      return s.change;
    case SortColumn::chPercent:
      return s.changePercent;
    case SortColumn::pClose:
      return s.previousClose;
    case SortColumn::none:
    case SortColumn::symbol:
      break;
  }
  return 0;
}

int compareText(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Largest first, NaN last; a strict weak order even with NaN in the list. Ties keep the list's
// order. Sorts the keys with their positions and copies each stock once, in the new order.
template <typename Key>
std::vector<StockModel> sortDescending(const std::vector<StockModel>& stocks, Key key) {
  std::vector<std::pair<double, std::size_t>> keys;
  keys.reserve(stocks.size());
  for (std::size_t i = 0; i < stocks.size(); ++i) keys.emplace_back(key(stocks[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    if (std::isnan(b.first)) return true;
    return a.first > b.first;
  });
  std::vector<StockModel> out;
  out.reserve(stocks.size());
  for (const auto& k : keys) out.push_back(stocks[k.second]);
  return out;
}

}  // namespace

LiveNepseSortState tapSortColumn(const LiveNepseSortState& current, SortColumn column) {
  if (column == current.column) {
    return {column,
            current.order == SortOrder::ascending ? SortOrder::descending : SortOrder::ascending};
  }
  return {column, column == SortColumn::symbol ? SortOrder::ascending : SortOrder::descending};
}

int compareReal(double a, double b) {
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  if (a < b) return -1;
  if (a > b) return 1;
  const bool negA = std::signbit(a);
  const bool negB = std::signbit(b);
  if (negA == negB) return 0;
  return negA ? -1 : 1;
}

int compareLiveNepse(const StockModel& a, const StockModel& b, const LiveNepseSortState& sort) {
  int result = 0;
  if (sort.column == SortColumn::symbol) {
    result = compareText(a.symbol, b.symbol);
  } else if (sort.column != SortColumn::none) {
    result = compareReal(fieldOf(a, sort.column), fieldOf(b, sort.column));
  }
  if (result == 0) return compareText(a.symbol, b.symbol);
  return sort.order == SortOrder::descending ? -result : result;
}

std::vector<StockModel> filterBySector(const std::vector<StockModel>& stocks,
                                       const std::string& sector) {
  if (sector == kAllSectors) return stocks;
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (s.sectorName == sector) out.push_back(s);
  }
  return out;
}

std::vector<StockModel> sortForLiveNepse(std::vector<StockModel> stocks,
                                         const LiveNepseSortState& sort) {
  std::stable_sort(stocks.begin(), stocks.end(), [&](const StockModel& a, const StockModel& b) {
    return compareLiveNepse(a, b, sort) < 0;
  });
  return stocks;
}

std::vector<StockModel> topGainers(const std::vector<StockModel>& stocks) {
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (s.changePercent > 0) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const StockModel& a, const StockModel& b) {
    return a.changePercent > b.changePercent;
  });
  return out;
}

std::vector<StockModel> topLosers(const std::vector<StockModel>& stocks) {
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (s.changePercent < 0) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const StockModel& a, const StockModel& b) {
    return a.changePercent < b.changePercent;
  });
  return out;
}

std::set<std::string> listedSymbols(const std::vector<StockModel>& stocks) {
  std::set<std::string> out;
  for (const auto& s : stocks) out.insert(upper(s.symbol));
  return out;
}

std::map<std::string, std::string> symbolSectors(const std::vector<StockModel>& stocks) {
  std::map<std::string, std::string> out;
  for (const auto& s : stocks) {
    if (!s.sectorName.empty()) out[upper(s.symbol)] = s.sectorName;
  }
  return out;
}

std::vector<std::string> availableSectors(const std::vector<StockModel>& stocks) {
  std::set<std::string> names;
  for (const auto& s : stocks) {
    if (!s.sectorName.empty()) names.insert(s.sectorName);
  }
  std::vector<std::string> out{kAllSectors};
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

std::vector<StockModel> sortByTurnoverDesc(const std::vector<StockModel>& stocks) {
  return sortDescending(stocks, [](const StockModel& s) { return s.totalTradeValue; });
}

std::vector<StockModel> sortByVolumeDesc(const std::vector<StockModel>& stocks) {
  return sortDescending(
      stocks, [](const StockModel& s) { return static_cast<double>(s.totalTradeQuantity); });
}

std::vector<StockModel> sortByTradesDesc(const std::vector<StockModel>& stocks) {
  return sortDescending(
      stocks, [](const StockModel& s) { return static_cast<double>(s.totalTrades.value_or(0)); });
}

StockListFigures stockListFigures(const std::vector<StockModel>& stocks) {
  StockListFigures figures;
  figures.gainers = topGainers(stocks);
  figures.losers = topLosers(stocks);
  figures.byTurnover = sortByTurnoverDesc(stocks);
  figures.byVolume = sortByVolumeDesc(stocks);
  figures.byTrades = sortByTradesDesc(stocks);
  figures.liveNepse = sortForLiveNepse(stocks, LiveNepseSortState{});
  figures.symbols = listedSymbols(stocks);
  figures.symbolSectors = symbolSectors(stocks);
  figures.sectors = availableSectors(stocks);
  auto bySymbol = std::make_shared<std::map<std::string, StockModel>>();
  for (const auto& s : stocks) bySymbol->emplace(s.symbol, s);
  figures.bySymbol = std::move(bySymbol);
  const long long made = ++figureListsMade;
  for (std::size_t i = 0; i < std::size(kFigureHeatmapCuts); ++i) {
    const long long asked = figureCutAskedAt[i].load();
    if (asked < 0 || made - asked > kHeatmapDemandLists) continue;
    const std::optional<int> limit =
        kFigureHeatmapCuts[i] > 0 ? std::optional<int>(kFigureHeatmapCuts[i]) : std::nullopt;
    figures.heatmaps.emplace(limit, MarketHeatmap::build(stocks, limit));
  }
  return figures;
}

const std::vector<HeatmapGroup>* StockListFigures::heatmap(std::optional<int> limit) const {
  if (const int cut = figureHeatmapCut(limit); cut >= 0)
    figureCutAskedAt[cut].store(figureListsMade.load());
  auto it = heatmaps.find(limit);
  return it != heatmaps.end() ? &it->second : nullptr;
}

}  // namespace veltaro
