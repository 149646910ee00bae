#pragma once

// What the desktop market indices page decides without a display: an index's percent change,
// which rows open a sector, the index of the NEPSE strip, the optional columns and the sector
// moves' order, scale and counts.

#include <optional>
#include <vector>

#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// `perChange` when finite and not 0, else change / (value - change) x 100, else 0.
double deskIndexPerChange(const MarketIndexModel& index);
// A sector sub-index with an id above 0: its row opens the sector's stocks.
bool deskOpensSector(const MarketIndexModel& index);
// The main indices (type "index", any letter case), in order.
std::vector<MarketIndexModel> deskMainIndices(const std::vector<MarketIndexModel>& all);
// The strip's index: the first main index (or entry, without main indices) whose name contains
// "nepse", else the first entry; none for an empty list.
std::optional<MarketIndexModel> deskStripIndex(const std::vector<MarketIndexModel>& all);
// The index tables' optional columns for a table `width` wide.
struct DeskIndexColumns {
  bool turnover = false;
  bool volume = false;
};
DeskIndexColumns deskIndexColumns(const std::vector<MarketIndexModel>& rows, double width);
// The sector moves: best first, the bar scale (the largest move, at least 0.5) and the counts.
struct DeskSectorMoves {
  std::vector<MarketIndexModel> rows;
  double scale = 0.5;
  int up = 0;
  int down = 0;
};
DeskSectorMoves deskSectorMoves(std::vector<MarketIndexModel> sectors);
// What the strip shows at an inner width: turnover and volume when wide (1000), the 52-week
// range (valid, from 820) and its box width.
struct DeskStripParts {
  bool wide = false;
  bool range = false;
  double rangeWidth = 170;
};
DeskStripParts deskStripParts(const MarketIndexModel& index, double width);

}  // namespace veltaro
