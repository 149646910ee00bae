/*
 * Builds the sector pill row by putting an empty option before the sectors, so that "no sector" is
 * selected, labelled and picked like the others.
 */
#include "app/features/scanner_views/widgets/scanner_sector_pills.h"

#include "app/core/ui/toolkit.h"

namespace veltaro {

Gtk::Widget* ScannerSectorPills::build() const {
  std::vector<std::optional<std::string>> options{std::nullopt};
  options.insert(options.end(), sectors.begin(), sectors.end());
  // The callbacks capture copies of `label` and `pick`, so they don't depend on this struct
  // outliving the row.
  return BIAnimatedPillRow<std::optional<std::string>>{
      .options = std::move(options),
      .selected = selected,
      .label = [name = label](const std::optional<std::string>& o) -> std::string {
        if (!o) return "All sectors";
        return name ? name(*o) : *o;
      },
      .onSelected =
          [onPick = pick](const std::optional<std::string>& o) {
            ui::Haptics::selectionClick();
            if (onPick) onPick(o);
          },
      .memory = memory}
      .build();
}

}  // namespace veltaro
