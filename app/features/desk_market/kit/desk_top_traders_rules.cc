/*
 * Plain decisions for a ranking table, with no state between calls: a tab index becomes a ranking,
 * and the ranking with the table's width picks the columns.
 */
#include "app/features/desk_market/kit/desk_top_traders_rules.h"

#include <algorithm>

namespace veltaro {

RankingType deskRankingOf(int tab) {
  return static_cast<RankingType>(std::clamp(tab, 0, 4));
}

std::string deskRankingLabel(RankingType type) {
  switch (type) {
    case RankingType::gainers:
      return "Top gainers";
    case RankingType::losers:
      return "Top losers";
    case RankingType::turnover:
      return "Turnover leaders";
    case RankingType::volume:
      return "Volume leaders";
    case RankingType::transactions:
      return "Top traded";
  }
  return "";
}

DeskTopTradersColumns deskTopTradersColumns(RankingType type, double width) {
  const double x = width - 28;
  double used = 196;
  if (type == RankingType::volume) used += 80;
  if (type == RankingType::turnover) used += 86;
  if (type == RankingType::transactions) used += 72;
  // Columns are asked for in turn, and one that fails leaves its space to later, narrower ones.
  // For volume at width 600, x is 572 and used 276: ch fits (348), turnover would leave 138, under
  // 150, and is dropped, yet trades leaves 152 and stays.
  auto keep = [&](bool own, double w) {
    if (own) return true;
    if (x - used - w < 150) return false;
    used += w;
    return true;
  };
  DeskTopTradersColumns out;
  out.ch = keep(false, 72);
  out.volume = keep(type == RankingType::volume, 80);
  out.turnover = keep(type == RankingType::turnover, 86);
  out.trades = keep(type == RankingType::transactions, 72);
  const double fixed = used - 34;
  const double xs = x - 34;
  if (fixed > 0 && xs - fixed > 380) out.scale = std::min((xs - 380) / fixed, 1.8);
  out.showNames = xs - fixed * out.scale >= 170;
  return out;
}

}  // namespace veltaro
