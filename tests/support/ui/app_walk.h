// A person's visit to the app, driven through its own pages: the embedded cloud in a private
// folder (the app's default cloud while the walk lasts), the sample backend, the REST client with
// the signed-in user's token, a window and one provider container over them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/provider.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

class AppWalk {
 public:
  struct Options {
    UiTester::Options window{.width = 1280, .height = 860, .dark = false};
    std::vector<std::string> backendArgs{"--market", "closed"};
  };
  AppWalk() : AppWalk(Options{}) {}
  explicit AppWalk(Options options);
  virtual ~AppWalk();
  AppWalk(const AppWalk&) = delete;
  AppWalk& operator=(const AppWalk&) = delete;

  // Waits (up to 20 s) until the app's router is at `path` / a label shows `text`.
  bool at(const std::string& path);
  bool shows(const std::string& text);
  // From the splash: opens the sign-up form, fills it in, sends it and waits for the home.
  ::testing::AssertionResult signUp(const std::string& fullName, const std::string& email,
                                    const std::string& password);

  AuthTestEnv env;
  // Trusts the walk's users: it checks their tokens with the key of `env`'s accounts.
  SampleBackend backend;
  std::shared_ptr<VeltaroApiClient> client;
  std::unique_ptr<UiTester> tester;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace veltaro::test
