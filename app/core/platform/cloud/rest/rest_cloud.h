#pragma once

#include <functional>
#include <memory>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/platform/cloud/rest/rest_auth.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"
#include "app/core/platform/cloud/secret_store.h"

namespace veltaro {

struct RestCloudOptions {
  RestCloudConfig config;
  // Where the session is kept (the keyring in the app).
  std::shared_ptr<SecretStore> secrets;
  // Makes the callable-functions client (it needs the accounts for the ID token); none: every
  // call is "not-found".
  std::function<std::shared_ptr<CloudFunctions>(std::shared_ptr<CloudAuth>)> functions;
  // The browser sign-in for outside identity providers; none: they are not offered.
  ProviderTokenFlow providerFlow;
};

// Opens the hosted services `options.config` names and restores a saved session, then answers
// with them on the main loop.
void openRestCloud(RestCloudOptions options, CloudCallback<CloudServices> done);

}  // namespace veltaro
