/*
 * Builds a news item out of a notification and decides whether it opens in the reader.
 * fromPushData pulls loosely typed values out of the payload and hands them to resolve, which
 * fills in defaults and makes the choice. A payload with missing or odd values still yields an
 * item.
 */
#include "app/features/news/news_deep_link.h"

#include <stdexcept>

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// Absent and null both count as no value, as does a payload that is not an object. Other kinds
// become their JSON text, so the number 42 as an id reads as "42".
std::optional<std::string> textAt(const nlohmann::json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

NewsDeepLinkRoute newsDeepLinkRouteFromRaw(const std::string& raw) {
  return raw == "webview" ? NewsDeepLinkRoute::webview : NewsDeepLinkRoute::detail;
}

NewsDeepLinkTarget NewsDeepLinkTarget::resolve(const std::string& body, const std::string& id,
                                               const std::optional<DateTime>& publishedAt,
                                               NewsDeepLinkRoute route,
                                               const std::optional<std::string>& source,
                                               const std::optional<std::string>& symbol,
                                               const std::string& title,
                                               const std::optional<std::string>& url) {
  NewsDeepLinkTarget target;
  NewsModel& n = target.news;
  n.id = id;
  n.title = title.empty() ? "News" : title;
  n.description = body;
  if (publishedAt) {
    n.publishedAt = *publishedAt;
  } else {
    n.publishedAt = DateTime::now();
    // Only the flag is changed here; the instant stays the one now() gave.
    n.publishedAt.isUtc = true;
  }
  n.symbol = symbol;
  n.url = url;
  n.source = source;
  // Only a web address goes to the browser; anything else is read in the sheet.
  target.openInReader = route == NewsDeepLinkRoute::webview && n.hasLink() && isWebLink(*n.url);
  return target;
}

NewsDeepLinkTarget NewsDeepLinkTarget::fromPushData(const nlohmann::json& data,
                                                    const std::string& body,
                                                    const std::string& title) {
  std::optional<DateTime> published;
  if (auto text = textAt(data, "published_at")) {
    // An unreadable time is treated like a missing one, so resolve falls back to the present
    // moment and the notification still opens.
    try {
      published = parseBackendDateTimeText(trimmed(*text));
    } catch (const std::invalid_argument&) {
      published.reset();
    }
  }
  return resolve(body, textAt(data, "news_id").value_or(""), published,
                 newsDeepLinkRouteFromRaw(textAt(data, "route").value_or("")),
                 textAt(data, "source"), textAt(data, "symbol"), title, textAt(data, "url"));
}

}  // namespace veltaro
