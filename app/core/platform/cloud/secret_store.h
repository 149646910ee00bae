#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_result.h"

typedef struct _VeltaroMessenger VeltaroMessenger;

namespace veltaro {

// Where the embedded accounts keep their secrets: the token-signing key and the saved session.
// Answers on the main loop; a missing key reads as nothing.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual void read(const std::string& key, CloudCallback<std::optional<std::string>> done) = 0;
  virtual void write(const std::string& key, const std::string& value,
                     CloudStatusCallback done) = 0;
  virtual void remove(const std::string& key, CloudStatusCallback done) = 0;
};

// The desktop keyring, through the secure-storage channel of the native side. Every call is
// bounded in time (KeyringCalls): a keyring that does not answer fails it as "unavailable".
class ChannelSecretStore : public SecretStore {
 public:
  // Holds a reference to `messenger`, the app's end of the channels.
  explicit ChannelSecretStore(VeltaroMessenger* messenger);
  ~ChannelSecretStore() override;
  ChannelSecretStore(const ChannelSecretStore&) = delete;
  ChannelSecretStore& operator=(const ChannelSecretStore&) = delete;

  void read(const std::string& key, CloudCallback<std::optional<std::string>> done) override;
  void write(const std::string& key, const std::string& value, CloudStatusCallback done) override;
  void remove(const std::string& key, CloudStatusCallback done) override;

 private:
  VeltaroMessenger* messenger_;
};

// The secrets of one data folder in a keyring several folders share: each key is `inner`'s key
// followed by "@" and the folder, so two copies of the app on two folders (a second profile, a
// test beside another) never read each other's session or signing key. The user's own folder
// (an empty `folder`) keeps the plain keys, as stored before.
class FolderSecretStore : public SecretStore {
 public:
  FolderSecretStore(std::shared_ptr<SecretStore> inner, std::string folder);

  void read(const std::string& key, CloudCallback<std::optional<std::string>> done) override;
  void write(const std::string& key, const std::string& value, CloudStatusCallback done) override;
  void remove(const std::string& key, CloudStatusCallback done) override;

 private:
  std::string scoped(const std::string& key) const;

  std::shared_ptr<SecretStore> inner_;
  std::string folder_;
};

}  // namespace veltaro
