#pragma once

namespace veltaro {

namespace ui {
class BuildContext;
}

// Whether a screen uses its desktop layout. This is a desktop build: a width of at least 960
// logical pixels is the desktop layout. (Within a page, the page host's and a workspace pane's
// own decision is read through the page's context.)
class DesktopLayout {
 public:
  static constexpr bool kDesktopBuild = true;
  static bool isActiveFor(double width);
  // Whether the desktop layout is active where `context` builds: false on a build that is not a
  // desktop build, otherwise the page host's decision for its window (`isActiveFor` of the
  // window's width). A page is rebuilt when that decision changes. Defined with the toolkit
  // layer (UI code only).
  static bool isActive(const ui::BuildContext& context);
};

}  // namespace veltaro
