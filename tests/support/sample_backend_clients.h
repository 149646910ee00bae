// The app's REST client and callable functions pointed at a sample backend, as overrides for a
// test's provider container: REST signed out, the functions as the sample user.
#pragma once

#include <memory>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/state/provider.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro::test {

inline std::vector<Override> sampleBackendClients(const SampleBackend& backend) {
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  FunctionsSettings functions;
  functions.projectId = kCloudProjectId;
  functions.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  CloudServices cloud;
  cloud.functions = std::make_shared<HttpsCloudFunctions>(functions, sampleUserTokens(backend));
  return {veltaroApiClientProvider.overrideWithValue(client),
          cloudServicesProvider.overrideWithValue(cloud)};
}

}  // namespace veltaro::test
