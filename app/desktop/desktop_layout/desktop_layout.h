#pragma once

namespace veltaro {

// Whether a screen uses its desktop layout. This is a desktop build: a width of at least 960
// logical pixels is the desktop layout. (Within a page, the page host's and a workspace pane's
// own decision is read through the page's context.)
class DesktopLayout {
 public:
  static constexpr bool kDesktopBuild = true;
  static bool isActiveFor(double width);
};

}  // namespace veltaro
