#pragma once

// What the desktop top traders page decides without a display: the ranking of a tab, its label,
// which optional columns fit a table and how wide they are, and the first sort.

#include <string>

#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/stock/models/ranking_entry.h"

namespace veltaro {

// The ranking at a tab index, clamped to 0..4.
RankingType deskRankingOf(int tab);
std::string deskRankingLabel(RankingType type);

// The optional columns kept for a table `width` wide (the type's own column always), the scale
// of the fixed columns and whether the company names show.
struct DeskTopTradersColumns {
  bool ch = false;
  bool volume = false;
  bool turnover = false;
  bool trades = false;
  double scale = 1;
  bool showNames = false;
};
DeskTopTradersColumns deskTopTradersColumns(RankingType type, double width);

}  // namespace veltaro
