#pragma once

// What the phone sector heatmap shows without a display: each index card's percent, tint, badge
// and rows, the two ordered sections, and the app bar's subtitle.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/connection_state.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// The tint of a card, its badge or a row's value. On the badge `gain` is the brand colour.
enum class SectorTint { plain, gain, loss, neutral };

// A label on the left, its value on the right.
struct SectorDataRow {
  std::string label;
  std::string value;
  SectorTint tint = SectorTint::plain;
  bool operator==(const SectorDataRow&) const = default;
};

struct SectorCardView {
  std::string name;
  std::int64_t id = 0;
  // A sector sub-index (type "sector", any letter case) with an id above 0: a tap opens its
  // stocks.
  bool opens = false;
  // Rising when the change is above 0.
  bool rising = false;
  SectorTint background = SectorTint::neutral;
  SectorTint badge = SectorTint::neutral;
  // "+1.23%", "-0.50%": two decimals, "+" from 0 up.
  std::string percent;
  // "Value:" and "Change:", then "Turnover:", "Volume:" and "Transactions:" when above 0.
  std::vector<SectorDataRow> rows;
  bool operator==(const SectorCardView&) const = default;
};

// The card of one index.
SectorCardView sectorCardView(const MarketIndexModel& index);

// Both sections, each without the float and sensitive indices and ordered by `option`.
struct SectorHeatmapSections {
  std::vector<SectorCardView> main;
  std::vector<SectorCardView> subs;
  bool operator==(const SectorHeatmapSections&) const = default;
};
SectorHeatmapSections sectorHeatmapSections(const std::vector<MarketIndexModel>& indices,
                                            const std::vector<MarketIndexModel>& sectors,
                                            SectorSortOption option);

// "Live · <as of>" or "Live" while the market is open and the data live, else what is wrong
// with the connection ("Last update 6:31 PM"); "Last session · <as of>" or none otherwise.
std::optional<std::string> sectorHeatmapSubtitle(bool marketOpen,
                                                 const std::optional<std::string>& asOf,
                                                 const ConnectionStatus& connection = {});

}  // namespace veltaro
