#pragma once

// What the scanner kit decides without a display: the plain sentences of the backend's copy,
// the trading-day labels, the start day of the trading-day picker and the live freshness line.

#include <ctime>
#include <optional>
#include <string>

#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {

// The backend's scanner copy as plain sentences: dashes between blanks become full stops,
// double blanks one, the ends trimmed, and a sentence's first a-z letter capitalised.
std::string plainCopy(const std::string& text);

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st ...
std::string ordinalDay(int day);

// The trading-day chip's label: "Latest" without a day, else "5th Mar".
std::string scannerDateSelectorLabel(const std::optional<CalendarDay>& day);
// The small date pill's label: "Latest" without a day, else "Mar 5".
std::string scannerDatePillLabel(const std::optional<CalendarDay>& day);
// Whether the trading-day chip offers to clear its day (a day is chosen and it is not the
// latest).
bool scannerDateSelectorClears(const std::optional<CalendarDay>& day, bool isLatest);

// The days the trading-day picker offers: from the same day two years before `today` up to
// `today`, Saturdays excluded.
struct TradingDayRange {
  CalendarDay first;
  CalendarDay last;
  bool selectable(const CalendarDay& day) const;
  static TradingDayRange endingOn(const CalendarDay& today);
};
// The day the picker opens on: `current` (today without one, a later day brought back to
// today) moved into the range and then, when it cannot be chosen, to the nearest day that can
// (the earlier one on a tie).
CalendarDay tradingDayPickerStart(const std::optional<CalendarDay>& current,
                                  const CalendarDay& today);

// The freshness line of live results: with live results their stamp ("Live · Mar 5, 1:45 PM",
// or "Last session · ..." while the market is not open), none without a stamp; with settled
// results their day ("Mar 5, 2025"), none without one.
std::optional<std::string> liveFreshnessLabel(const std::optional<CalendarDay>& date,
                                              const std::optional<std::time_t>& asOf, bool live,
                                              bool marketOpen);

// "0 stocks", "1 stock", "2 stocks".
std::string liveResultNoun(int count, const std::string& noun);
// The intraday volume pace as a whole percentage (halves away from zero, not clamped).
long long volumePacePercent(double pace);

// A signed percentage with one decimal: "+" above 0, the minus sign U+2212 below 0 (taken before
// the value is cut, so -0.04 gives "−0.0%"), no sign at 0 or for NaN.
std::string signedPct(double value);

}  // namespace veltaro
