#include "app/desk_kit/widgets/desk_refresh_target.h"

#include <algorithm>
#include <vector>

#include "app/core/ui/overlay_layer.h"

namespace veltaro {

namespace {

// Every live target, in the order they were made (one process, one main loop).
std::vector<DeskRefreshTarget*>& targets() {
  static std::vector<DeskRefreshTarget*> all;
  return all;
}

}  // namespace

DeskRefreshTarget::DeskRefreshTarget(std::function<void()> onRefresh, Gtk::Widget* child)
    : onRefresh_(std::move(onRefresh)) {
  if (child != nullptr) pack_start(*child, true, true);
  targets().push_back(this);
  show();
}

DeskRefreshTarget::~DeskRefreshTarget() {
  auto& all = targets();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool DeskRefreshTarget::visibleNow() {
  // Mapped means shown all the way up: a page below the top of the stack and a
  // tab that is not selected are not mapped.
  Gtk::Widget* top = get_toplevel();
  if (top == nullptr || !top->get_is_toplevel() || !get_mapped()) return false;
  return !ui::coveredByBarrier(this);
}

bool DeskRefreshTarget::refreshVisible() {
  // Collected first: an action that rebuilds the page adds and removes targets.
  std::vector<std::function<void()>> actions;
  for (DeskRefreshTarget* t : targets()) {
    if (t->onRefresh_ && t->visibleNow()) actions.push_back(t->onRefresh_);
  }
  for (auto& run : actions) run();
  return !actions.empty();
}

DeskRefreshTarget* deskRefreshTarget(std::function<void()> onRefresh, Gtk::Widget* child) {
  return Gtk::make_managed<DeskRefreshTarget>(std::move(onRefresh), child);
}

}  // namespace veltaro
