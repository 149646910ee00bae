// A "news" notification turned into the item it names and the way to open it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/features/news/models/news_model.h"

namespace veltaro {

enum class NewsDeepLinkRoute { detail, webview };

// webview only for exactly "webview".
NewsDeepLinkRoute newsDeepLinkRouteFromRaw(const std::string& raw);

struct NewsDeepLinkTarget {
  NewsModel news;
  bool openInReader = false;

  // The item of a notification: its title ("News" when empty) and body, the data's id, time
  // (now in UTC when absent), outlet, address and symbol. Read in the browser only when the
  // route asks for it and the address is a web address.
  static NewsDeepLinkTarget resolve(const std::string& body, const std::string& id,
                                    const std::optional<DateTime>& publishedAt,
                                    NewsDeepLinkRoute route,
                                    const std::optional<std::string>& source,
                                    const std::optional<std::string>& symbol,
                                    const std::string& title,
                                    const std::optional<std::string>& url);
  // The same from a notification's data keys ("news_id", "published_at", "route", "source",
  // "url", "symbol"); values of other kinds are read as their text form.
  static NewsDeepLinkTarget fromPushData(const nlohmann::json& data, const std::string& body,
                                         const std::string& title);
};

}  // namespace veltaro
