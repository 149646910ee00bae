#include "app/core/widgets/overlay_access.h"

#include "app/core/ui/page_host.h"

namespace veltaro {

ui::PageHost* pageHostOf(Gtk::Widget* context) {
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* host = dynamic_cast<ui::PageHost*>(w)) return host;
  }
  return nullptr;
}

ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context) {
  ui::PageHost* host = pageHostOf(context);
  return host != nullptr ? &host->overlay() : nullptr;
}

}  // namespace veltaro
