/*
 * Keeps a chosen day and a shown month within two bounds. Picking a day also moves the month,
 * while turning the month leaves the chosen day alone. Quick choices pass the same test as a pick,
 * so those offered can be picked as long as the filter's answer holds.
 */
#include "app/core/widgets_logic/date_picker_logic.h"

namespace veltaro {

CalendarDay clampInitialDay(CalendarDay initial, CalendarDay first, CalendarDay last) {
  if (initial < first) initial = first;
  if (initial > last) initial = last;
  return initial;
}

MonthGrid monthGrid(const CalendarDay& month) {
  CalendarDay first = month.firstOfMonth();
  return {first.weekdayFromSunday(), daysInMonth(first.year, first.month)};
}

// The opening day is clamped but not put to the filter. `month_` is built from `selected_`, which
// must stay declared before it.
DatePickerModel::DatePickerModel(CalendarDay initial, CalendarDay first, CalendarDay last,
                                 DayFilter isDayEnabled)
    : first_(first),
      last_(last),
      filter_(std::move(isDayEnabled)),
      selected_(clampInitialDay(initial, first, last)),
      month_(selected_.firstOfMonth()) {}

bool DatePickerModel::isSelectable(const CalendarDay& d) const {
  // The filter is asked about days inside the bounds and no others.
  if (d < first_ || d > last_) return false;
  return !filter_ || filter_(d);
}

std::vector<QuickChoice> DatePickerModel::quickChoices(const CalendarDay& today) const {
  CalendarDay ref = today > last_ ? last_ : today;
  // The month step rolls over: from 31 March it asks for 31 February, which becomes 3 March in a
  // common year.
  const QuickChoice candidates[] = {
      {"Today", ref},
      {"Yesterday", ref.plusDays(-1)},
      {"1 week ago", ref.plusDays(-7)},
      {"1 month ago", CalendarDay::normalised(ref.year, ref.month - 1, ref.day)},
  };
  std::vector<QuickChoice> out;
  for (const auto& c : candidates) {
    if (isSelectable(c.day)) out.push_back(c);
  }
  return out;
}

bool DatePickerModel::pick(const CalendarDay& d) {
  if (!isSelectable(d)) return false;
  selected_ = d;
  month_ = d.firstOfMonth();
  return true;
}

bool DatePickerModel::canShowNext() const {
  return !(CalendarDay::normalised(month_.year, month_.month + 1, 1) > last_);
}

bool DatePickerModel::canShowPrevious() const {
  // Tests the last day of the month before, so one day inside the bounds is enough.
  return !(month_.plusDays(-1) < first_);
}

bool DatePickerModel::shiftMonth(int delta) {
  CalendarDay target = CalendarDay::normalised(month_.year, month_.month + delta, 1);
  // A month that overlaps the bounds in part is allowed: with a last day of 5 May, May can be
  // shown and June cannot.
  if (target.lastOfMonth() < first_ || target > last_) return false;
  month_ = target;
  return true;
}

}  // namespace veltaro
