/*
 * Builds an app session against a running sample backend and drives it through the window. The
 * constructor gives the callable functions and the REST client one token source, backed by the
 * environment's accounts, whose signing key the backend also reads. The provider container is then
 * built over those clients, and the walk steps wait on the router and on visible text.
 */
#include "tests/support/ui/app_walk.h"

#include <fstream>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/router/app_routes.h"

namespace veltaro::test {

namespace {

// The backend's arguments with the key the walk's accounts sign their ID tokens with, shared
// through a file as the app's own set-up shares it.
std::vector<std::string> sharingTheSigningKey(AuthTestEnv& env, std::vector<std::string> args) {
  const std::string file = env.dir.path() + "/id-token-key";
  // The temporary stream closes at the end of this statement, so the key is fully written before
  // the backend starts and reads the file.
  std::ofstream(file) << env.cloud.secrets().values[kSigningKeySecret];
  args.push_back("--id-token-key-file");
  args.push_back(file);
  return args;
}

}  // namespace

// `env` supplies the folder and key for the backend's arguments, so it must be constructed before
// `backend`.
AppWalk::AppWalk(Options options) : backend(sharingTheSigningKey(env, options.backendArgs)) {
  auto tokens = std::make_shared<CloudAuthTokenSource>(env.cloud.services.auth);
  // Callable functions at the backend, as the app's entry opens the cloud.
  FunctionsSettings functions;
  functions.projectId = kCloudProjectId;
  functions.region = kCloudFunctionsRegion;
  functions.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  env.cloud.services.functions = std::make_shared<HttpsCloudFunctions>(functions, tokens);
  // Comes after `functions` is assigned, so the services passed on here already include it.
  setDefaultCloudServices(env.cloud.services);
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  client = std::make_shared<VeltaroApiClient>(settings, tokens);
  tester = std::make_unique<UiTester>(options.window);
  auto overrides = env.overrides();
  overrides.push_back(veltaroApiClientProvider.overrideWithValue(client));
  container = std::make_unique<ProviderContainer>(overrides);
}

AppWalk::~AppWalk() {
  // The container goes before the tester, the reverse of their creation; `backend` and `env`
  // outlive both, as they are destroyed after this body.
  container.reset();
  tester.reset();
}

bool AppWalk::at(const std::string& path) {
  // The location must equal `path` exactly. After 20 s without a match this returns false and
  // leaves it to the caller to fail the test.
  return tester->pumpUntil([&] { return router().location() == path; }, 20000);
}

bool AppWalk::shows(const std::string& text) {
  return tester->pumpUntil([&] { return tester->hasText(text); }, 20000);
}

::testing::AssertionResult AppWalk::signUp(const std::string& fullName, const std::string& email,
                                           const std::string& password) {
  // Relies on the app moving from the splash page to the login page by itself, so the walk has to
  // start signed out.
  router().go("/splash");
  if (!at("/login")) return ::testing::AssertionFailure() << "at " << router().location();
  // Waits for the form's text after the tap, so the fields below are not looked for before the
  // form is shown.
  if (!tester->tap("auth-mode-Sign Up") || !shows("Create Account"))
    return ::testing::AssertionFailure() << "no sign-up form";
  // Stops at the first field that cannot be filled, leaving the earlier ones entered and the form
  // not submitted.
  if (!tester->enter("Full Name", fullName) || !tester->enter("Email", email) ||
      !tester->enter("Password", password) || !tester->enter("Confirm Password", password))
    return ::testing::AssertionFailure() << "a sign-up field is missing";
  if (!tester->tap("auth-submit")) return ::testing::AssertionFailure() << "no submit button";
  if (!at("/home")) return ::testing::AssertionFailure() << "at " << router().location();
  return ::testing::AssertionSuccess();
}

}  // namespace veltaro::test
