#pragma once

#include <gtkmm/widget.h>

namespace veltaro {

// Wraps the app's routed content and follows its first frame, the app's returns to the
// foreground and route changes to a multiplier or high-intent path, for a passive nudge. The
// passive step does nothing in this build (the permission sheet opens only through the alert
// guard), so the content shows unchanged. It stops listening when the content goes.
Gtk::Widget* notificationNudgeHost(Gtk::Widget* child);

}  // namespace veltaro
