#pragma once

// What the desktop swing list decides without a display: its table's columns and which fit a
// width, the table title, the level and fact column names, the inspector's facts with their
// colours, and the settings' nearest choices.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/swing/models/swing_models.h"

namespace veltaro {

enum class SwingDeskColumn { stock, signal, ltp, change, level, away, fact, when, trend };

// The columns shown at a table width, in their order (stock and signal always stay).
std::vector<SwingDeskColumn> swingDeskColumnsFor(double width);

// "12 stocks near a buying zone", "1 failed move".
std::string swingDeskTitle(SwingSetup setup, std::size_t count);
// The name of a row's key level: "Broke at", "Zone edge", "Last dip", ...
std::string swingLevelLabel(SwingSetup setup);
struct SwingFactColumn {
  std::string title;
  std::size_t fact = 0;
};
SwingFactColumn swingFactColumn(SwingSetup setup);
// The sort's name in the desktop menu and the sort sheet ("Newest first").
std::string swingSortTitle(SwingSort sort);
std::string swingSortDescription(SwingSort sort);
// The sort's short name in the phone results header ("Newest", "Closest").
std::string swingSortShort(SwingSort sort);
std::string swingBreakTypeLabel(SwingBreakType type);
std::string swingSideLabel(SwingSide side);

// Of `choices`, the one nearest to `value`; the earlier of two equally near.
double swingNearestChoice(const std::vector<double>& choices, double value);
// One fact of the desktop inspector and the colour its value takes: the row's own colour, the
// palette's loss or gain colour, or the plain text colour.
enum class SwingFactTone { plain, row, loss, gain };
struct SwingDeskFact {
  std::string label;
  std::string value;
  SwingFactTone tone = SwingFactTone::plain;
  bool operator==(const SwingDeskFact&) const = default;
};
// The inspector's facts of a row, in order, each only when its value exists: the key level,
// "Away", the zone (zones setups), "Line today" (lines setups), "Range", "Next ceiling" and
// "Next floor" (once the analysis has loaded) and "ATR".
std::vector<SwingDeskFact> swingDeskFacts(const SwingRow& row, SwingSide side, SwingBreakType type,
                                          const SwingAnalysis* analysis);

// "1W" for 5 bars or fewer, "2W" below 20, "1M" otherwise.
std::string swingDeskRecencyWord(std::int64_t bars);
// "Smaller", "Normal", "Bigger".
std::string swingTurnLabel(double thresholdPct);
// "1 week", "2 weeks", "1 month".
std::string swingRecencyLabel(std::int64_t bars);
// "Very close", "Close", "Loose".
std::string swingClosenessTag(double pct);

}  // namespace veltaro
