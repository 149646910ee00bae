// The pieces of a news card (outlet badge, symbol chip, picture), the card itself, its loading
// shimmer, the detail sheet, and opening an item: in the in-app reader when it has a web
// address, else in the sheet.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/features/news/models/news_model.h"
#include "app/features/news/news_deep_link.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class OverlayLayer;
}

Gtk::Widget* newsSourceBadge(const NewsModel& news, bool compact);
Gtk::Widget* newsSymbolChip(const std::string& symbol);
// The picture covering width x height, the placeholder while it loads or when it cannot.
Gtk::Widget* newsThumbnail(const NewsModel& news, int width, int height, double radius = 12);
// The featured card's picture: as wide as the card, at 16:9, square corners.
Gtk::Widget* newsWideThumbnail(const NewsModel& news);
// Badge, symbol, dot and relative time on one line.
Gtk::Widget* newsMetaRow(const NewsModel& news);

// A compact row, or the featured card with a 16:9 picture over the text. `onOpen` runs on a tap.
Gtk::Widget* newsCard(const NewsModel& news, bool featured, std::function<void()> onOpen);
Gtk::Widget* newsShimmer(bool featured);

// The sheet with everything the item carries and a "Share" button (which copies the text).
void showNewsDetailSheet(ui::OverlayLayer& overlay, const NewsModel& news);
// Opens the article in the in-app reader (web addresses only), or in the browser where this
// computer has no web engine, and says so when that fails.
void openNewsReader(Gtk::Widget* context, const NewsModel& news);
// The card's tap: the reader for an item with a web address, else the sheet.
void openNewsItem(ui::OverlayLayer& overlay, Gtk::Widget* context, const NewsModel& news);

// A news link: the news list, with the item the arguments make opened over it (the reader for
// the reader route and a web address, else the detail sheet).
void openNewsDeepLink(const std::string& body, const std::string& id,
                      const std::optional<DateTime>& publishedAt, NewsDeepLinkRoute route,
                      const std::optional<std::string>& source,
                      const std::optional<std::string>& symbol, const std::string& title,
                      const std::optional<std::string>& url);

// A "news" notification: its data keys read into `openNewsDeepLink`.
void openNewsFromPushData(const nlohmann::json& data, const std::string& body,
                          const std::string& title);

// The text "Share" hands on: the title, and the summary after a blank line when there is one.
std::string newsShareText(const NewsModel& news);

}  // namespace veltaro
