#pragma once

// What the date picker sheet decides: the opening day, which days can be picked, the quick
// choices, the month grid and the month arrows.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {

using DayFilter = std::function<bool(const CalendarDay&)>;

struct QuickChoice {
  std::string label;
  CalendarDay day;
  bool operator==(const QuickChoice&) const = default;
};

// The day the sheet opens on: `initial` moved into [first, last]; with first after last the
// last day wins.
CalendarDay clampInitialDay(CalendarDay initial, CalendarDay first, CalendarDay last);

// The month grid of the month that holds `month`.
struct MonthGrid {
  int leadingBlanks = 0;  // weekday of the first day, Sunday 0
  int days = 0;
  int cells() const { return leadingBlanks + days; }
};
MonthGrid monthGrid(const CalendarDay& month);

// The picker's state: the chosen day and the month shown.
class DatePickerModel {
 public:
  DatePickerModel(CalendarDay initial, CalendarDay first, CalendarDay last,
                  DayFilter isDayEnabled = {});

  const CalendarDay& selected() const { return selected_; }
  const CalendarDay& month() const { return month_; }
  const CalendarDay& firstDate() const { return first_; }
  const CalendarDay& lastDate() const { return last_; }

  bool isSelectable(const CalendarDay& d) const;
  // Quick choices that can be picked, for a given today: "Today", "Yesterday", "1 week ago",
  // "1 month ago", counted from `lastDate` when today is after it.
  std::vector<QuickChoice> quickChoices(const CalendarDay& today) const;

  // Picks a day; false (nothing changes) when it cannot be picked. The grid turns to its month.
  bool pick(const CalendarDay& d);
  bool canShowNext() const;
  bool canShowPrevious() const;
  // Turns the grid by one month (-1 or +1); false when that month lies outside the bounds.
  bool shiftMonth(int delta);

 private:
  CalendarDay first_, last_;
  DayFilter filter_;
  CalendarDay selected_;
  CalendarDay month_;
};

}  // namespace veltaro
