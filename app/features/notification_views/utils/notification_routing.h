#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/models/app_notification.h"

namespace veltaro {

class ProviderContainer;

// What a tap on a notification opens, decided by its type (exact, case-sensitive) and data.
struct NotificationTapAction {
  enum class Kind {
    nothing,      // e.g. a stock notification without a symbol
    push,         // `location` is pushed onto the router
    portfolio,    // the portfolio in the user's chosen style, read at tap time
    news,         // the news story of the notification's data
    newsRecap,    // the top-news recap player
    detailSheet,  // the notification's own detail sheet
  };
  Kind kind = Kind::nothing;
  std::string location;
  bool operator==(const NotificationTapAction&) const = default;
};

NotificationTapAction notificationTapAction(const AppNotification& notification);

// The label of the main button a notification gets on the desktop, or none when its type has
// no target of its own there.
std::optional<std::string> deskNotificationActionLabel(const AppNotification& notification);

// Opens the news story (`news`) or the top-news recap (`news_digest`) of a notification. The news
// pages register it at start-up; until then those banners leave the notification to the inbox.
using NotificationStoryOpener = std::function<void(const AppNotification&)>;
void setNotificationStoryOpener(NotificationStoryOpener opener);

// When the notification's type has a direct target on the desktop, opens it the way a tap in
// the inbox does and gives true; otherwise false (the caller then shows it in the inbox).
bool deskOpenNotificationTarget(const AppNotification& notification);

}  // namespace veltaro
