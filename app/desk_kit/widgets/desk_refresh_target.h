#pragma once

// Registers a refresh action while its content is on screen, so that the
// shell's refresh shortcut refreshes whatever the user is looking at. Every
// refresh icon button registers itself this way.

#include <gtkmm/box.h>

#include <functional>

namespace veltaro {

class DeskRefreshTarget : public Gtk::Box {
 public:
  DeskRefreshTarget(std::function<void()> onRefresh, Gtk::Widget* child);
  ~DeskRefreshTarget() override;

  // Runs the refresh actions of the targets visible now (shown, not on a
  // covered page, not in a hidden tab, not under a modal barrier), in the order
  // they were mounted. True when at least one ran.
  static bool refreshVisible();
  // Whether this target counts as visible now.
  bool visibleNow();

 private:
  std::function<void()> onRefresh_;
};

DeskRefreshTarget* deskRefreshTarget(std::function<void()> onRefresh, Gtk::Widget* child);

}  // namespace veltaro
