/*
 * Turns the raw parts of a request (body headers, JSON body, query numbers) into checked values,
 * or into an HttpError holding a status and a sentence. bodyRefusal judges the headers and returns
 * its error, while the parsers throw theirs. The json that parseJsonBody returns is what the route
 * parsers take, and they share small helpers for trimming, cutting and defaulting single members.
 * No state is kept between calls.
 */
#include "request_parsing.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/core/platform/http/json_depth.h"

namespace veltaro::backend {

using nlohmann::json;

// An empty argument stands for a missing header. The checks run in order, so a request with both a
// Transfer-Encoding and a malformed Content-Length gets 411, not 400.
std::optional<HttpError> bodyRefusal(std::string_view contentLength,
                                     std::string_view transferEncoding,
                                     std::string_view contentEncoding) {
  if (!transferEncoding.empty()) {
    return HttpError{411, "A request body needs a Content-Length"};
  }
  if (!contentEncoding.empty() && contentEncoding != "identity") {
    return HttpError{415, "Compressed request bodies are not accepted"};
  }
  // With neither header, an HTTP/1.1 request has no body, so there is no size to judge.
  if (contentLength.empty()) return std::nullopt;
  std::size_t length = 0;
  // from_chars stops at the first character that is not a digit, so "12abc" yields 12 with `end`
  // short of the text's end and is refused below. A sign or a leading space fails outright.
  auto [end, ec] =
      std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length);
  // A number too big for size_t leaves `length` at 0, which would pass the limit. Setting it one
  // above the limit gives 413 instead.
  if (ec == std::errc::result_out_of_range)
    length = kMaxBodyBytes + 1;
  else if (ec != std::errc() || end != contentLength.data() + contentLength.size()) {
    return HttpError{400, "Invalid Content-Length"};
  }
  if (length > kMaxBodyBytes) {
    return HttpError{413,
                     "The request body is larger than " + std::to_string(kMaxBodyBytes) + " bytes"};
  }
  return std::nullopt;
}

json parseJsonBody(std::string_view text) {
  // Measures the bytes actually received, whatever the headers announced.
  if (text.size() > kMaxBodyBytes) {
    throw HttpError{413,
                    "The request body is larger than " + std::to_string(kMaxBodyBytes) + " bytes"};
  }
  // Has to come before json::parse: copying or printing a nested value recurses once per level, so
  // unbounded depth could exhaust the stack.
  if (!jsonNestingWithin(text, kMaxBodyDepth)) {
    throw HttpError{400, "The body nests deeper than " + std::to_string(kMaxBodyDepth) + " levels"};
  }
  // The `false` turns parse exceptions off. Bad text comes back as a discarded value, which must
  // be tested before use.
  json body = json::parse(text, nullptr, false);
  if (body.is_discarded()) throw HttpError{400, "The body is not valid JSON"};
  return body;
}

std::string cleanSymbol(std::string text) {
  // The parameter is unsigned char because isspace is undefined for negative values, which a plain
  // char above 127 can have.
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  // base() of the reverse iterator points just past the last character kept, so only trailing
  // spaces go. Text of spaces alone is already empty here.
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  // Length counts after trimming: " nabil " is 5 characters and comes out as "NABIL".
  if (text.empty() || text.size() > 20) throw HttpError{400, "Invalid symbol"};
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) throw HttpError{400, "Invalid symbol"};
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

namespace {

// A string member cut to `limit` bytes; none when it is missing or not a string.
std::optional<std::string> textOf(const json& body, const char* key, std::size_t limit) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get_ref<const std::string&>().substr(0, limit);
}

// A member of the wrong type counts as missing: the string "true" gives `fallback`, not an error.
bool flagOf(const json& body, const char* key, bool fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

UserLists::Item parseWatchlistItem(const json& body) {
  if (!body.is_object()) throw HttpError{400, "symbol is required"};
  // The cut at 100 bytes stays well above the 20 that cleanSymbol allows, so 150 letters are still
  // refused rather than shortened into a valid symbol.
  auto symbol = textOf(body, "symbol", 100);
  if (!symbol) throw HttpError{400, "symbol is required"};
  UserLists::Item item;
  item.symbol = cleanSymbol(*symbol);
  item.stockName = textOf(body, "stockName", 200).value_or("");
  // Stays unset when missing, whereas stockName above becomes an empty string.
  item.sector = textOf(body, "sector", 100);
  item.isFavorite = flagOf(body, "isFavorite", false);
  return item;
}

namespace {

// Shared by creating and renaming a list, so both obey the same limits. The length is in bytes
// after trimming, so a name in a multi-byte script reaches 120 with fewer characters.
std::string checkedName(const json& value) {
  if (!value.is_string()) throw HttpError{400, "name must be text"};
  std::string name = value.get<std::string>();
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
  name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
  if (name.empty()) throw HttpError{400, "name is required"};
  if (name.size() > 120) throw HttpError{400, "name is too long"};
  return name;
}

}  // namespace

std::string parseWatchlistName(const json& body) {
  if (!body.is_object() || !body.contains("name")) throw HttpError{400, "name is required"};
  return checkedName(body["name"]);
}

// An absent member leaves its optional unset, so {} is accepted and asks for no change. A member
// that is present must be valid; null is refused for both.
WatchlistChange parseWatchlistChange(const json& body) {
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  WatchlistChange change;
  if (body.contains("name")) change.name = checkedName(body["name"]);
  if (auto it = body.find("isDefault"); it != body.end()) {
    if (!it->is_boolean()) throw HttpError{400, "isDefault must be true or false"};
    change.isDefault = it->get<bool>();
  }
  return change;
}

UserLists::Alert parseItemAlert(const json& body) {
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  auto type = textOf(body, "alertType", 40);
  // Cutting to 40 bytes cannot turn a wrong type into a right one, as the longest accepted word
  // has 16.
  if (!type || (*type != "priceAbove" && *type != "priceBelow" && *type != "percentageChange" &&
                *type != "volumeChange")) {
    throw HttpError{400,
                    "alertType must be priceAbove, priceBelow, percentageChange or volumeChange"};
  }
  auto value = body.find("alertValue");
  if (value == body.end() || !value->is_number() || !std::isfinite(value->get<double>())) {
    throw HttpError{400, "alertValue must be a number"};
  }
  return {*type, value->get<double>()};
}

json parseTargetAlert(const json& body) {
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  // Reads a member that must be a string and names it in the error. An empty string passes here,
  // so further checks are up to the caller.
  auto required = [&](const char* key) {
    auto value = textOf(body, key, 100);
    if (!value) throw HttpError{400, std::string(key) + " is required"};
    return *value;
  };
  const std::string type = required("alertType");
  if (type != "target" && type != "stoploss") {
    throw HttpError{400, "alertType must be target or stoploss"};
  }
  auto levelsIt = body.find("priceLevels");
  if (levelsIt == body.end() || !levelsIt->is_array() || levelsIt->empty() ||
      levelsIt->size() > 10) {
    throw HttpError{400, "priceLevels must hold 1 to 10 levels"};
  }
  json levels = json::array();
  for (const json& level : *levelsIt) {
    // find runs only on objects; for anything else `price` is a placeholder, and the is_object
    // test below comes first so that it is never read.
    auto price = level.is_object() ? level.find("price") : level.end();
    // Written as !(price > 0) so that a NaN would be refused along with 0 and negatives.
    if (!level.is_object() || price == level.end() || !price->is_number() ||
        !(price->get<double>() > 0)) {
      throw HttpError{400, "Every price level needs a price above 0"};
    }
    const bool triggered = flagOf(level, "triggered", false);
    // A moment, as the app writes it; anything else is not kept.
    auto triggeredAt = triggered ? textOf(level, "triggeredAt", 64) : std::nullopt;
    // Each level is rebuilt from these three keys, so extra members sent by the client are
    // dropped. triggeredAt is always present, as null when the level has not triggered.
    levels.push_back({{"price", *price},
                      {"triggered", triggered},
                      {"triggeredAt", triggeredAt ? json(*triggeredAt) : json(nullptr)}});
  }
  json alert = {{"symbol", cleanSymbol(required("symbol"))},
                {"stockName", textOf(body, "stockName", 200).value_or("")},
                {"alertType", type},
                {"priceLevels", std::move(levels)},
                {"enabled", flagOf(body, "enabled", true)}};
  // An id that is not a string is ignored, but one over 64 bytes is refused instead of cut, since
  // a shortened id would name a different alert.
  if (auto id = body.find("id"); id != body.end() && id->is_string()) {
    if (id->get_ref<const std::string&>().size() > 64) throw HttpError{400, "Invalid id"};
    alert["id"] = *id;
  }
  return alert;
}

// An integer query parameter within [min, max]; `fallback` when absent.
int64_t intParam(const httplib::Request& req, const char* name, int64_t fallback, int64_t min,
                 int64_t max) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number in range, both ends included. "10x", an empty value and a
  // number too big for int64_t all fail; only an absent parameter gets the fallback.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw HttpError{400, std::string("Invalid ") + name + ": expected a whole number from " +
                             std::to_string(min) + " to " + std::to_string(max)};
  }
  return value;
}

}  // namespace veltaro::backend
