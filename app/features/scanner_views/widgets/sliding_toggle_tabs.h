#pragma once

// A page body of tabs under a pinned sliding toggle: optional header content above the toggle,
// the tabs side by side in a pager that a swipe or a tap on the toggle moves, each tab
// scrolling on its own (and keeping its place), optional pull-to-refresh, and a body shown
// instead of the tabs (a loading, empty or error state).

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/ui/animation.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

struct SlidingToggleScrollTabs {
  std::function<void(std::function<void()> done)> onRefresh;  // none: no pull-to-refresh
  std::vector<Gtk::Widget*> headerSlivers;
  std::vector<SlidingToggleOption> options;
  std::vector<Gtk::Widget*> tabs;  // one per option, same order
  std::function<void(int)> onChanged;
  int initialIndex = 0;
  Gtk::Widget* body = nullptr;  // shown instead of the tabs when given
  Gtk::Widget* build() const;
};

// The tab view's state: the tab shown (reported on each change, one at a time on a jump) and
// the pager's fractional place.
class SlidingToggleTabsView : public Gtk::Box {
 public:
  explicit SlidingToggleTabsView(const SlidingToggleScrollTabs& config);

  int index() const { return index_; }
  // How far the header content above the toggle has scrolled away, in px.
  double headerOffset() const { return headerOffset_; }
  double position() const { return position_; }
  // A swipe: the pager follows the finger to `position` (in tabs) ...
  void dragTo(double position);
  // ... and on release settles on the nearest tab.
  void release();
  // The toggle's choice: the pager moves to `index` over 300 ms (ease-out-cubic).
  void animateTo(int index);

 private:
  void setPosition(double position);
  void rebuildToggle();
  void followScroll();
  // A scroll over a list: scrolling on first hides the header content, scrolling back shows it
  // once the list is at its top.
  bool onListScroll(GdkEventScroll* event, Gtk::ScrolledWindow* list);

  std::vector<SlidingToggleOption> options_;
  std::function<void(int)> onChanged_;
  int count_ = 0;
  int index_ = 0;
  double position_ = 0;
  std::optional<int> target_;  // the tab a tap asked for, while the pager moves there
  double dragFrom_ = 0;
  bool swipeable_ = true;
  // The toggle is built anew on each step of the pager; its labels' change of style runs on
  // across those builds.
  std::shared_ptr<SlideMemory> toggleMemory_ = std::make_shared<SlideMemory>();
  Gtk::Box* toggleHolder_ = nullptr;
  Gtk::Widget* divider_ = nullptr;
  Gtk::Widget* pager_ = nullptr;
  Gtk::Widget* headerArea_ = nullptr;
  double headerOffset_ = 0;
  std::vector<Gtk::ScrolledWindow*> scrolls_;
  bool dividerShown_ = false;
  ui::Tween move_;
  ui::Tween dividerFade_;
};

}  // namespace veltaro
