#pragma once

#include <optional>

namespace veltaro {

namespace ui {
class BuildContext;
class PageHost;
}  // namespace ui

// Whether a screen uses its desktop layout. This is a desktop build: a width of at least 960
// logical pixels is the desktop layout. (Within a page, the page host's and a workspace pane's
// own decision is read through the page's context.)
class DesktopLayout {
 public:
  static constexpr bool kDesktopBuild = true;
  static bool isActiveFor(double width);
  // Whether the desktop layout is active where `context` builds: false on a build that is not a
  // desktop build; otherwise the `active` flag of the `DeskScope` over the context, and without
  // one the page host's decision for its window (`isActiveFor` of the window's width). A page is
  // rebuilt when that decision changes. Defined with the toolkit layer (UI code only).
  static bool isActive(const ui::BuildContext& context);
};

// The size class of a width: `large` from 1680 logical pixels, `expanded` from 1280 up to 1680,
// `medium` below 1280 (and for a width that is not a number).
enum class DeskSize { medium, expanded, large };
DeskSize deskSizeOf(double width);

// What the pages under a page host learn of the room they have: whether the desktop layout
// applies and the width available to them. The desktop shell places one on the window's page
// host (the window's width) and every workspace page pane on its own (the pane page's width).
struct DeskScope {
  bool active = false;
  double width = 0;

  DeskSize size() const { return deskSizeOf(width); }
  // Whether a page that read `before` is to be built again for this scope: the flag or the size
  // class changed. A new width within one class builds nothing.
  bool changesFrom(const DeskScope& before) const;

  // The scope over `context` (its page host's), or none. The region that asks is built again
  // when the scope changes as `changesFrom` says. Defined with the toolkit layer (UI code only).
  static std::optional<DeskScope> maybeOf(ui::BuildContext& context);
  // Places `scope` on `host`, in place of the one it had: the regions that read the old one are
  // built again (on the next frame) when `changesFrom` says so.
  static void place(ui::PageHost& host, DeskScope scope);
};

}  // namespace veltaro
