// What the depository pages' screen tests share: the providers over an embedded cloud whose
// callable functions are the sample backend's, and screenshots in both themes at both widths.
#pragma once

#include <string>
#include <vector>

#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

inline std::vector<Override> depositoryOverrides(AuthTestEnv& env, const SampleBackend& backend) {
  CloudServices services = env.cloud.services;
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  services.functions = std::make_shared<HttpsCloudFunctions>(settings, sampleUserTokens(backend));
  return {cloudServicesProvider.overrideWithValue(services),
          credentialsStorageProvider.overrideWithValue(std::shared_ptr<SecureStorage>(env.vault))};
}

// Light and dark at 1280 and 900 px, then back to light at 1280.
inline void themedShots(UiTester& t, const std::string& name) {
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot(name + "-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  t.setDark(false);
  t.resize(1280, 800);
  t.settle();
}

}  // namespace veltaro::test
