/*
 * Turns the raw reply of a callable function into one outcome: a decoded value or a
 * FirebaseFunctionsException. readCallableReply parses the body, looks for an error object first
 * and a result second, and falls back on the HTTP status where the body does not say enough. A
 * result goes through decodeCallableValue, which rebuilds nested values and has parseInteger read
 * the wrapped 64-bit integers.
 */
#include "app/core/network/callable_reply.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/core/platform/http/json_depth.h"

namespace veltaro {

namespace {

// Takes an optional sign and decimal digits. Other text, or a number outside the 64-bit ranges,
// gives none rather than a wrapped value.
std::optional<nlohmann::json> parseInteger(const std::string& text) {
  std::string_view v = text;
  bool negative = false;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  // The largest unsigned 64-bit value, 18446744073709551615, has 20 digits. Leading zeros count
  // towards the limit.
  if (v.empty() || v.size() > 20) return std::nullopt;
  unsigned long long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned d = static_cast<unsigned>(c - '0');
    // Tested before multiplying, so n * 10 + d cannot overflow: with n at 1844674407370955161 a
    // next digit of 5 passes and 6 is refused.
    if (n > (std::numeric_limits<unsigned long long>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  if (negative) {
    // The lowest signed value has a magnitude one above the highest, so it cannot be made by
    // negating a long long and is returned separately.
    constexpr auto kMinMagnitude =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1;
    if (n > kMinMagnitude) return std::nullopt;
    return n == kMinMagnitude ? std::numeric_limits<long long>::min() : -static_cast<long long>(n);
  }
  if (n <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return static_cast<long long>(n);
  }
  return n;  // an unsigned 64-bit value
}

bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const char* functionsCodeForStatus(int status) {
  switch (status) {
    case 400:
      return "invalid-argument";
    case 401:
      return "unauthenticated";
    case 403:
      return "permission-denied";
    case 404:
      return "not-found";
    case 409:
      return "aborted";
    case 429:
      return "resource-exhausted";
    case 499:
      return "cancelled";
    case 501:
      return "unimplemented";
    case 503:
      return "unavailable";
    case 504:
      return "deadline-exceeded";
    default:
      return "internal";
  }
}

nlohmann::json decodeCallableValue(const nlohmann::json& value) {
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : value) out.push_back(decodeCallableValue(e));
    return out;
  }
  if (value.is_object()) {
    auto type = value.find("@type");
    // The suffix also matches a type ending in "UInt64Value", whose numbers may need the unsigned
    // range.
    if (type != value.end() && type->is_string() &&
        endsWith(type->get<std::string>(), "Int64Value")) {
      auto v = value.find("value");
      if (v == value.end()) return nullptr;
      // A bare JSON number is written out and parsed like text. What does not parse, such as 1.5,
      // is returned as it came.
      std::string text = v->is_string() ? v->get<std::string>() : v->dump();
      if (auto n = parseInteger(text)) return *n;
      return *v;
    }
    nlohmann::json out = nlohmann::json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = decodeCallableValue(*it);
    return out;
  }
  return value;
}

Outcome<nlohmann::json> readCallableReply(int status, std::string_view body) {
  // A body over the reply decoder's caps reads as no JSON, like any other undecodable body.
  nlohmann::json reply = decodeReplyJson(body).value;
  auto fail = [](std::string code, std::string message,
                 std::optional<nlohmann::json> details = std::nullopt) {
    return Outcome<nlohmann::json>::failure(std::make_exception_ptr(
        FirebaseFunctionsException(std::move(code), std::move(message), std::move(details))));
  };
  if (reply.is_object()) {
    auto error = reply.find("error");
    // An error object wins even when the status is 200; an `error` of another kind is passed over.
    if (error != reply.end() && error->is_object()) {
      std::string code;
      if (auto s = error->find("status"); s != error->end() && s->is_string()) {
        code = s->get<std::string>();
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) {
          // Brings the server's spelling to that of functionsCodeForStatus: "NOT_FOUND" becomes
          // "not-found".
          return c == '_' ? '-' : static_cast<char>(std::tolower(c));
        });
      }
      if (code.empty()) code = functionsCodeForStatus(status);
      std::string message = "Request failed";
      if (auto m = error->find("message"); m != error->end() && m->is_string()) {
        message = m->get<std::string>();
      }
      std::optional<nlohmann::json> details;
      if (auto d = error->find("details"); d != error->end()) details = *d;
      return fail(std::move(code), std::move(message), std::move(details));
    }
    if (status == 200) {
      auto result = reply.find("result");
      // With neither key present the call still succeeds, with null as its value.
      if (result == reply.end()) result = reply.find("data");
      return Outcome<nlohmann::json>::success(result == reply.end() ? nlohmann::json()
                                                                    : decodeCallableValue(*result));
    }
  }
  // Reached by a status other than 200 without an error object, and by a 200 whose body is not an
  // object, which gets the code "internal".
  return fail(functionsCodeForStatus(status), "Request failed (" + std::to_string(status) + ")");
}

}  // namespace veltaro
