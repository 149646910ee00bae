#include "app/core/ui/consumer.h"
#include "app/desktop/desktop_layout/desktop_layout.h"

namespace veltaro {

bool DesktopLayout::isActive(const ui::BuildContext& context) {
  return kDesktopBuild && context.isDesktop();
}

}  // namespace veltaro
