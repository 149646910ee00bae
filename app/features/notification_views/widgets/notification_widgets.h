// The notification pieces every inbox layout shares: linked text, following a link, the
// detail sheet, the tap on a notification, and the bulk mute slot.
#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/models/app_notification.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/consumer.h"
#include "app/features/notification_views/utils/notification_links.h"

namespace veltaro {

// Follows a link: a stock link opens the stock's page, a tool link opens the tool the way the
// catalogue does. `beforeNavigate` runs first (the detail sheet closes itself there).
void openNotificationLink(const NotificationLink& link,
                          const std::function<void()>& beforeNavigate = {});

struct LinkedNotificationTextOptions {
  int maxLines = 0;  // 0: no limit
  std::function<void()> beforeNavigate;
  std::string name;
  // False: the links are only drawn (a preview of a notification); a click follows none.
  bool followLinks = true;
};
// The text with its stock and tool links in the brand colour (weight 600); a click on a link
// follows it. It relinks when the stock list loads (it watches the listed symbols).
Gtk::Widget* linkedNotificationText(ui::BuildContext& ctx, const std::string& text,
                                    const AppTextStyle& style, const nlohmann::json& data,
                                    LinkedNotificationTextOptions options = {});

// A notification shown in full in a bottom sheet (at most 80 % of the window high): the title
// and body with their links and, when it points at a single stock or tool, one main action.
struct NotificationDetailSheet {
  static void show(ui::BuildContext& ctx, const std::string& title, const std::string& body,
                   const nlohmann::json& data);
};

// A tap on a notification: opens what its type names (Part of the type table), or its detail
// sheet. A news item opens over the news list; a digest plays in the top-news recap.
void openNotification(ui::BuildContext& ctx, const AppNotification& notification);

// The slot for a mute control in the bulk pages' bars: it shows nothing and takes no space,
// and follows the notification settings and the user.
// Lets desktop banners of news and news-digest notifications open the story or the top-news
// recap, as a tap in the inbox does.
void installNotificationStories();

Gtk::Widget* bulkMuteToggleButton(ui::BuildContext& ctx);

}  // namespace veltaro
