#pragma once

// What every swing screen derives from the records: the move merging, a row's zone, line,
// headline, key level, distance, recency and lean, the analysis's floor and ceiling, the colour
// roles, the number formats, and the list's filters, counts and orders. Pure functions.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/swing/models/swing_models.h"

namespace veltaro {

// Which theme colour a swing value is drawn in; the brand green is the same in both themes.
enum class SwingTone { gain, loss, secondary, brand };

// Merges the moves that broke on the same day in the same direction into the most important
// one, counting the other levels it broke; nearest break first.
std::vector<SwingEvent> collapseSwingMoves(const std::vector<SwingEvent>& events);

bool swingBreakTypeMatches(SwingBreakType type, const SwingEvent& event);
bool swingSideMatches(SwingSide side, const SwingEvent& event);

// Event predicates.
int swingEventPriority(const SwingEvent& event);
bool swingEventIsLineBreak(const SwingEvent& event);
bool swingEventIsRangeBreak(const SwingEvent& event);
bool swingEventIsStrong(const SwingEvent& event);
bool swingEventHasWeight(const SwingEvent& event);
std::string swingEventWhenLabel(const SwingEvent& event);
SwingTone swingEventTone(const SwingEvent& event);

// Signed distance of a price from a zone in percent (0 inside it or without a price).
double swingZoneDistancePct(const SwingZone& zone, double price);

// Row values; every screen passes its list's side and break type.
const SwingPoint* swingLastSwing(const SwingRow& row);
const SwingZone* swingRowZone(const SwingRow& row);
const SwingTrendline* swingRowLine(const SwingRow& row);
std::vector<SwingEvent> swingMovesFor(const SwingRow& row, SwingSide side = SwingSide::both,
                                      SwingBreakType type = SwingBreakType::all);
std::optional<SwingEvent> swingHeadline(const SwingRow& row, SwingSide side = SwingSide::both,
                                        SwingBreakType type = SwingBreakType::all);
std::optional<double> swingKeyLevel(const SwingRow& row, SwingSide side = SwingSide::both,
                                    SwingBreakType type = SwingBreakType::all);
std::optional<double> swingDistanceFromLevelPct(const SwingRow& row,
                                                SwingSide side = SwingSide::both,
                                                SwingBreakType type = SwingBreakType::all);
std::optional<Day> swingRecencyDate(const SwingRow& row, SwingSide side = SwingSide::both,
                                    SwingBreakType type = SwingBreakType::all);
std::optional<bool> swingRowBullish(const SwingRow& row, SwingSide side = SwingSide::both,
                                    SwingBreakType type = SwingBreakType::all);
SwingTone swingRowTone(const SwingRow& row, SwingSide side = SwingSide::both,
                       SwingBreakType type = SwingBreakType::all);

// Analysis values of the detail screen.
std::optional<double> swingFloor(const SwingAnalysis& a);
std::optional<double> swingCeiling(const SwingAnalysis& a);
std::optional<double> swingRoomBelowPct(const SwingAnalysis& a);
std::optional<double> swingRoomAbovePct(const SwingAnalysis& a);
std::vector<SwingZone> swingZonesBelow(const SwingAnalysis& a);
std::vector<SwingZone> swingZonesAbove(const SwingAnalysis& a);
std::vector<SwingZone> swingZonesHere(const SwingAnalysis& a);
std::vector<SwingTrendline> swingLiveTrendlines(const SwingAnalysis& a);
std::vector<SwingEvent> swingAllEvents(const SwingAnalysis& a);

// Colour roles.
SwingTone swingTrendTone(SwingTrend trend);
SwingTone swingZoneTone(const SwingZone& zone);
SwingTone swingTrendlineTone(const SwingTrendline& line);
SwingTone swingSetupTone(SwingSetup setup);

// Formats: "--" for a missing value; prices in groups of three with two decimals.
std::string swingPct(std::optional<double> x);
std::string swingSignedPct(double x);
std::string swingPrice(std::optional<double> x);
std::string swingShortDate(std::optional<Day> d);
std::string swingWhenLabel(std::optional<std::int64_t> bars);

// List lookups.
const std::vector<SwingRow>& swingRowsFor(const SwingScanResult& result, SwingSetup setup);
std::int64_t swingCountFor(const SwingScanResult& result, SwingSetup setup);
const SwingRow* swingRowFor(const SwingScanResult& result, SwingSetup setup,
                            const std::string& symbol);
std::int64_t swingTrendTotal(const SwingScanResult& result);

bool swingRowMatches(const SwingRow& row, SwingSide side = SwingSide::both,
                     SwingBreakType type = SwingBreakType::all);
std::map<SwingSide, int> swingSideCounts(const SwingScanResult& result, SwingSetup setup);
std::map<SwingBreakType, int> swingBreakTypeCounts(const SwingScanResult& result, SwingSetup setup);
std::vector<SwingSort> swingSectionSorts(SwingSection section);

// The order of `rows` (positions into it) for a sort; each row's keys are worked out once and
// no row is copied.
std::vector<std::size_t> swingRowOrder(const std::vector<const SwingRow*>& rows, SwingSort sort,
                                       SwingSide side, SwingBreakType type);
// Sorts in place by swingRowOrder.
void sortSwingRows(std::vector<SwingRow>& rows, SwingSort sort, SwingSide side,
                   SwingBreakType type);

}  // namespace veltaro
