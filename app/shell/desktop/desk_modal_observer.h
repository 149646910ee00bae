#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/ui/observable.h"

namespace veltaro {

// What the shell needs of the open popup: its barrier colour (ARGB; transparent when it has
// none) and whether a barrier tap closes it.
struct DeskModalInfo {
  std::uint32_t barrierColor = 0;
  bool dismissible = true;
  bool operator==(const DeskModalInfo&) const = default;
};

// One route as the observer sees it. Only popup routes (dialogs, menus, sheets) count.
struct DeskObservedRoute {
  std::uint64_t id = 0;
  bool popup = false;
  std::optional<std::uint32_t> barrierColor;
  bool barrierDismissible = true;
};

// Follows the popups open on the root navigator; `modal` is none exactly when none is open.
// A popup that leaves by removal (its page replaced beneath it) is forgotten like a popped one,
// so the shell's shortcuts never stay off.
class DeskModalObserver {
 public:
  void didPush(const DeskObservedRoute& route);
  void didPop(const DeskObservedRoute& route);
  void didRemove(const DeskObservedRoute& route);
  void didReplace(const std::optional<DeskObservedRoute>& newRoute,
                  const std::optional<DeskObservedRoute>& oldRoute);
  // Forgets every popup (the navigator that held them went away).
  void clear();

  const ui::Observable<std::optional<DeskModalInfo>>& modal() const { return modal_; }
  ui::Observable<std::optional<DeskModalInfo>>& modal() { return modal_; }
  const std::vector<DeskObservedRoute>& popups() const { return popups_; }

 private:
  bool forget(const DeskObservedRoute& route);
  void recompute();

  std::vector<DeskObservedRoute> popups_;
  ui::Observable<std::optional<DeskModalInfo>> modal_;
};

// The app's one observer.
DeskModalObserver& deskModalObserver();

}  // namespace veltaro
