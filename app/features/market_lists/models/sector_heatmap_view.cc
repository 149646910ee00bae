/*
 * Prepares the texts and tints of the phone sector heatmap, so that drawing it needs no further
 * decisions. Each index becomes one card, and the two sections are lists of such cards in the
 * order the shared desk rules give. The subtitle is worked out separately, from the market's state
 * and the connection.
 */
#include "app/features/market_lists/models/sector_heatmap_view.h"

#include <cmath>

#include "app/features/market/utils/desk_index_rules.h"
#include "app/features/market/utils/desk_sector_rules.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

SectorCardView sectorCardView(const MarketIndexModel& i) {
  SectorCardView v;
  v.name = i.index;
  v.id = i.id;
  v.opens = deskIsSectorTile(i);
  v.rising = i.change > 0;
  const double percent = deskIndexPerChange(i);
  // A change that is not a number counts as a move, as a non-zero one does.
  const bool moved = !(i.change == 0);
  v.background = v.rising ? SectorTint::gain : moved ? SectorTint::loss : SectorTint::neutral;
  // Gain follows the change, as the background does; the percent only separates loss from neutral.
  // A percent that is not a number counts as loss.
  v.badge = v.rising ? SectorTint::gain : !(percent == 0) ? SectorTint::loss : SectorTint::neutral;
  // Only the plus is added here, since a negative number brings its own minus sign: 1.234 gives
  // "+1.23%".
  v.percent = (percent >= 0 ? "+" : "") + toFixed(percent, 2) + "%";
  v.rows.push_back({"Value:", MarketIndexUtils::getDisplayValue(i.currentValue)});
  v.rows.push_back({"Change:", MarketIndexUtils::formatChange(i.change),
                    v.rising ? SectorTint::gain : SectorTint::loss});
  // The remaining rows appear only for figures above 0, so a card has between two and five rows,
  // always in this order.
  if (i.turnover > 0) v.rows.push_back({"Turnover:", MarketIndexUtils::formatTurnover(i.turnover)});
  if (i.volume > 0) v.rows.push_back({"Volume:", MarketIndexUtils::formatVolume(i.volume)});
  if (i.transactions > 0) {
    v.rows.push_back({"Transactions:", MarketIndexUtils::formatTransactions(i.transactions)});
  }
  return v;
}

SectorHeatmapSections sectorHeatmapSections(const std::vector<MarketIndexModel>& indices,
                                            const std::vector<MarketIndexModel>& sectors,
                                            SectorSortOption option) {
  SectorHeatmapSections out;
  // Each list is sorted on its own with the same option, so a card never moves from one section to
  // the other.
  for (const auto& i : deskSectorHeatmapSorted(indices, option)) {
    out.main.push_back(sectorCardView(i));
  }
  for (const auto& i : deskSectorHeatmapSorted(sectors, option)) {
    out.subs.push_back(sectorCardView(i));
  }
  return out;
}

std::optional<std::string> sectorHeatmapSubtitle(bool marketOpen,
                                                 const std::optional<std::string>& asOf,
                                                 const ConnectionStatus& connection) {
  // While the market is open, a connection that is not live takes precedence and `asOf` is left
  // out. The text is made from the time of this call, so it stays as it is until the function is
  // called again.
  if (marketOpen && !connection.isLive()) return connectionCueText(connection, MarketTime::now());
  if (marketOpen) return asOf ? "Live · " + *asOf : std::string("Live");
  // With the market closed the connection no longer matters: the subtitle depends on `asOf` alone.
  if (asOf) return "Last session · " + *asOf;
  return std::nullopt;
}

}  // namespace veltaro
