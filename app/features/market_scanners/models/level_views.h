#pragma once

// What the level scanner views show, worked out without a display: a result card's metrics,
// badge and accent, the stock sheet's pivot and support/resistance ladders, the desktop count
// sentence, query summary, empty-card action and table columns, and the pivot and zone reads of
// a row. Colours are named by tone; the views map tones to the theme.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/market_scanners/models/market_scanner_models.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro {

enum class LevelTone { gain, loss, brand, info, amber, secondary };

// "high" brand green, "mid" info, anything else amber.
LevelTone tierTone(const std::string& tier);

struct LevelMetric {
  std::string label;
  std::string value;
};
// The metrics of a result card, in order.
std::vector<LevelMetric> levelMetricsFor(MarketScannerKind kind, const MarketScannerRow& row);

struct LevelBadge {
  std::string label;
  LevelTone tone;
};
std::optional<LevelBadge> levelPrimaryBadge(MarketScannerKind kind, const MarketScannerRow& row);
LevelTone levelRowAccent(MarketScannerKind kind, const MarketScannerRow& row);

// One level of a ladder.
struct LevelEntry {
  std::string name;
  double value = 0;
  LevelTone tone = LevelTone::secondary;
  std::string note;
};

// The sheet's pivot ladder: the keys r5..r1, pp, s1..s5 of the detail's "levels" that read as
// numbers, in that order.
std::vector<LevelEntry> pivotLadderLevels(const nlohmann::json& detail);
// The level closest to the price (the earlier on a tie); none when the price is not above 0.
std::optional<std::size_t> pivotNearestIndex(const std::vector<LevelEntry>& levels, double price);
// The last level strictly above the price and the first strictly below it, in list order.
std::optional<std::size_t> pivotNextResistance(const std::vector<LevelEntry>& levels, double price);
std::optional<std::size_t> pivotNextSupport(const std::vector<LevelEntry>& levels, double price);
// "+5.00%", "-15.0%"; "—" when the price is not above 0.
std::string pctAway(double price, double level);

// The day the trading-day picker opens on: the day asked for, else the day the rows describe
// (the latest session's, when none was asked for).
std::optional<Day> levelPickerDay(const MarketScannerQuery& query,
                                  const std::optional<MarketScannerResponse>& response);

// One row of the sheet's support/resistance ladder.
struct SrLadderRow {
  std::string kind;
  double price = 0;
  int touches = 0;
  std::string origin;
  std::string anchorType;
  double distancePct = 0;  // in percent
  bool support() const { return kind == "support"; }
  // "52-wk high", ... for an anchored level, else "3 touches" / "1 touch".
  std::string caption() const;
};
// The detail's "ladder" in the backend's order (its entries carry fractions), else one row from
// the detail itself (a row's fields, in percent).
std::vector<SrLadderRow> srLadderRows(const nlohmann::json& detail);

// Puts the scan's own levels of `detail` (a symbol detail or a result row) into the stock's
// signals, so that the chart beside a ladder draws the levels the ladder lists: the pivot
// ladder's levels, the Fibonacci levels, trend and nearest label (the signals' swing points
// stay unless the detail sends its own), the support/resistance ladder rows. Other kinds leave
// the signals as they are.
void useScanLevels(MarketScannerKind kind, const nlohmann::json& detail, StockSignals& signals);

// The desktop inspector's nearest levels: the ladder sorted by distance, supports named S1, S2,
// ... and the others R1, R2, ... by their own counts.
std::vector<LevelEntry> srInspectorLevels(const nlohmann::json& detail);

// "52W high", "52W low", "Recent high", "Recent low", else "Key level".
std::string deskAnchorLabel(const std::string& type);

// A pivot row's "levels" as lower-case keys and prices above 0, in the order received.
std::vector<std::pair<std::string, double>> pivotLevelMap(const nlohmann::json* value);
// How far the price is from the nearest level, in percent of the price.
std::optional<double> pivotAway(const MarketScannerRow& row);
struct PivotSignal {
  std::string kind;  // "breakout", "breakdown", "near"
  std::optional<std::string> level;
};
std::optional<PivotSignal> pivotSignal(const MarketScannerRow& row);
// "Above R1", "Below S2", "Between S1 and PP"; none when it cannot be told.
std::optional<std::string> pivotZone(const MarketScannerRow& row);

// The zone a support/resistance row sits near: (support side, zone).
std::pair<bool, std::optional<SrZone>> srNear(const MarketScannerRow& row);

// "12 stocks near support", "4 large and medium companies", ...
std::string levelCountTitle(MarketScannerKind kind, const MarketScannerQuery& query,
                            std::int64_t count);
// "Standard · ±2%", ...; none for capitalization.
std::optional<std::string> levelQueryDetail(MarketScannerKind kind,
                                            const MarketScannerQuery& query);

// The relaxing action of the desktop empty card.
enum class LevelEmptyAction {
  nearBandWide,
  anyLevel,
  anyMove,
  allLevels,
  allStocks,
  allSectors,
  reset
};
LevelEmptyAction levelEmptyAction(MarketScannerKind kind, const MarketScannerQuery& query);
std::string levelEmptyActionLabel(LevelEmptyAction action);

// The desktop table's columns of a kind that fit a width, in display order.
enum class LevelColumn {
  stock,
  sector,
  priceSits,
  ltp,
  change,
  signal,
  nearest,
  levelPrice,
  size,
  marketCap,
  floatCap,
  floatPct,
  shares,
  floatShares,
  trend,
  fibLevel,
  fibLevelPrice,
  moveSize,
  swing,
  zone,
  away,
  touches,
  lastTouch,
  near
};
std::vector<LevelColumn> levelColumnsFor(MarketScannerKind kind,
                                         const std::optional<MarketScannerResponse>& response,
                                         double width);
// The fixed width of a column; none for the flexible stock column.
std::optional<double> levelColumnWidth(LevelColumn column);

// How many of the fine-tune values differ from the discovery's defaults.
int levelFineTuneChanges(MarketScannerKind kind, const MarketScannerQuery& query,
                         const MarketScannerDiscovery& discovery);

// ----- Phone filters and stock sheet

// The pivot level keys in the AT LEVEL rows: keys starting with "r", the single "pp", keys
// starting with "s", each in the discovery's order. Any other key is not offered.
struct PivotLevelGroups {
  std::vector<std::string> resistance;
  std::vector<std::string> pivot;
  std::vector<std::string> support;
};
PivotLevelGroups pivotLevelGroups(const std::vector<std::string>& keys);
// loss for "r…", gain for "s…", secondary otherwise (the PP row).
LevelTone pivotLevelTone(const std::string& key);

// "Standard · 1 week · within 1%".
std::string pivotAdvancedSummary(const MarketScannerQuery& query);
// "2+ tests · strength 3 · within 1%".
std::string srAdvancedSummary(const MarketScannerQuery& query);

// The support/resistance HOW CLOSE pills: "Tight" 1–2, "Normal" 0–4, "Wide" 0–8 percent.
struct SrBandPill {
  std::string label;
  double minPct;
  double maxPct;
};
const std::vector<SrBandPill>& srBandPills();

// A percent chip is chosen when the value lies within 0.0001 of it.
bool percentChipSelected(double chip, double current);

// The stock count of each tier from the discovery's "tierSummary"; a tier without an entry
// counts 0.
std::map<std::string, std::int64_t> capTierCounts(const MarketScannerDiscovery& discovery);

// "Any" for "all", else "≥" and the key without "min" and "%" (min20 reads ≥20%).
std::string fibSwingSizeLabel(const std::string& key);

// The stock sheet's third figure, from the scan row.
struct LevelStat {
  std::string label;
  std::string value;
  LevelTone tone;
};
LevelStat levelHeaderThirdStat(MarketScannerKind kind, const MarketScannerRow& row);
// The day's change in percent from "ltp" (else "price") and "prevClose"; none without a previous
// close other than 0.
std::optional<double> levelChangePct(const nlohmann::json& map);
// "breakout", "breakdown" or "near" from the row's flags, in that order; none without one.
std::optional<std::string> levelRowSignal(const MarketScannerRow& row);

// What the sheet's preview card says about a row (pivot, Fibonacci, support/resistance).
struct LevelPreviewReadout {
  std::string context;
  std::string headline;
  std::string caption;
  LevelTone tone;
  std::string key;  // names the situation; the drawing restarts when it changes
};
LevelPreviewReadout levelPreviewReadout(MarketScannerKind kind, const MarketScannerQuery& query,
                                        const MarketScannerRow& row);

// ----- Capitalization size scale and float

// The tier bounds of the size scale: Rs 500 crore and Rs 2,500 crore.
inline constexpr double kCapSmallBound = 5e9;
inline constexpr double kCapLargeBound = 2.5e10;
// Where an amount sits on the scale, from 0 (Rs 10 crore and below) to 1 (Rs 10,000 crore and
// above), on a logarithmic axis.
double capScalePosition(double amount);
// The freely tradable share of the listed shares, 0 to 1 (0 without listed shares), and the held
// shares.
struct CapFloat {
  double ratio = 0;
  double held = 0;
};
CapFloat capFloat(double listed, double floated);
// "7.5%" below 10 %, "42%" from 10 % on.
std::string capFloatPercent(double ratio);
// The two parts of the float bar, each kept between 1 and 1000 so a sliver always shows.
std::pair<int, int> capFloatWeights(double ratio);

}  // namespace veltaro
