#include "app/core/platform/cloud/rest/rest_cloud.h"

#include "app/core/platform/cloud/rest/rest_documents.h"
#include "app/core/platform/cloud/rest/rest_files.h"
#include "app/core/state/main_loop.h"

namespace veltaro {
namespace {

// Callable functions when the app was given none.
class NoFunctions : public CloudFunctions {
 public:
  void call(const std::string& name, const CloudJson&, CloudCallback<CloudJson> done) override {
    postToMainLoop([done, name] { done(CloudError{"not-found", "No function " + name + "."}); });
  }
  void callWith(const std::string& name, const CloudJson& data, const CallOptions&,
                CloudCallback<CloudJson> done) override {
    call(name, data, std::move(done));
  }
};

}  // namespace

void openRestCloud(RestCloudOptions options, CloudCallback<CloudServices> done) {
  auto auth = std::make_shared<RestCloudAuth>(options.config, options.secrets,
                                              std::move(options.providerFlow));
  CloudServices services;
  services.auth = auth;
  services.documents = std::make_shared<RestCloudDocuments>(options.config, auth);
  services.files = std::make_shared<RestCloudFiles>(options.config, auth);
  services.functions = options.functions ? options.functions(auth) : nullptr;
  if (!services.functions) services.functions = std::make_shared<NoFunctions>();
  auth->initialize([services, done](CloudStatus) { done(services); });
}

}  // namespace veltaro
