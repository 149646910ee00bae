#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/secret_store.h"

namespace veltaro {

// The embedded accounts' secrets with the token-signing key kept in a file instead of `inner`:
// how the app shares that key with a backend that checks its ID tokens (the sample backend's
// `--id-token-key-file`). The file holds the key in base64, as the keyring does; a missing file
// reads as no key, and the key the accounts then make is written to it, readable by its owner
// only. Every other secret stays in `inner`.
class KeyFileSecretStore : public SecretStore {
 public:
  KeyFileSecretStore(std::shared_ptr<SecretStore> inner, std::string keyFile);

  void read(const std::string& key, CloudCallback<std::optional<std::string>> done) override;
  void write(const std::string& key, const std::string& value, CloudStatusCallback done) override;
  void remove(const std::string& key, CloudStatusCallback done) override;

 private:
  std::shared_ptr<SecretStore> inner_;
  std::string keyFile_;
};

}  // namespace veltaro
