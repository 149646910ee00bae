#pragma once

// Parts shared by the IPO pages.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace veltaro {

// "Get notified for new <kind>" with a switch that always shows on; the row takes no taps.
Gtk::Widget* ipoNotifyRow(const std::string& kindLabel);
// "Error loading data" with "Retry".
Gtk::Widget* ipoLoadErrorView(std::function<void()> onRetry);

}  // namespace veltaro
