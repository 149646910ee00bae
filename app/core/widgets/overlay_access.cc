#include "app/core/widgets/overlay_access.h"

#include "app/core/ui/page_host.h"

namespace veltaro {

ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context) {
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* host = dynamic_cast<ui::PageHost*>(w)) return &host->overlay();
  }
  return nullptr;
}

}  // namespace veltaro
