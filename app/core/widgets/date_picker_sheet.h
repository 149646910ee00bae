#pragma once

// The app's single-day picker and the broker time-span sheet, both modal bottom sheets.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/core/widgets_logic/date_picker_logic.h"

namespace veltaro {

// Opens the date picker over the window that holds `context`; `onDone` gets the chosen day, or
// nothing when the sheet is cancelled or dismissed (also when no window can show it).
// `asDialog`: a centred dialog instead of a bottom sheet (over a desktop dialog).
void showAppDatePicker(Gtk::Widget* context, CalendarDay firstDate, CalendarDay initialDate,
                       CalendarDay lastDate, std::function<void(std::optional<CalendarDay>)> onDone,
                       const std::string& title = "Select date", DayFilter isDayEnabled = {},
                       bool asDialog = false);

// A time of day.
struct TimeOfDay {
  int hour = 0;  // 0..23
  int minute = 0;
  bool operator==(const TimeOfDay&) const = default;
};
// "3:07 PM"
std::string formatTimeOfDay(TimeOfDay t);
// The time picker (hours and minutes), starting at `initial`.
void showAppTimePicker(Gtk::Widget* context, TimeOfDay initial,
                       std::function<void(std::optional<TimeOfDay>)> onDone);

class TimespanSelectionSheet {
 public:
  // Lists `options` (all time spans the backend accepts when none), marks `current` and
  // reports the one tapped, or nothing when closed without a choice.
  static void show(Gtk::Widget* context, AccDistTimeframe current,
                   std::function<void(std::optional<AccDistTimeframe>)> onDone,
                   std::optional<std::vector<AccDistTimeframe>> options = std::nullopt);
};

}  // namespace veltaro
