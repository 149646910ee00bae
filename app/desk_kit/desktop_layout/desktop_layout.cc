#include "app/desk_kit/desktop_layout/desktop_layout.h"

#include <cmath>

#include "app/core/layout/screen_layout.h"

namespace veltaro {

bool DesktopLayout::isActiveFor(double width) {
  return kDesktopBuild && !std::isnan(width) && isDesktopWidth(width);
}

}  // namespace veltaro
