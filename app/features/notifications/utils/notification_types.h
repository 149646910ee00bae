// The one table of notification types: which filter lets a type through, its icon and colour on
// the phone and on the desktop, and its desktop label. Types compare exactly (case counts); any
// other string gets the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/theme/color.h"

namespace veltaro {

enum class NotificationFilter { all, market, levelAlert, ipo, bulk, premium };
inline constexpr std::array<NotificationFilter, 6> kNotificationFilters = {
    NotificationFilter::all, NotificationFilter::market, NotificationFilter::levelAlert,
    NotificationFilter::ipo, NotificationFilter::bulk,   NotificationFilter::premium};

// "All", "Market", "Level Alert", "IPO", "Bulk", "Premium".
const char* notificationFilterLabel(NotificationFilter filter);
// The filter's own icon (a Lucide name).
const char* notificationFilterIcon(NotificationFilter filter);
// Whether the filter lets a notification of `type` through (`all` lets everything through).
bool notificationFilterAccepts(NotificationFilter filter, const std::string& type);
// The notifications the filter lets through, in their order.
std::vector<AppNotification> applyNotificationFilter(NotificationFilter filter,
                                                     const std::vector<AppNotification>& items);

// The 13 types of the premium group (`premium` itself is not one of them).
bool isPremiumNotificationType(const std::string& type);

// The phone row's look: an icon (a Lucide name standing for the Material one) and its colour;
// `secondaryText` means the palette's secondary text colour, `gain` its gain colour.
struct NotificationLook {
  enum class Tint { fixed, gain, secondaryText };
  std::string icon;
  Tint tint = Tint::fixed;
  std::uint32_t argb = 0;
  bool operator==(const NotificationLook&) const = default;
};
NotificationLook notificationPhoneLook(const std::string& type);
// The look's colour in the current palette.
Color notificationLookColor(const NotificationLook& look);

// The desktop label ("Watchlist alert", "Premium", ... "Notification").
const char* notificationDeskLabel(const std::string& type);
// The desktop icon: shared by the groups the table names.
const char* notificationDeskIcon(const std::string& type);
// The desktop colour: the warning colour for the premium group, else the phone colour mapped
// into the desktop palette.
Color notificationDeskColor(const std::string& type, bool dark);

// The icon of the inbox's header and of every type without one of its own.
inline constexpr const char* kNotificationDefaultIcon = "bell";

}  // namespace veltaro
