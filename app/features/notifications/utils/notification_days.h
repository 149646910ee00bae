#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/core/models/app_notification.h"

namespace veltaro {

// The inbox's day groups: "Today", "Yesterday" or the Nepal date as "MMM dd, yyyy" (Jan 05,
// 2025), in the order each heading is first met; each group keeps the list's order. `now` is
// the current time (microseconds since the epoch); days are Nepal's (UTC + 5:45).
using NotificationDayGroups = std::vector<std::pair<std::string, std::vector<AppNotification>>>;
NotificationDayGroups groupNotificationsByDay(const std::vector<AppNotification>& items,
                                              std::int64_t nowMicros);

// The Nepal time of day as "hh:mm a" (03:05 PM).
std::string notificationTimeText(const DateTime& time);

}  // namespace veltaro
