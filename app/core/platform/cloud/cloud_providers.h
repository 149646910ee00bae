#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/network/id_token_source.h"
#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/platform/cloud/rest/rest_cloud.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// The cloud services of the running app, set once at start-up. Before that (and in tests that
// do not set them) there are none.
const std::optional<CloudServices>& defaultCloudServices();
void setDefaultCloudServices(std::optional<CloudServices> services);

// The cloud services every feature reads. Reading it before start-up opened the services is a
// programming error and throws `std::logic_error`; tests override it.
extern const Provider<CloudServices> cloudServicesProvider;

// Opens the app's cloud (the embedded one in `options.dataDir`) and makes it the default. Answers
// on the main loop; a failure's text contains "duplicate-app" when the cloud is already open.
void initializeDefaultCloud(EmbeddedCloudOptions options, std::function<void(Outcome<void>)> done);
// The same with a hosted project: when `hosted` is set, its services stand behind the app's
// cloud (with `options.secrets` and `options.functions`) and no embedded store is opened.
void initializeDefaultCloud(EmbeddedCloudOptions options, std::optional<RestCloudConfig> hosted,
                            ProviderTokenFlow providerFlow,
                            std::function<void(Outcome<void>)> done);

// The signed-in account's ID token, for the REST client and the callable functions. Nobody
// signed in, or a failed token request, answers none.
class CloudAuthTokenSource : public IdTokenSource {
 public:
  explicit CloudAuthTokenSource(std::shared_ptr<CloudAuth> auth) : auth_(std::move(auth)) {}
  void getIdToken(bool forceRefresh, std::function<void(std::optional<std::string>)> done) override;

 private:
  std::shared_ptr<CloudAuth> auth_;
};

}  // namespace veltaro
