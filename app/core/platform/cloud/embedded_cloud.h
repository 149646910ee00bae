#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/platform/cloud/embedded_auth.h"
#include "app/core/platform/cloud/secret_store.h"

namespace veltaro {

// The embedded cloud's folder: `$XDG_DATA_HOME/app.zembrak.veltaro/cloud`.
std::string defaultCloudDataDir();
// The database file inside a cloud folder.
std::string cloudDatabaseFile(const std::string& dataDir);

struct EmbeddedCloudOptions {
  std::string dataDir;
  // The secure store for the signing key and the session (the keyring in the app).
  std::shared_ptr<SecretStore> secrets;
  // Options of the accounts; the outbox defaults to `<dataDir>/outbox`.
  EmbeddedAuthOptions auth;
  // Makes the callable-functions client (it needs the accounts for the ID token). `functions`
  // answers the embedded cloud's own functions and hands every other name to this client (none:
  // other names are not found).
  std::function<std::shared_ptr<CloudFunctions>(std::shared_ptr<CloudAuth>)> functions;
  // Told (on the main loop, before the services are handed out) when the database file could
  // not be read and was moved aside to `setAsideFile`: the cloud then starts clean, without the
  // accounts and documents it held.
  std::function<void(const std::string& setAsideFile)> onStoreReset;
};

// Opens the embedded cloud in `options.dataDir` (created private when missing), loads the
// signing key and restores a saved session, then answers with the services on the main loop.
void openEmbeddedCloud(EmbeddedCloudOptions options, CloudCallback<CloudServices> done);

}  // namespace veltaro
