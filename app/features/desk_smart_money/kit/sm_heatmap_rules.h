#pragma once

// The desktop broker heatmap's figures, worked out from one period's sector records on every
// build: the sector order, each sector's stocks and brokers, the leading brokers of each side,
// the treemap's tiles and colours, and the signed rupee texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/brokers/models/broker_heatmap.h"
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"
#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

// Bought units of all units traded, in percent; exactly 50 below one unit traded.
double smHeatBuyShare(std::int64_t buyQty, std::int64_t sellQty);

// The summed figures of one stock or one broker inside a sector, with its entries.
struct SmHeatAgg {
  std::string key;   // the symbol of a stock, the broker id of a broker
  std::string name;  // a broker's name (from its first entry); empty for a stock
  std::int64_t buyQty = 0;
  double buyAmt = 0;
  std::int64_t sellQty = 0;
  double sellAmt = 0;
  std::vector<AccDistEntry> entries;
  void add(const AccDistEntry& e);
  double netAmount() const { return buyAmt - sellAmt; }
  std::int64_t netUnits() const { return buyQty - sellQty; }
  double buyShare() const { return smHeatBuyShare(buyQty, sellQty); }
  // Distinct broker ids (of a stock) or symbols (of a broker) among the entries.
  std::size_t distinctBrokers() const;
  std::size_t distinctStocks() const;
  bool operator==(const SmHeatAgg&) const = default;
};

using SmSectorRefs = std::vector<const SectorBrokerAggregation*>;
// The sectors by turnover, largest first (pointers into `sectors`, which they must not outlive).
SmSectorRefs smHeatSectorOrder(const std::vector<SectorBrokerAggregation>& sectors);
// The sectors by net flow, largest first.
SmSectorRefs smHeatNetOrder(SmSectorRefs sectors);
// One record per stock of the sector, by net amount, largest first.
std::vector<SmHeatAgg> smHeatStocksOf(const SectorBrokerAggregation& sector);
// One broker's record inside the sector.
SmHeatAgg smHeatBrokerIn(const SectorBrokerAggregation& sector, const std::string& brokerId);
// The entries a broker net-bought (`buyers`) or net-sold, grouped by broker, by net amount
// largest first for buyers and most negative first for sellers.
std::vector<SmHeatAgg> smHeatTopBrokers(const SectorBrokerAggregation& sector, bool buyers);
// "+Rs 1.25 Cr", "-Rs 45.10 L", "Rs 0".
std::string smSignedRupees(double amount);
// The signed text without its first "Rs " ("+1.25 Cr").
std::string smNetText(double amount);
// Net flow over turnover, in percent; 0 without turnover.
double smHeatNetShare(const SectorBrokerAggregation& sector);

// What a treemap tile of w by h shows.
enum class SmTileText { none, name, nameAndNet, large };
SmTileText smTileText(double w, double h);

// A tile's fill for a normalised net share x in -1..1: the base (surfaceAlt 30 % toward neutral
// on the dark palette, 35 % on the light) moved (0.28 + 0.72 t) toward gain or loss.
Color smTileColor(bool dark, Color surfaceAlt, Color neutral, Color gain, Color loss, double x);

// One tile of the sector map: the sector's place in the order given, its rectangle (already
// shrunk by 1.5 px on each side), its share of turnover and its normalised net share.
struct SmHeatTile {
  std::size_t index = 0;
  HeatRect rect;
  double sharePct = 0;
  double norm = 0;
};
std::vector<SmHeatTile> smHeatTiles(const SmSectorRefs& byTurnover, double width, double height);

// The overview's totals.
struct SmHeatTotals {
  double bought = 0;
  double sold = 0;
  double net = 0;
  double turnover = 0;
};
SmHeatTotals smHeatTotals(const SmSectorRefs& sectors);

// A net-flow bar of a row W wide: its left edge and length (at least 2 px; a net of zero or
// more starts at the centre and runs right, a negative one ends at the centre).
std::pair<double, double> smNetBar(double net, double maxAbs, double width);

}  // namespace veltaro
