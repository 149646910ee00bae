#pragma once

// What the trending components work out before they draw: the crowd pulse of a list, the
// busier-than text, a tile's sort fact, the detail sheet's reading and company tiles, the filters
// sheet's choices and number-field texts, and the geometry of the flame meter and heat scale.
// Nothing here knows the toolkit.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/trending/models/trending_models.h"

namespace veltaro {

enum class TrendingMoodTone { muted, gain, amber, loss };

// A summary of a list of stocks, in the order given (the backend's order).
struct TrendingPulse {
  int up = 0;
  int down = 0;
  int flat = 0;
  double turnover = 0;
  std::optional<std::string> topSector;
  int topSectorCount = 0;

  static TrendingPulse of(const std::vector<TrendingStock>& stocks);
  int total() const { return up + down + flat; }
  std::string mood() const;
  TrendingMoodTone moodTone() const;
  bool operator==(const TrendingPulse&) const = default;
};

// "Busier than N%" for a stock's rank among `total`; none below 2 stocks or a rank below 1.
std::optional<std::string> busierThanLabel(std::int64_t rank, std::int64_t total);

// The tile's fact for the list's order: shares for volume, trades for transactions, else money.
std::string trendingSortFact(const TrendingStock& stock, TrendingSort sort);

// The tile's second line: the company name, else the sector, else "-".
std::string trendingTileSubtitle(const TrendingStock& stock);

// The detail sheet's two sentences about the heat and the latest day's price move.
std::string trendingReading(const TrendingStock& stock, TrendingHeat heat);
// The heat panel's caption: "Activity score", with the busier-than share when there is one.
std::string trendingScoreCaption(const TrendingStock& stock, std::int64_t matched);
// The header's line under the symbol: the company name and short sector that are not empty.
std::string trendingHeaderLine(const TrendingStock& stock);

struct TrendingCompanyTile {
  std::string title;
  std::string value;
  bool loss = false;  // written in the loss colour
  bool operator==(const TrendingCompanyTile&) const = default;
};
// One tile per company number present, in the sheet's order; empty: no section.
std::vector<TrendingCompanyTile> trendingCompanyTiles(const TrendingStock& stock);

// --- The filters sheet

struct TrendingFilterSpec {
  std::string key;
  std::string label;
  std::string unit;
  double scale = 1;
};
// The six company numbers the sheet offers, in its order.
const std::vector<TrendingFilterSpec>& trendingFilterSpecs();

inline constexpr std::int64_t kTrendingLimitChoices[] = {10, 30, 50, 100};
// The "how many" segment nearest to `limit`; the smaller one on a tie.
int trendingNearestLimitIndex(std::int64_t limit);

struct TrendingChip {
  double value = 0;
  std::string label;
  bool selected = false;
  bool operator==(const TrendingChip&) const = default;
};
// The money chips ("Any", "Rs 10L", ...) with `current` added when it is none of them.
std::vector<TrendingChip> trendingMoneyChips(double current);
// The trades chips ("Any", "50+", ...) with `current` added when it is none of them.
std::vector<TrendingChip> trendingTradeChips(double current);

// A range field's first text: "" for none, a whole value without decimals, else at most four
// decimals in the shortest form with at least one.
std::string trendingNumFieldText(std::optional<double> value);
// What a range field's text reads as: a number of 0 or more, with decimals. A text it refuses
// ("-3", "1e99", "12.3.4", "1,000") stays as typed, reads as no number and carries the rule's
// line for under the field.
DeskNumberRead trendingNumFieldRead(const std::string& text);
// The number a field holds; none for an empty text or one the rule refuses.
std::optional<double> trendingNumFieldValue(const std::string& text);

// --- Gauges

// The five flames' own fills (0..1) for an overall fill of 0..1.
double trendingFlameFill(double fill, int flame);
// The flame colours of a heat, first to last (ARGB).
std::vector<std::uint32_t> trendingFlameStops(TrendingHeat heat);
// The linear blend of `stops` at t (0..1).
std::uint32_t trendingFlameSample(const std::vector<std::uint32_t>& stops, double t);
// "On fire. 3.1 of 5 flames".
std::string trendingFlameLabel(double score);

struct TrendingZone {
  TrendingHeat heat;
  double start;
  double end;
};
const std::vector<TrendingZone>& trendingZones();
// The x of a score (0..100) on a scale `width` wide, 7 in from each end.
double trendingScalePos(double value, double width);
// A zone's segment: left and right x.
std::pair<double, double> trendingZoneSegment(const TrendingZone& zone, double width);
// A label `labelWidth` wide centred under its segment, kept inside 0..width where it fits.
double trendingZoneLabelX(const TrendingZone& zone, double width, double labelWidth);

// ARGB blend of a toward b by t.
std::uint32_t trendingBlend(std::uint32_t a, std::uint32_t b, double t);

}  // namespace veltaro
