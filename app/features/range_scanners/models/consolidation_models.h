#pragma once

// The consolidation scanner's records and words: the query a scan sends, a reply's rows by band
// (near the floor, centred, near the ceiling of the stock's quiet box) with the per-sector
// counts, the band vocabulary, the coil score tiers and the texts and measures the screens show
// without a display.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro::consolidation {

using class_scan::Json;

// The band keys, in the order of every tab, list and loop.
inline const std::vector<std::string> kBands{"lowerBand", "midBand", "upperBand"};

// "Near floor", "Centred", "Near ceiling"; any other key itself.
std::string bandLabel(const std::string& band);
// Loss, info, gain; tertiary text for any other key.
Color bandColor(const std::string& band);
// The band's sentence (the blurb and the meaning card); empty for any other key.
std::string bandSentence(const std::string& band);
// "Floor", "Middle", "Ceiling" (the empty prompt's word); any other key itself.
std::string bandWord(const std::string& band);

enum class CoilTier { tight, good, loose };
// 80 and up tight, 60 to 79 good, below 60 loose.
CoilTier scoreTier(std::int64_t score);
const char* tierLabel(CoilTier tier);

struct ConsolidationRow : class_scan::JsonRow {
  std::string symbol() const { return text("symbol"); }
  std::string companyName() const { return text("companyName"); }
  std::string sector() const { return text("sector"); }
  double ltp() const { return real("ltp"); }
  double changePct() const { return real("changePct"); }
  std::string position() const { return text("position"); }
  double positionPct() const { return real("positionPct"); }
  double widthPct() const { return real("widthPct"); }
  double lowerRange() const { return real("lowerRange"); }
  double upperRange() const { return real("upperRange"); }
  std::int64_t score() const { return whole("score"); }
  std::int64_t indecisionBars() const { return whole("indecisionBars"); }
  double indecisionRatio() const { return real("indecisionRatio"); }
  double distanceToBreakoutPct() const { return real("distanceToBreakoutPct"); }
  double distanceToBreakdownPct() const { return real("distanceToBreakdownPct"); }
  std::string fromDate() const { return text("fromDate"); }
  std::string toDate() const { return text("toDate"); }
};

struct SectorPressure {
  std::string sector;
  std::int64_t total = 0;
  std::int64_t lowerBand = 0;
  std::int64_t upperBand = 0;
  bool operator==(const SectorPressure&) const = default;
};

struct ConsolidationScanResult : class_scan::ClassLists<ConsolidationRow> {
  std::vector<SectorPressure> bySector;

  static ConsolidationScanResult fromJson(const Json& reply);
  std::int64_t total() const { return countFor("total"); }
  // The sectors with coiling stocks, most first (ties in reply order), at most `limit`.
  std::vector<SectorPressure> topSectors(std::size_t limit) const;
  // The latest box end over every band's rows; rows whose date does not parse are ignored.
  std::optional<Day> newestBoxDay() const;
  bool operator==(const ConsolidationScanResult&) const = default;
};

using ConsolidationDiscovery = class_scan::ScanDiscovery;
using ConsolidationSector = class_scan::ScanSector;

struct ConsolidationQuery {
  std::optional<std::string> sector;
  std::int64_t window = 20;
  double maxWidthPct = 5.0;
  std::int64_t minIndecisionBars = 3;
  std::int64_t lookbackDays = 120;
  std::string sort = "score";
  std::string direction = "desc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;

  static ConsolidationQuery fromDiscovery(const ConsolidationDiscovery& discovery);
  class_scan::QueryParameters toQueryParameters() const;
  bool operator==(const ConsolidationQuery&) const = default;
};

// Phone chip texts: "Very tight" for 5, ..., "Within 12%"; "1 month" for 20, ..., "30 days";
// "Best" for score, ..., the key itself.
std::string tightShort(double maxWidthPct);
std::string lengthShort(std::int64_t window);
std::string sortShort(const std::string& sort);
// Desktop words: "2W", "1M", "2M", "3M", else "<n>d".
std::string boxLengthWord(std::int64_t window);
// "1M box within 5%", with "<short sector>, " before it when a sector is set.
std::string filterLine(const ConsolidationQuery& query, const ConsolidationDiscovery* discovery,
                       const std::function<std::string(const std::string&)>& shortSector);
// "12 stocks coiling near floor".
std::string deskCountLabel(std::int64_t n, const std::string& band);
// "5 stocks are coiling right now", "No quiet stocks right now", "Finding quiet stocks…".
std::string overviewHeadline(bool scanning, bool hasResult, std::int64_t total);
// The meaning card's paragraph.
std::string meaningText(const ConsolidationRow& row);

// Where a marker's centre sits on a bar `width` wide: positionPct clamped to 0..100, as a
// fraction of the width, kept 3 px from each end.
double markerX(double positionPct, double width);

enum class DeskColumn {
  stock,
  ltp,
  change,
  coil,
  inBox,
  toCeiling,
  toFloor,
  range,
  box,
  quietDays,
  since
};
// The desktop columns that fit `width`, in order.
std::vector<DeskColumn> deskColumnsFor(double width);

}  // namespace veltaro::consolidation

namespace veltaro::consolidation {

// The band a sideways swipe over the band pages lands on: one to the right for a drag to the
// left of at least 18 % of the page `width` (48 px at the least) that is mostly sideways, one to
// the left for such a drag to the right; none for a shorter or steeper drag or past either end.
std::optional<std::size_t> swipedBand(std::size_t current, double dx, double dy, double width);

}  // namespace veltaro::consolidation
