#pragma once

// The filter pane's choices that several desktop scanners show alike: the sector chips led by
// "All", an option list led by "Any" (the day's crossings) and the timeframe list led by "Live".
// "All" and "Any" stand for no choice: a click on them reports none.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/widgets/desk_controls.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The value of the timeframe list's "Live" row.
inline constexpr const char* kDeskScanLive = "__live__";

// A sector as the scan offers it: the value its query takes and the name it is shown by.
struct DeskScanSector {
  std::string value;
  std::string name;
};

// "All", then each sector by its short desk name; a click reports the sector, or none for "All".
struct DeskScanSectorChips {
  std::vector<DeskScanSector> sectors;
  std::optional<std::string> selected;
  std::function<void(std::optional<std::string>)> onPick;
  Gtk::Widget* build() const;
  // The chips under the pane's "Sector" heading.
  Gtk::Widget* section() const;
};

// An option list led by "Any"; a click reports the option, or none for "Any".
struct DeskScanAnyList {
  std::vector<DeskOption<std::string>> options;
  std::optional<std::string> selected;
  std::function<void(std::optional<std::string>)> onPick;
  Gtk::Widget* build() const;
};

// "Live" (value `kDeskScanLive`, its radio in the gain colour while the market is open), then
// each timeframe by `label` with a calendar.
std::vector<DeskOption<std::string>> deskScanTimeframes(
    const std::vector<std::string>& timeframes,
    const std::function<std::string(const std::string&)>& label, bool marketOpen);

}  // namespace veltaro
