#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"

#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/kit/scan_choice.h"

namespace veltaro {

Gtk::Widget* DeskScanSectorChips::build() const {
  std::vector<DeskOption<std::string>> chips{{.value = "", .label = "All"}};
  for (const DeskScanSector& sec : sectors) {
    chips.push_back({.value = sec.value, .label = deskSectorName(sec.name, true)});
  }
  return DeskChipWrap<std::string>{.options = std::move(chips),
                                   .selected = {selected.value_or("")},
                                   .onToggle =
                                       [fn = onPick](const std::string& v) {
                                         if (fn) fn(scanChoice(v));
                                       }}
      .build();
}

Gtk::Widget* DeskScanSectorChips::section() const {
  return DeskPaneSection{.title = "Sector", .child = build()}.build();
}

Gtk::Widget* DeskScanAnyList::build() const {
  std::vector<DeskOption<std::string>> rows{{.value = "", .label = "Any"}};
  rows.insert(rows.end(), options.begin(), options.end());
  return DeskOptionList<std::string>{.options = std::move(rows),
                                     .selected = selected.value_or(""),
                                     .onSelect =
                                         [fn = onPick](const std::string& key) {
                                           if (fn) fn(scanChoice(key));
                                         }}
      .build();
}

std::vector<DeskOption<std::string>> deskScanTimeframes(
    const std::vector<std::string>& timeframes,
    const std::function<std::string(const std::string&)>& label, bool marketOpen) {
  std::vector<DeskOption<std::string>> out{
      {.value = kDeskScanLive,
       .label = "Live",
       .icon = "radio",
       .color = marketOpen ? std::optional<Color>(DeskPalette::of().gain) : std::nullopt}};
  for (const std::string& t : timeframes) {
    out.push_back({.value = t, .label = label(t), .icon = "calendar"});
  }
  return out;
}

}  // namespace veltaro
