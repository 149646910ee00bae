/*
 * Builds three desktop widgets from the scan's rows, state and discovery. The list and the chips
 * show the selection they are handed and pass a click straight to the notifier, whose raw pointer
 * their handlers keep, so it must outlive them.
 */
#include "app/features/breakout_signals/widgets/dow_desk_parts.h"

#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"

namespace veltaro {

DeskColumn<DowRow> dowDeskStockColumn() {
  return DeskScanCols<DowRow>::stock(
      [](const DowRow& r) { return r.companyName().empty() ? r.sector() : r.companyName(); },
      [](const DowRow& r) { return r.symbol(); });
}

Gtk::Widget* dowDeskSignalList(std::vector<DeskOption<std::string>> signals, const DowState& state,
                               DowNotifier* notifier) {
  return DeskOptionList<std::string>{
      .options = std::move(signals),
      .selected = state.activeSignalType,
      .onSelect = [notifier](const std::string& t) { notifier->setActiveSignalType(t); },
      .dense = true}
      .build();
}

Gtk::Widget* dowDeskSectorSection(const DowDiscovery& discovery, const DowQuery& query,
                                  DowNotifier* notifier) {
  std::vector<DeskScanSector> sectors;
  // The slug is what a pick hands to `setSector`; the display name is only for show. An empty
  // optional goes through unchanged.
  for (const DowSector& sec : discovery.sectors) sectors.push_back({sec.slug, sec.displayName});
  return DeskScanSectorChips{
      .sectors = std::move(sectors),
      .selected = query.sector,
      .onPick =
          [notifier](std::optional<std::string> slug) { notifier->setSector(std::move(slug)); }}
      .section();
}

}  // namespace veltaro
