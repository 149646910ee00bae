#include "app/core/ui/consumer.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"

namespace veltaro {

bool DesktopLayout::isActive(const ui::BuildContext& context) {
  return kDesktopBuild && context.isDesktop();
}

}  // namespace veltaro
