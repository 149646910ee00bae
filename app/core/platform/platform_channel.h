// The app's side of a message channel to the native plug-ins: JSON arguments, a reply on the main
// loop as an Outcome (a failed call holds a PlatformChannelException).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"

typedef struct _VeltaroMessenger VeltaroMessenger;

namespace veltaro {

// An error reply of a channel call. `code` is the handler's short code ("no-handler" when nothing
// handles the channel, "not-implemented" for an unknown method).
class PlatformChannelException : public std::runtime_error {
 public:
  PlatformChannelException(std::string code, const std::string& message,
                           nlohmann::json details = nullptr)
      : std::runtime_error("PlatformException(" + code + ", " + message + ")"),
        code_(std::move(code)),
        message_(message),
        details_(std::move(details)) {}
  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const nlohmann::json& details() const { return details_; }

 private:
  std::string code_;
  std::string message_;
  nlohmann::json details_;
};

// The messenger the view gave the app (its end of the channel pair); null before the entry set it.
VeltaroMessenger* appMessenger();
// Called once by the entry. Holds a reference.
void setAppMessenger(VeltaroMessenger* messenger);

class MethodChannel {
 public:
  using Reply = std::function<void(Outcome<nlohmann::json>)>;
  // Replies to a call from the native side: a result, or throw PlatformChannelException.
  using Handler =
      std::function<nlohmann::json(const std::string& method, const nlohmann::json& args)>;

  // `messenger` null means the app's messenger.
  explicit MethodChannel(std::string name, VeltaroMessenger* messenger = nullptr);

  const std::string& name() const { return name_; }
  // Calls `method`; `reply` runs on the main loop. Without a messenger the call fails with
  // "no-handler". An empty `reply` waits on nothing: no answer comes back.
  void invoke(const std::string& method, const nlohmann::json& args, Reply reply) const;
  // Handles calls that the native side makes on this channel (null removes the handler).
  void setMethodCallHandler(Handler handler) const;

 private:
  std::string name_;
  VeltaroMessenger* messenger_;
};

}  // namespace veltaro
