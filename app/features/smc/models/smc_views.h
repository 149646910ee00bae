#pragma once

// What the smart-money screens show of a row, worked out without a display: the bucket's tone
// and label, the nearest feature of a row, the result tile's three figures, the detail sheet's
// levels and event figures, the legend, and the desktop page's columns, counts, inspector
// levels, events and facts. Colours are named by tone; the screens map tones to the theme.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/smc/models/smc_models.h"
#include "app/features/smc/models/smc_overlay.h"

namespace veltaro {

enum class SmcTone { gain, loss, brand, neutral, muted };

// "BOS", "bullish", "demand", "buy": gain; "CHoCH", "bearish", "supply", "sell": loss; else brand.
SmcTone smcBucketTone(const std::string& bucket);
bool smcBearishSide(const std::string& bucket);
bool smcBullishBucket(const std::string& bucket);
// A row's tone by the side it points to (`SmcRow::pointsUp`/`pointsDown`): a structure row's
// bias wins over its bucket; brand when it points neither way.
SmcTone smcRowTone(const SmcRow& row);
// The table's signal text: the bucket's label, with the row's bias after it ("BOS · Bearish").
std::string smcRowSignal(const SmcRow& row);
// The label of the concept's bucket whose value is the row's; the bucket itself when none is.
std::string smcBucketLabel(const SmcRow& row);
// The concept's bucket entry of the row, or null.
const SmcBucket* smcBucketOf(const SmcRow& row);
// Tone of a change: gain above 0, loss below, neutral at 0.
SmcTone smcChangeTone(double value);

// The row's nearest feature: structure its own object; liquidity the nearer pool (the buy pool on
// a tie, and without distances the buy pool unless it is empty); blocks, gaps and zones the
// nearest object of the row's side, else the first of its list; false breakouts and sweeps the
// latest event. An empty object when there is none.
nlohmann::json smcFocus(const SmcRow& row);

struct SmcStat {
  std::string label;
  std::string value;
  std::optional<SmcTone> tone;  // none: primary text
  bool operator==(const SmcStat&) const = default;
};
// The result tile's three figures.
std::vector<SmcStat> smcTileStats(const SmcRow& row);

// One line of the detail sheet's levels.
struct SmcLevelItem {
  double low = 0;
  double high = 0;
  double distancePct = 0;
  bool isAbove = false;
  std::optional<std::string> note;
  bool isUsed = false;
  static SmcLevelItem fromZone(const nlohmann::json& entry);
  static SmcLevelItem fromPool(const nlohmann::json& entry);
  // "120.50 – 121.00", or one price when both ends are equal.
  std::string priceText() const;
  bool operator==(const SmcLevelItem&) const = default;
};
// The levels of a liquidity, block, gap or zone row, nearest first by |distance|, at most six.
std::vector<SmcLevelItem> smcDetailLevels(const SmcRow& row);
// "STRUCTURE", "LIQUIDITY POOLS", "ORDER BLOCKS", ...
std::string smcSectionTitle(SmcConcept kind);
// The object entries of the row's feature list.
std::vector<nlohmann::json> smcListEntries(const SmcRow& row);
// A trap or sweep panel's four figures: LEVEL, PIERCE, WICK or RECLAIM, AGO.
std::vector<SmcStat> smcEventStats(const nlohmann::json& entry, bool sweep);
// The structure body's first panel (TREND, BROKEN LEVEL, BARS SINCE) and second (LAST SWING
// HIGH, LAST SWING LOW).
std::vector<SmcStat> smcStructureStats(const SmcRow& row);
std::vector<SmcStat> smcSwingStats(const SmcRow& row);

struct SmcLegendEntry {
  std::string label;
  SmcTone tone;
  bool dashed = false;
};
std::vector<SmcLegendEntry> smcLegend(SmcConcept kind);

// The start and end (fractions of the entrance) of the staggered item `index`.
std::pair<double, double> smcStaggerInterval(int index);

// ---- Desktop ----

// The number of results of a concept: the rows without counts, else the sum of the concept's
// bucket counts; none without a response.
std::optional<std::int64_t> smcTotal(SmcConcept kind, const std::optional<SmcResponse>& r);
// "12 stocks near an order block".
std::string smcDeskCountLabel(SmcConcept kind, std::size_t count);

enum class SmcColKey {
  stock,
  ltp,
  change,
  signal,
  brokenLevel,
  distance,
  days,
  spacer,
  trend,
  nearestPool,
  touches,
  band,
  impulse,
  filled,
  pattern,
  level,
  wick,
  pierce,
  sector
};
struct SmcColSpec {
  SmcColKey key;
  std::string label;
  std::optional<double> width;  // none: flexible
  int priority = 0;
  bool numeric = false;
  std::string tooltip;
};
// Every column of the concept's table, in order, before fitting.
std::vector<SmcColSpec> smcDeskColumnSpecs(SmcConcept kind);
// The columns that fit `width` (flexible columns need 160).
std::vector<SmcColSpec> smcDeskColumnsFor(SmcConcept kind, double width);

// "845.50 to 1,020"; "-" when both ends are missing.
std::string smcDeskBand(const nlohmann::json& map);
// "46%", "-" for none.
std::string smcPct0(std::optional<double> value);
// "12", "-" for none.
std::string smcIntText(std::optional<double> value);
// The desktop overlay's tag: the bucket at its start becomes its desktop label, any other text
// is sentence-cased.
std::optional<std::string> smcDeskLabel(const SmcRow& row, const std::optional<std::string>& label);
// The callout's tooltip: the bucket's hint with " · " read as ": ", none without an entry.
std::optional<std::string> smcCalloutTooltip(const SmcRow& row);

struct SmcDeskLevel {
  std::string main;
  std::string caption;
  bool above = false;
  bool used = false;
  std::string distance;
  bool operator==(const SmcDeskLevel&) const = default;
};
// The inspector's levels of the list under `key`, nearest first (missing distances last), at
// most six.
std::vector<SmcDeskLevel> smcDeskLevels(const SmcRow& row, const std::string& key, bool pool);

struct SmcDeskFact {
  std::string label;
  std::string value;
  std::optional<SmcTone> tone;
  bool operator==(const SmcDeskFact&) const = default;
};
// One table per event (at most four), in list order.
std::vector<std::vector<SmcDeskFact>> smcDeskEvents(const SmcRow& row, bool sweep);
std::vector<SmcDeskFact> smcDeskStructureFacts(const SmcRow& row);

}  // namespace veltaro
