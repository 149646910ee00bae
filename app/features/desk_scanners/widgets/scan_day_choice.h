#pragma once

// The trading-day control of a scanner page that opens the calendar itself, on the phone (the
// date chip) and on the desktop (the pane's picker): it shows the scan's day ("Latest" without a
// chosen one), opens the picker on a day of the page's choosing, and tells the page the day
// picked, or none when the choice is cleared; a closed picker changes nothing.

#include <chrono>
#include <functional>
#include <optional>

#include "app/core/widgets_logic/calendar_day.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// A scan's trading day on the calendar, and back.
std::optional<CalendarDay> calendarDayOfScan(std::optional<std::chrono::sys_days> day);
std::chrono::sys_days scanDayOf(const CalendarDay& day);

struct ScanDayChoice {
  // What opens the picker (its window is the picker's).
  Gtk::Widget* region = nullptr;
  std::optional<std::chrono::sys_days> shown;
  // The day the picker opens on.
  std::optional<std::chrono::sys_days> from;
  // No day is chosen: the latest session shows.
  bool latest = true;
  bool enabled = true;
  std::function<void(std::optional<std::chrono::sys_days>)> onDay;

  Gtk::Widget* phoneChip() const;
  Gtk::Widget* deskPicker() const;
};

}  // namespace veltaro
