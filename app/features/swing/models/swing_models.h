/*
 * Declares the value types the swing tool passes around and the readers that fill them from JSON.
 * A scan reply becomes a SwingScanResult that holds, per SwingSetup, rows with their own points,
 * zones, events and trendlines; one stock's reply becomes a SwingAnalysis built from the same
 * parts. The records own their data, so a pointer handed out into one is good only while that
 * record lives unmoved. A row's setup places it in a section, and the section decides which parts
 * give the row its level, date and order.
 */
#pragma once

// The swing tool's records: the market scan, one stock's swing analysis and the scan options,
// read leniently from the backend's replies (a wrong or missing value takes its field's default,
// never an error). Every date is a calendar day.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro {

// The declaration order is also the key order of the maps in SwingScanResult, so moving an entry
// changes the order in which those maps are walked. A new entry has to join kSwingSetups too,
// whose size is written out as 16.
enum class SwingSetup {
  breakoutBullish,
  breakoutBearish,
  falseBreakout,
  atDemand,
  atSupply,
  brokeSupply,
  brokeDemand,
  uptrend,
  downtrend,
  sideways,
  transition,
  bos,
  choch,
  mss,
  ascendingLine,
  descendingLine,
};
enum class SwingSection { breakouts, zones, trend, shifts, lines };
enum class SwingTrend { up, down, transition, sideways, unknown };
enum class SwingZoneStatus { fresh, mitigated, broken, unknown };
enum class SwingSort { newest, nearest, biggestMove, strongest, name };
// level, range and line select events whose kind is "swing", "range" and "trendline"; an event of
// another kind shows only under all.
enum class SwingBreakType { all, level, range, line };
enum class SwingSide { both, up, down };
enum class SwingChartPeriod { threeMonths, sixMonths, oneYear };

inline constexpr std::array<SwingSetup, 16> kSwingSetups = {
    SwingSetup::breakoutBullish, SwingSetup::breakoutBearish,
    SwingSetup::falseBreakout,   SwingSetup::atDemand,
    SwingSetup::atSupply,        SwingSetup::brokeSupply,
    SwingSetup::brokeDemand,     SwingSetup::uptrend,
    SwingSetup::downtrend,       SwingSetup::sideways,
    SwingSetup::transition,      SwingSetup::bos,
    SwingSetup::choch,           SwingSetup::mss,
    SwingSetup::ascendingLine,   SwingSetup::descendingLine};
inline constexpr std::array<SwingSection, 5> kSwingSections = {
    SwingSection::breakouts, SwingSection::zones, SwingSection::trend, SwingSection::shifts,
    SwingSection::lines};

// The wire key of a setup (its own name) and back (exact, case-sensitive).
std::string_view swingSetupKey(SwingSetup setup);
std::optional<SwingSetup> swingSetupFromKey(std::string_view key);
SwingSection swingSetupSection(SwingSetup setup);
bool swingSetupIsBullish(SwingSetup setup);
bool swingSetupIsBearish(SwingSetup setup);
// Breakouts and shifts: the setups whose rows carry break events.
bool swingSetupIsMove(SwingSetup setup);
// The setups of a section, in chip order.
std::vector<SwingSetup> swingSectionSetups(SwingSection section);
std::string_view swingSectionName(SwingSection section);
std::string_view swingSortName(SwingSort sort);
// "all", "level", "range", "line" and "both", "up", "down".
std::string_view swingBreakTypeName(SwingBreakType type);
std::string_view swingSideName(SwingSide side);

SwingTrend parseSwingTrend(const nlohmann::json* value);
SwingZoneStatus parseSwingZoneStatus(const nlohmann::json* value);

// The chart period's label ("3M") and the number of daily bars it shows.
std::string_view swingChartPeriodLabel(SwingChartPeriod period);
int swingChartPeriodBars(SwingChartPeriod period);

// Value readers; a null pointer is a missing key.
std::string swingStr(const nlohmann::json* value);
std::optional<std::int64_t> swingInt(const nlohmann::json* value);
std::optional<double> swingDouble(const nlohmann::json* value);
bool swingBool(const nlohmann::json* value);
nlohmann::json swingMap(const nlohmann::json* value);
std::optional<Day> swingDate(const nlohmann::json* value);

struct SwingRange {
  double top = 0;
  double bottom = 0;
  std::int64_t touchesTop = 0;
  std::int64_t touchesBottom = 0;
  std::optional<double> widthPct;
  std::optional<double> widthAtr;
  std::optional<Day> fromDate;
  std::optional<Day> toDate;

  static SwingRange fromJson(const nlohmann::json& json);
};

struct SwingTrendline {
  bool ascending = false;
  bool valid = false;
  double anchorAPrice = 0;
  double anchorBPrice = 0;
  std::optional<Day> anchorADate;
  std::optional<Day> anchorBDate;
  // The level swingKeyLevel reports for a line row; a line without it has no key level.
  std::optional<double> projected;
  std::int64_t touches = 0;
  std::int64_t confidence = 0;
  std::optional<double> distancePct;
  std::optional<Day> brokenOn;
  bool validated = false;

  static SwingTrendline fromJson(const nlohmann::json& json);
};

struct SwingPoint {
  std::optional<Day> date;
  double price = 0;
  bool isHigh = false;
  std::optional<std::string> label;
  // Preferred over date when a trend row is ranked by recency; date stands in when this is empty.
  std::optional<Day> confirmedOn;

  static SwingPoint fromJson(const nlohmann::json& json);
  // "HH" or "HL" / "LH" or "LL".
  bool isHigher() const;
  bool isLower() const;
  // "Higher top", "Lower dip", "Top", "Dip".
  std::string plainName() const;
};

struct SwingZone {
  bool isDemand = false;
  double top = 0;
  double bottom = 0;
  SwingZoneStatus status = SwingZoneStatus::unknown;
  std::int64_t touches = 0;
  std::optional<Day> formedOn;
  std::optional<double> departurePct;
  std::optional<Day> brokenOn;
  // Ranks the zones of a row in a broke setup, lowest count first; an empty count ranks as 9999.
  std::optional<std::int64_t> barsSinceBroken;

  static SwingZone fromJson(const nlohmann::json& json);
};

// One break of a level. collapseSwingMoves and swingMovesFor return copies that stand for a whole
// merged group, with strength and otherLevels filled from that group.
struct SwingEvent {
  SwingSetup setup = SwingSetup::bos;
  // The direction of the break itself. When a failed break decides a row's direction,
  // swingRowBullish reports the opposite.
  bool bullish = false;
  double level = 0;
  std::optional<Day> levelDate;
  std::optional<Day> brokenOn;
  std::optional<std::int64_t> barsSince;
  std::optional<double> pushPct;
  std::optional<std::string> strength;
  std::optional<double> volumeRatio;
  std::optional<double> displacementAtr;
  std::string kind;
  bool failed = false;
  std::optional<SwingRange> range;
  std::optional<SwingTrendline> trendline;
  // In a merged move, how many distinct levels besides this one broke with it.
  std::int64_t otherLevels = 0;

  static SwingEvent fromBreakoutJson(const nlohmann::json& json,
                                     std::optional<bool> failed = std::nullopt);
  static SwingEvent fromSmcJson(const nlohmann::json& json);
};

// setup is passed in by the caller of fromJson and selects which zone, line, point or event speaks
// for the row.
struct SwingRow {
  SwingSetup setup = SwingSetup::breakoutBullish;
  std::string symbol;
  std::string companyName;
  std::string sector;
  double ltp = 0;
  double changePct = 0;
  SwingTrend trend = SwingTrend::unknown;
  std::int64_t confirmations = 0;
  std::optional<double> atrPct;
  std::optional<SwingRange> range;
  // The back is treated as the latest point: swingLastSwing takes it, and lastOfKind searches from
  // that end.
  std::vector<SwingPoint> recentSwings;
  std::vector<SwingEvent> events;
  std::vector<SwingZone> zones;
  std::vector<SwingTrendline> trendlines;

  static SwingRow fromJson(SwingSetup setup, const nlohmann::json& json);
};

struct SwingScanResult {
  std::map<SwingSetup, std::vector<SwingRow>> lists;
  // Kept apart from lists because swingCountFor prefers this number to the length of the loaded
  // list, and uses the length when a setup has no entry.
  std::map<SwingSetup, std::int64_t> counts;
  std::optional<Day> asOf;

  static SwingScanResult fromJson(const nlohmann::json& json);
};

struct SwingAnalysis {
  std::string symbol;
  double ltp = 0;
  SwingTrend trend = SwingTrend::unknown;
  std::int64_t confirmations = 0;
  std::vector<SwingPoint> swings;
  // swingZonesBelow, swingZonesAbove and swingZonesHere split this list by price; historicalZones
  // takes no part in that.
  std::vector<SwingZone> activeZones;
  std::vector<SwingZone> historicalZones;
  std::vector<SwingEvent> smcEvents;
  std::vector<SwingEvent> breakouts;
  std::vector<SwingEvent> falseBreakouts;
  std::vector<SwingTrendline> trendlines;
  std::optional<std::string> transitionConfirmedBy;
  std::optional<SwingRange> range;

  static SwingAnalysis fromJson(const nlohmann::json& json);
};

struct SwingBound {
  double min = 0;
  double max = 0;
  static SwingBound fromJson(const nlohmann::json& json);
};

struct SwingSector {
  std::string slug;
  std::string displayName;
  static SwingSector fromJson(const nlohmann::json& json);
};

struct SwingDiscovery {
  std::vector<SwingSector> sectors;
  std::map<std::string, SwingBound> bounds;
  std::optional<double> minDeparturePct;

  static SwingDiscovery fromJson(const nlohmann::json& json);
  std::optional<SwingBound> bound(const std::string& name) const;
};

}  // namespace veltaro
