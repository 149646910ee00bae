#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"

namespace veltaro {

// The functions error: a code ("unavailable", "deadline-exceeded", "not-found", ... or one given
// by the server), a message and optional details. Its text form, which callers match and show,
// is "[firebase_functions/<code>] <message>".
class FirebaseFunctionsException : public std::exception {
 public:
  static constexpr const char* kPlugin = "firebase_functions";

  FirebaseFunctionsException(std::string code, std::string message,
                             std::optional<nlohmann::json> details = std::nullopt)
      : code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {}

  const char* plugin() const { return kPlugin; }
  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::optional<nlohmann::json>& details() const { return details_; }
  const char* what() const noexcept override { return message_.c_str(); }
  std::string toString() const {
    return std::string("[") + kPlugin + "/" + code_ + "] " + message_;
  }

 private:
  std::string code_;
  std::string message_;
  std::optional<nlohmann::json> details_;
};

// The reply of a call read as the functions protocol says: the decoded result, or the exception
// (as an exception pointer). `status` 0 stands for a reply without a status.
Outcome<nlohmann::json> readCallableReply(int status, std::string_view body);
// Decodes a result value: 64-bit integers sent as {"@type": "...Int64Value", "value": "..."}
// become integers, lists and objects are decoded member by member.
nlohmann::json decodeCallableValue(const nlohmann::json& value);
// The functions code for an HTTP status.
const char* functionsCodeForStatus(int status);

}  // namespace veltaro
