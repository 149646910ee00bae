/*
 * Derives the sorted, filtered and indexed forms of a stock list. The order helpers yield
 * positions rather than records; the public sort functions copy or move stocks out by those
 * positions, and stockListFigures keeps the positions themselves. StockIndex reuses the symbol
 * order from a list's figures when it can, or makes its own. Heatmap demand is shared through
 * atomics: asking for a cut stamps it with the current list count, and stockListFigures reads the
 * stamps to decide which cuts to build.
 */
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
// Serves as the clock for heatmap demand, so age is measured in lists made and not in time.
std::atomic<long long> figureListsMade{0};
std::atomic<long long> figureCutAskedAt[std::size(kFigureHeatmapCuts)] = {-1, -1, -1, -1, -1};

// Index of the cut for `limit`, or -1 when it is not offered. No limit maps to key 0, so an
// explicit limit of 0 or less is turned away first and cannot pass for "every stock".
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
    // These two have no number to compare; compareLiveNepse handles them before it would call
    // this.
    case SortColumn::none:
    case SortColumn::symbol:
      break;
  }
  return 0;
}

// Narrowed to -1, 0 or 1, because compareLiveNepse negates the result for a descending order.
int compareText(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Largest first, NaN last; a strict weak order even with NaN in the list. Ties keep the list's
// order. Sorts the keys with their positions.
template <typename Key>
StockOrder descendingOrder(const std::vector<StockModel>& stocks, Key key) {
  std::vector<std::pair<double, std::uint32_t>> keys;
  keys.reserve(stocks.size());
  for (std::size_t i = 0; i < stocks.size(); ++i) {
    keys.emplace_back(key(stocks[i]), static_cast<std::uint32_t>(i));
  }
  // NaN never goes before anything and every number goes before NaN. A plain `>` would make NaN
  // look equal to all numbers, which breaks the ordering std::stable_sort requires.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    if (std::isnan(b.first)) return true;
    return a.first > b.first;
  });
  StockOrder out;
  out.reserve(keys.size());
  for (const auto& k : keys) out.push_back(k.second);
  return out;
}

double turnoverOf(const StockModel& s) {
  return s.totalTradeValue;
}
double volumeOf(const StockModel& s) {
  return static_cast<double>(s.totalTradeQuantity);
}
double tradesOf(const StockModel& s) {
  return static_cast<double>(s.totalTrades.value_or(0));
}

// The positions of the stocks that `keep` takes, in list order, stably sorted by `before`.
template <typename Keep, typename Before>
StockOrder rankedOrder(const std::vector<StockModel>& stocks, Keep keep, Before before) {
  StockOrder out;
  for (std::size_t i = 0; i < stocks.size(); ++i) {
    if (keep(stocks[i])) out.push_back(static_cast<std::uint32_t>(i));
  }
  std::stable_sort(out.begin(), out.end(), [&stocks, &before](std::uint32_t a, std::uint32_t b) {
    return before(stocks[a], stocks[b]);
  });
  return out;
}

// NaN fails the `> 0` test, so the plain comparison that follows only sees ordered values. Equal
// changes stay in list order. losersOrder relies on the same with `< 0`.
StockOrder gainersOrder(const std::vector<StockModel>& stocks) {
  return rankedOrder(
      stocks, [](const StockModel& s) { return s.changePercent > 0; },
      [](const StockModel& a, const StockModel& b) { return a.changePercent > b.changePercent; });
}

StockOrder losersOrder(const std::vector<StockModel>& stocks) {
  return rankedOrder(
      stocks, [](const StockModel& s) { return s.changePercent < 0; },
      [](const StockModel& a, const StockModel& b) { return a.changePercent < b.changePercent; });
}

StockOrder liveNepseOrder(const std::vector<StockModel>& stocks, const LiveNepseSortState& sort) {
  return rankedOrder(
      stocks, [](const StockModel&) { return true; },
      [&sort](const StockModel& a, const StockModel& b) {
        return compareLiveNepse(a, b, sort) < 0;
      });
}

// The stocks at `order`, copied.
std::vector<StockModel> stocksAt(const std::vector<StockModel>& stocks, const StockOrder& order) {
  std::vector<StockModel> out;
  out.reserve(order.size());
  for (std::uint32_t i : order) out.push_back(stocks[i]);
  return out;
}

template <typename Stocks>
std::vector<StockModel> stocksInSector(const Stocks& stocks, const std::string& sector) {
  std::vector<StockModel> out;
  // Only here is the result size known beforehand; a single sector may hold far fewer stocks.
  if (sector == kAllSectors) out.reserve(stocks.size());
  for (const StockModel& s : stocks) {
    if (sector == kAllSectors || s.sectorName == sector) out.push_back(s);
  }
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
  // NaN is settled first, since every `<` and `>` with it is false and it would otherwise pass as
  // equal to any number.
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  if (a < b) return -1;
  if (a > b) return 1;
  // Only equal values get here, so the signs can differ only for 0.0 against -0.0.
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
  // Returned before the flip below, so ties stay in ascending symbol order even when the column is
  // descending.
  if (result == 0) return compareText(a.symbol, b.symbol);
  return sort.order == SortOrder::descending ? -result : result;
}

std::vector<StockModel> filterBySector(const std::vector<StockModel>& stocks,
                                       const std::string& sector) {
  if (sector == kAllSectors) return stocks;
  return stocksInSector(stocks, sector);
}

std::vector<StockModel> filterBySector(const StockListView& stocks, const std::string& sector) {
  return stocksInSector(stocks, sector);
}

std::vector<StockModel> sortForLiveNepse(std::vector<StockModel> stocks,
                                         const LiveNepseSortState& sort) {
  // The order must be complete before any stock is moved, because the comparisons read the records
  // in place.
  const StockOrder order = liveNepseOrder(stocks, sort);
  std::vector<StockModel> out;
  out.reserve(order.size());
  for (std::uint32_t i : order) out.push_back(std::move(stocks[i]));  // each position once
  return out;
}

std::vector<StockModel> topGainers(const std::vector<StockModel>& stocks) {
  return stocksAt(stocks, gainersOrder(stocks));
}

std::vector<StockModel> topLosers(const std::vector<StockModel>& stocks) {
  return stocksAt(stocks, losersOrder(stocks));
}

// Symbols are stored in upper case, so a lookup in this set must use upper case too.
std::set<std::string> listedSymbols(const std::vector<StockModel>& stocks) {
  std::set<std::string> out;
  for (const auto& s : stocks) out.insert(upper(s.symbol));
  return out;
}

// Keys are upper-case symbols. When a symbol is listed twice, the later stock with a non-empty
// sector wins; an empty one does not erase an earlier name.
std::map<std::string, std::string> symbolSectors(const std::vector<StockModel>& stocks) {
  std::map<std::string, std::string> out;
  for (const auto& s : stocks) {
    if (!s.sectorName.empty()) out[upper(s.symbol)] = s.sectorName;
  }
  return out;
}

std::vector<std::string> availableSectors(const std::vector<StockModel>& stocks) {
  // The set both removes duplicates and gives the sorted order.
  std::set<std::string> names;
  for (const auto& s : stocks) {
    if (!s.sectorName.empty()) names.insert(s.sectorName);
  }
  std::vector<std::string> out{kAllSectors};
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

std::vector<StockModel> sortByTurnoverDesc(const std::vector<StockModel>& stocks) {
  return stocksAt(stocks, descendingOrder(stocks, turnoverOf));
}

std::vector<StockModel> sortByVolumeDesc(const std::vector<StockModel>& stocks) {
  return stocksAt(stocks, descendingOrder(stocks, volumeOf));
}

std::vector<StockModel> sortByTradesDesc(const std::vector<StockModel>& stocks) {
  return stocksAt(stocks, descendingOrder(stocks, tradesOf));
}

StockOrder symbolOrder(const std::vector<StockModel>& stocks, bool lastStays) {
  StockOrder all(stocks.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(all.begin(), all.end(), [&stocks](std::uint32_t a, std::uint32_t b) {
    return stocks[a].symbol < stocks[b].symbol;
  });
  // Stable: a symbol's stocks stand in list order, so its run starts with its first.
  StockOrder out;
  out.reserve(all.size());
  for (std::uint32_t i : all) {
    // Equal symbols are adjacent after the sort, so comparing with the last kept position is
    // enough. For a symbol at positions 0 and 2, 0 is pushed and stays, or is replaced by 2 with
    // `lastStays`.
    if (out.empty() || stocks[out.back()].symbol != stocks[i].symbol) {
      out.push_back(i);
    } else if (lastStays) {
      out.back() = i;
    }
  }
  return out;
}

StockListFigures stockListFigures(const std::vector<StockModel>& stocks) {
  StockListFigures figures;
  figures.count = stocks.size();
  figures.gainers = gainersOrder(stocks);
  figures.losers = losersOrder(stocks);
  figures.byTurnover = descendingOrder(stocks, turnoverOf);
  figures.byVolume = descendingOrder(stocks, volumeOf);
  figures.byTrades = descendingOrder(stocks, tradesOf);
  figures.liveNepse = liveNepseOrder(stocks, LiveNepseSortState{});
  figures.symbols = listedSymbols(stocks);
  figures.symbolSectors = symbolSectors(stocks);
  figures.sectors = availableSectors(stocks);
  figures.bySymbol = symbolOrder(stocks, false);
  // Incremented before the stamps are read, so this list counts in their age. A cut asked for at
  // count 40 is still built for list 70 (70 - 40 = 30) and dropped from list 71.
  const long long made = ++figureListsMade;
  for (std::size_t i = 0; i < std::size(kFigureHeatmapCuts); ++i) {
    const long long asked = figureCutAskedAt[i].load();
    if (asked < 0 || made - asked > kHeatmapDemandLists) continue;
    // Key 0 turns back into "no limit", so the map key equals the one heatmap() looks up.
    const std::optional<int> limit =
        kFigureHeatmapCuts[i] > 0 ? std::optional<int>(kFigureHeatmapCuts[i]) : std::nullopt;
    figures.heatmaps.emplace(limit, MarketHeatmap::build(stocks, limit));
  }
  return figures;
}

StockIndex::StockIndex(std::shared_ptr<const std::vector<StockModel>> list, bool lastStays)
    : list_(std::move(list)) {
  if (!list_) return;
  const StockListFigures* figures = figuresOf(list_);
  // The figures' index keeps the first stock of a symbol; it serves a last-stays index only
  // while no symbol is listed twice (one entry a stock).
  if (figures != nullptr && (!lastStays || figures->bySymbol.size() == list_->size())) {
    // Points at the order inside the figures but shares ownership of the list, so nothing is
    // copied and holding the index keeps the list alive.
    bySymbol_ = std::shared_ptr<const StockOrder>(list_, &figures->bySymbol);
  } else {
    bySymbol_ = std::make_shared<const StockOrder>(symbolOrder(*list_, lastStays));
  }
}

const StockModel* StockIndex::find(std::string_view symbol) const {
  // Covers both a default-made index and one made from a null list; past this check list_ is set.
  if (!bySymbol_) return nullptr;
  const std::vector<StockModel>& stocks = *list_;
  const auto at = std::lower_bound(
      bySymbol_->begin(), bySymbol_->end(), symbol,
      [&stocks](std::uint32_t i, std::string_view key) { return stocks[i].symbol < key; });
  // lower_bound gives the first symbol not less than the key, which may be a different, later one,
  // so equality still has to be tested.
  if (at == bySymbol_->end() || stocks[*at].symbol != symbol) return nullptr;
  return &stocks[*at];
}

const std::vector<HeatmapGroup>* StockListFigures::heatmap(std::optional<int> limit) const {
  // The request is recorded even when this list lacks the cut: the first call can return null
  // while later lists carry the groups. Limits that are not offered leave no stamp.
  if (const int cut = figureHeatmapCut(limit); cut >= 0)
    figureCutAskedAt[cut].store(figureListsMade.load());
  auto it = heatmaps.find(limit);
  return it != heatmaps.end() ? &it->second : nullptr;
}

}  // namespace veltaro
