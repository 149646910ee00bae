#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "user_lists.h"

namespace httplib {
struct Request;
}

namespace veltaro::backend {

// A refused request: the status and the sentence of the error body.
struct HttpError {
  int status;
  std::string message;
};

// The largest request body any route takes; the app's bodies are a few hundred bytes.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// The deepest nesting of arrays and objects a JSON body may have.
inline constexpr int kMaxBodyDepth = 32;

// Why a request's body is refused before it is read, from its headers alone: a Content-Length
// above kMaxBodyBytes (413), a body without a Content-Length (411) or a compressed one (415).
// None when the body may be read.
std::optional<HttpError> bodyRefusal(std::string_view contentLength,
                                     std::string_view transferEncoding,
                                     std::string_view contentEncoding);

// A request body as JSON; throws HttpError 413 when it is larger than kMaxBodyBytes and 400 when
// it is not JSON or nests deeper than kMaxBodyDepth. Nothing deeper is ever parsed, copied or
// printed.
nlohmann::json parseJsonBody(std::string_view text);

// The symbol of a path, query or body: letters and digits only, upper-cased. A bad one is
// refused (HttpError 400) before anything looks it up, and no file name is ever built from it.
std::string cleanSymbol(std::string text);

// The stock of a "POST /api/watchlists/{id}/items" body; throws HttpError 400.
UserLists::Item parseWatchlistItem(const nlohmann::json& body);

// The name of a "POST /api/watchlists" body: trimmed, 1 to 30 characters; throws HttpError 400.
std::string parseWatchlistName(const nlohmann::json& body);

// A "PATCH /api/watchlists/{id}" body: the new name (as parseWatchlistName) and default flag,
// each when given; throws HttpError 400 for a bad value.
struct WatchlistChange {
  std::optional<std::string> name;
  std::optional<bool> isDefault;
};
WatchlistChange parseWatchlistChange(const nlohmann::json& body);

// A "PUT .../items/{symbol}/alert" body: "alertType" one of priceAbove, priceBelow,
// percentageChange, volumeChange and a finite "alertValue"; throws HttpError 400.
UserLists::Alert parseItemAlert(const nlohmann::json& body);

// The alert of a "POST /api/alerts/target" body, without its timestamps: symbol, stockName,
// alertType, priceLevels (each with price, triggered and triggeredAt), enabled, and id when the
// body names the alert it replaces. Throws HttpError 400.
nlohmann::json parseTargetAlert(const nlohmann::json& body);

// An integer query parameter within [min, max]; `fallback` when absent. Throws HttpError 400.
int64_t intParam(const httplib::Request& req, const char* name, int64_t fallback, int64_t min,
                 int64_t max);

}  // namespace veltaro::backend
