#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/features/notification_views/permission_nudge/notification_nudge.h"

namespace veltaro {

class ProviderContainer;

// The sheet that asks for push permission when an alert needs it: why it matters for the alert
// at hand, then allow (or open the system settings when the system no longer asks), later, or,
// in the generic context after enough refusals, never. It stores nothing; its result goes to
// the guard.
struct NotificationPermissionSheet {
  // Opens over the page of `context`; `done` gets the result (`dismissed` when it closed
  // without one, or at once when there is no page).
  static void show(ProviderContainer& container, Gtk::Widget* context,
                   NotificationNudgeContext nudgeContext, std::function<void(NudgeResult)> done);
};

// The gate every alert action awaits before it saves: true lets the action go on. With
// permission allowed it answers true at once; otherwise it may open the permission sheet (at
// most one at a time, once per 30 seconds per surface) and answers whether permission was
// given.
struct NotificationPermissionGuard {
  static void requireFor(ProviderContainer& container, Gtk::Widget* context,
                         NotificationNudgeContext nudgeContext, const std::string& surface,
                         std::function<void(bool)> done);
  // The time the guard stamps its marks with, in milliseconds since the epoch (tests set a
  // clock of their own; none restores the system clock).
  static void setClockForTesting(std::function<std::int64_t()> nowMs);
};

}  // namespace veltaro
