#pragma once

// Parts shared by the IPO pages.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace veltaro {

// "Get notified for new <kind>" with a switch that shows on: the alerts for new issues are chosen
// in the notification settings, where a tap leads.
Gtk::Widget* ipoNotifyRow(const std::string& kindLabel);
// "Error loading data" with "Retry".
Gtk::Widget* ipoLoadErrorView(std::function<void()> onRetry);

}  // namespace veltaro
