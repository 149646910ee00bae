/*
 * Turns a width into the desktop decision and a size class, and compares scopes by these rather
 * than by raw width.
 */
#include "app/desk_kit/desktop_layout/desktop_layout.h"

#include <cmath>

#include "app/core/layout/screen_layout.h"

namespace veltaro {

bool DesktopLayout::isActiveFor(double width) {
  return kDesktopBuild && !std::isnan(width) && isDesktopWidth(width);
}

DeskSize deskSizeOf(double width) {
  if (width >= 1680) return DeskSize::large;
  if (width >= 1280) return DeskSize::expanded;
  return DeskSize::medium;
}

bool DeskScope::changesFrom(const DeskScope& before) const {
  // Going from 1300 to 1600 stays `expanded`, so it is no change.
  return active != before.active || size() != before.size();
}

}  // namespace veltaro
