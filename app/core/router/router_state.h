#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltaro {

// What the parse step and the page builder of a route see of one navigation.
struct RouterState {
  std::string location;     // normalised path and the query as written
  std::string path;         // normalised path, still percent-encoded
  std::string matchedPath;  // the route's path pattern, e.g. "/transactions/:symbol"
  std::map<std::string, std::string> pathParameters;   // decoded
  std::map<std::string, std::string> queryParameters;  // decoded; the last repeated key wins
  std::any extra;                                      // in-memory object next to the location
  std::string pageKey;
};

// Record types handed over in memory travel as shared pointers to const.
template <typename T>
std::any makeExtra(T value) {
  return std::make_shared<const T>(std::move(value));
}

// Reads a route's parameters from a router state by their kinds. A read that fails records the
// first failure (ok() turns false) and returns a default, so a parse step reads every value and
// then checks ok() once.
class RouteParams {
 public:
  explicit RouteParams(const RouterState& state) : state_(state) {}

  // Absent is a failure; empty is allowed.
  std::string requiredText(const std::string& key);
  // None when absent.
  std::optional<std::string> optionalText(const std::string& key);
  // Absent or not an integer is a failure.
  int requiredInt(const std::string& key);
  // 0 when absent; present but not an integer is a failure.
  int intOrZero(const std::string& key);
  // false when absent; "true" or "false" exactly, anything else is a failure.
  bool boolOrFalse(const std::string& key);
  // The decoded path segment of a ":key" parameter.
  std::string pathText(const std::string& key);

  // The navigation's extra object as std::shared_ptr<const T>. Required: absent or of another
  // type is a failure. Optional: absent gives null, another type is a failure.
  template <typename T>
  std::shared_ptr<const T> requiredExtra() {
    auto value = optionalExtra<T>();
    if (!value && ok()) fail("Missing extra object");
    return value;
  }
  template <typename T>
  std::shared_ptr<const T> optionalExtra() {
    if (!state_.extra.has_value()) return nullptr;
    if (auto* p = std::any_cast<std::shared_ptr<const T>>(&state_.extra)) return *p;
    fail("Extra object has the wrong type");
    return nullptr;
  }

  const RouterState& state() const { return state_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }
  const RouterState& state_;
  std::string error_;
};

// Strict decimal integer: an optional sign and digits only, within the range of int.
std::optional<int> parseStrictInt(std::string_view text);

// "true" -> true, "false" -> false, anything else -> none.
std::optional<bool> parseStrictBool(std::string_view text);

// Writes a route object's location: the query parameters in declaration order, leaving out the
// ones that hold their default.
class LocationWriter {
 public:
  explicit LocationWriter(std::string path) : path_(std::move(path)) {}
  LocationWriter& required(std::string key, std::string value);
  LocationWriter& optional(std::string key, const std::optional<std::string>& value);
  LocationWriter& intOrZero(std::string key, int value);
  LocationWriter& boolOrFalse(std::string key, bool value);
  std::string text() const;

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::string>> query_;
};

}  // namespace veltaro
