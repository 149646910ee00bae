// Words of a notification's text that name a listed stock or one of the app's tools, as links.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

// A link in a text: where it is (offsets counted in UTF-16 code units, as the notification's
// text is measured everywhere else), what it shows, and either the tool it opens or the stock
// (upper case) it opens.
struct NotificationLink {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string label;
  const ServiceItem* feature = nullptr;  // a tool link
  std::string symbol;                    // a stock link when `feature` is null
  bool isFeature() const { return feature != nullptr; }
  bool operator==(const NotificationLink&) const = default;
};

struct NotificationLinkParser {
  // The links of `text`, sorted by start, without overlaps (the earliest start wins; at the same
  // start the order of collection: tool tokens, the data's named tool, then symbols). Tool
  // tokens show the tool's title; a symbol links when it is the data's "symbol" (upper-cased) or
  // a listed symbol, written in capitals as a whole word of 2 to 15 letters and digits.
  static std::vector<NotificationLink> parse(const std::string& text, const nlohmann::json& data,
                                             const std::set<std::string>& listedSymbols);
  // The one main action of a notification: the data's named tool (even when the text never
  // names it), else the first tool link of the title and body, else the stock link when all
  // stock links name one stock; else none.
  static std::optional<NotificationLink> primaryLink(const std::string& title,
                                                     const std::string& body,
                                                     const nlohmann::json& data,
                                                     const std::set<std::string>& listedSymbols);
  // The stock whose quote goes with a notification: the data's "symbol" trimmed and upper-cased
  // when it is text that is not blank, else the stock of a stock link chosen as `primary`.
  static std::optional<std::string> quoteSymbol(const nlohmann::json& data,
                                                const std::optional<NotificationLink>& primary);
  // Where in the UTF-8 `text` a link offset (UTF-16 code units) falls, as a byte offset.
  static std::size_t byteOffset(const std::string& text, std::size_t units);
};

}  // namespace veltaro
