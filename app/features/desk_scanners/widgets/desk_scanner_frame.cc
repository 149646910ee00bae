#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {

Gtk::Widget* deskScanStatusPill(const DeskScanFreshness& freshness) {
  const auto label = freshness.label();
  const bool live = freshness.live && freshness.marketOpen.value_or(false);
  if (!label && !live) return nullptr;
  return DeskFreshness{.live = live, .label = label.value_or("")}.build();
}

}  // namespace veltaro
