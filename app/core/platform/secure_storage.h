// Secure key-value storage (the desktop keyring) through the "veltaro/secure_storage" channel.
// A keyring that cannot be reached, or does not answer in time, fails the call; nothing falls
// back to a plain file.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/platform/platform_channel.h"

namespace veltaro {

class SecureStorage {
 public:
  explicit SecureStorage(VeltaroMessenger* messenger = nullptr)
      : channel_("veltaro/secure_storage", messenger) {}
  virtual ~SecureStorage() = default;

  // The stored value, or none when the key is not stored.
  virtual void read(const std::string& key,
                    std::function<void(Outcome<std::optional<std::string>>)> done);
  virtual void write(const std::string& key, const std::string& value,
                     std::function<void(Outcome<void>)> done);
  virtual void remove(const std::string& key, std::function<void(Outcome<void>)> done);
  virtual void readAll(std::function<void(Outcome<std::map<std::string, std::string>>)> done);
  virtual void deleteAll(std::function<void(Outcome<void>)> done);

 private:
  // Every call is bounded in time (KeyringCalls): a keyring that does not answer fails it.
  void invoke(const std::string& method, nlohmann::json args, MethodChannel::Reply reply) const;
  MethodChannel channel_;
};

}  // namespace veltaro
