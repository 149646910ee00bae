/*
 * Prepares the sector heatmap and the live sector page from indices, stocks and rankings. Heatmap
 * indices are filtered and ordered by their stored figures, while the breadth uses the percentage
 * with its fallback. For the live page, stocks are narrowed to a sub-index with deskScopedStocks,
 * and boards and summary can then be built from the result. Both DeskMover::of overloads give one
 * row shape, so a board looks the same whether its rows come from the stock list or from a
 * ranking.
 */
#include "app/features/market/utils/desk_sector_rules.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/core/utils/text.h"
#include "app/features/market/utils/desk_index_rules.h"

namespace veltaro {

std::string deskSectorSortLabel(SectorSortOption option) {
  switch (option) {
    case SectorSortOption::changeHighest:
      return "Biggest rise";
    case SectorSortOption::changeLowest:
      return "Biggest fall";
    case SectorSortOption::turnoverHighest:
      return "Most turnover";
    case SectorSortOption::turnoverLowest:
      return "Least turnover";
    case SectorSortOption::volumeHighest:
      return "Most volume";
    case SectorSortOption::volumeLowest:
      return "Least volume";
  }
  return "";
}

std::vector<MarketIndexModel> deskSectorHeatmapSorted(const std::vector<MarketIndexModel>& list,
                                                      SectorSortOption option) {
  std::vector<MarketIndexModel> out;
  for (const auto& i : list) {
    const std::string name = asciiLower(i.index);
    // Whole names are compared, so an index that merely contains one of these phrases stays in the
    // list.
    if (name == "float index" || name == "sensitive float index" || name == "sensitive index") {
      continue;
    }
    out.push_back(i);
  }
  // The lambda states no return type, so each return must have the same type, double. An index
  // with a stored change of 0 is ordered as 0 here, even where deskIndexPerChange would derive
  // another figure.
  auto key = [option](const MarketIndexModel& i) {
    switch (option) {
      case SectorSortOption::changeHighest:
      case SectorSortOption::changeLowest:
        return i.perChange;
      case SectorSortOption::turnoverHighest:
      case SectorSortOption::turnoverLowest:
        return i.turnover;
      case SectorSortOption::volumeHighest:
      case SectorSortOption::volumeLowest:
        return i.volume;
    }
    return 0.0;
  };
  const bool descending = option == SectorSortOption::changeHighest ||
                          option == SectorSortOption::turnoverHighest ||
                          option == SectorSortOption::volumeHighest;
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    return descending ? key(a) > key(b) : key(a) < key(b);
  });
  return out;
}

DeskSectorBreadth deskSectorBreadth(const std::vector<MarketIndexModel>& list) {
  DeskSectorBreadth out;
  for (const auto& i : list) {
    // With a stored percentage of 0, a value of 510 and a change of 10 this gives 10 / 500 * 100 =
    // 2, so the index counts as up and not as flat.
    const double pct = deskIndexPerChange(i);
    if (pct > 0) {
      ++out.up;
    } else if (pct < 0) {
      ++out.down;
    } else {
      ++out.flat;
    }
  }
  return out;
}

DeskTileGrid deskTileGrid(double width) {
  // The added 12 stands for the gap that the last column does not need. A width of 1000 gives
  // floor(1012 / 262) = 3 columns, and 512 gives exactly 2. At least one column is kept, or a
  // narrow body would divide by 0 below.
  const int columns = std::max(1, static_cast<int>(std::floor((width + 12) / 262)));
  // The gaps come off first and the rest is shared: (1000 - 24) / 3 - 0.01 is about 325.32. Taking
  // off 0.01 keeps tiles and gaps together just under the width, so rounding does not make a row
  // too wide for its columns.
  return {columns, (width - (columns - 1) * 12) / columns - 0.01};
}

bool deskIsSectorTile(const MarketIndexModel& index) {
  return asciiLower(index.type) == "sector" && index.id > 0;
}

DeskMover DeskMover::of(const StockModel& s) {
  // The values are matched to the fields by position. The last five are all doubles, so two in the
  // wrong order would still compile; keep this in step with the struct.
  return {s.symbol,
          s.companyName.empty() ? s.securityName : s.companyName,
          s.ltp,
          s.change,
          s.changePercent,
          s.totalTradeValue,
          static_cast<double>(s.totalTradeQuantity)};
}

DeskMover DeskMover::of(const RankingEntry& e) {
  return {e.symbol,
          e.companyName,
          e.ltp,
          e.change,
          e.percentChange,
          e.turnover,
          static_cast<double>(e.volume)};
}

std::vector<DeskMover> deskLocalBoard(DeskLiveBoard board, const std::vector<StockModel>& stocks) {
  std::vector<const StockModel*> rows;
  for (const auto& s : stocks) {
    // Only the gainers and losers boards drop stocks. The negated tests also drop a NaN
    // percentage, which would give those two sorts no consistent order.
    if (board == DeskLiveBoard::gainers && !(s.changePercent > 0)) continue;
    if (board == DeskLiveBoard::losers && !(s.changePercent < 0)) continue;
    rows.push_back(&s);
  }
  // Losers sort upwards, so -5 comes before -2; the other boards sort downwards. Stocks with equal
  // figures stay in list order.
  std::stable_sort(rows.begin(), rows.end(), [board](const StockModel* a, const StockModel* b) {
    switch (board) {
      case DeskLiveBoard::gainers:
        return a->changePercent > b->changePercent;
      case DeskLiveBoard::losers:
        return a->changePercent < b->changePercent;
      case DeskLiveBoard::turnover:
        return a->totalTradeValue > b->totalTradeValue;
      case DeskLiveBoard::volume:
        return a->totalTradeQuantity > b->totalTradeQuantity;
    }
    return false;
  });
  std::vector<DeskMover> out;
  out.reserve(rows.size());
  for (const StockModel* s : rows) out.push_back(DeskMover::of(*s));
  return out;
}

std::vector<StockModel> deskScopedStocks(const std::vector<StockModel>& stocks,
                                         std::optional<std::int64_t> indexId) {
  if (!indexId) return stocks;
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    // An id that no stock carries gives an empty list, unlike a missing id, which gives the whole
    // list.
    if (s.subIndexId == *indexId) out.push_back(s);
  }
  return out;
}

RankingType deskBoardRanking(DeskLiveBoard board) {
  switch (board) {
    case DeskLiveBoard::gainers:
      return RankingType::gainers;
    case DeskLiveBoard::losers:
      return RankingType::losers;
    case DeskLiveBoard::turnover:
      return RankingType::turnover;
    case DeskLiveBoard::volume:
      return RankingType::volume;
  }
  return RankingType::gainers;
}

std::string deskBoardKey(DeskLiveBoard board) {
  switch (board) {
    case DeskLiveBoard::gainers:
      return "gainers";
    case DeskLiveBoard::losers:
      return "losers";
    case DeskLiveBoard::turnover:
      return "turnover";
    case DeskLiveBoard::volume:
      return "volume";
  }
  return "";
}

bool deskLiveSectorInspector(double pageWidth) {
  // The second test is the one that decides: 1430 - 670 = 760 passes and 1429 does not. 760 is
  // also the limit in deskLiveSectorGrid, so the two numbers belong together.
  return pageWidth >= 1180 && pageWidth - 670 >= 760;
}

bool deskLiveSectorGrid(double boardsWidth) {
  return boardsWidth >= 760;
}

bool deskLiveSectorShowsCh(DeskLiveBoard board, double panelWidth) {
  // 24 comes off the panel's width before the comparison, so 404 is the narrowest panel that
  // passes.
  return (board == DeskLiveBoard::gainers || board == DeskLiveBoard::losers) &&
         panelWidth - 24 >= 380;
}

DeskSectorSummary deskSectorSummary(const MarketIndexModel* index,
                                    const std::vector<StockModel>& scoped) {
  DeskSectorSummary out;
  double volume = 0, trades = 0;
  for (const auto& s : scoped) {
    if (s.change > 0) {
      ++out.advanced;
    } else if (s.change < 0) {
      ++out.declined;
    } else {
      ++out.unchanged;
    }
    // Summed as doubles, so a large total loses precision at worst and does not overflow an
    // integer.
    volume += static_cast<double>(s.totalTradeQuantity);
    trades += static_cast<double>(s.totalTrades.value_or(0));
  }
  // Volume and trades fall back separately: an index with volume 0 and 500 transactions gives the
  // stocks' summed volume beside 500 trades. A null index uses both sums, in which a stock without
  // a trade count adds 0.
  out.volume = index != nullptr && index->volume > 0 ? index->volume : volume;
  out.trades = index != nullptr && index->transactions > 0 ? index->transactions : trades;
  return out;
}

}  // namespace veltaro
