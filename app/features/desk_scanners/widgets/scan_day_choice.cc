#include "app/features/desk_scanners/widgets/scan_day_choice.h"

#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

std::optional<CalendarDay> calendarDayOfScan(std::optional<std::chrono::sys_days> day) {
  if (!day) return std::nullopt;
  return CalendarDay::fromSerial(day->time_since_epoch().count());
}

std::chrono::sys_days scanDayOf(const CalendarDay& day) {
  return std::chrono::sys_days{std::chrono::days{day.serial()}};
}

namespace {

// Hands a picked day on; a closed picker changes nothing.
std::function<void(std::optional<CalendarDay>)> picked(
    std::function<void(std::optional<std::chrono::sys_days>)> onDay) {
  return [onDay = std::move(onDay)](std::optional<CalendarDay> d) {
    if (d && onDay) onDay(scanDayOf(*d));
  };
}

}  // namespace

Gtk::Widget* ScanDayChoice::phoneChip() const {
  return ScannerDateSelector{.date = calendarDayOfScan(shown),
                             .isLatest = latest,
                             .onPick =
                                 [region = region, from = from, onDay = onDay] {
                                   ScannerDateSelector::pickDate(region, calendarDayOfScan(from),
                                                                 picked(onDay));
                                 },
                             .onClear =
                                 [onDay = onDay] {
                                   if (onDay) onDay(std::nullopt);
                                 },
                             .enabled = enabled}
      .build();
}

Gtk::Widget* ScanDayChoice::deskPicker() const {
  return DeskTradingDayPicker{
      .date = calendarDayOfScan(shown),
      .latest = latest,
      .enabled = enabled,
      .onPick = [region = region, from = from,
                 onDay =
                     onDay] { deskPickTradingDay(region, calendarDayOfScan(from), picked(onDay)); },
      .onClear =
          [onDay = onDay] {
            if (onDay) onDay(std::nullopt);
          }}
      .build();
}

}  // namespace veltaro
