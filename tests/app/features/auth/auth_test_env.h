// An embedded cloud in a private folder and a provider container that uses it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

// Runs an asynchronous call that answers with an Outcome and pumps until it does.
template <typename T>
Outcome<T> awaitOutcome(const std::function<void(std::function<void(Outcome<T>)>)>& start) {
  // The slot stays empty until the callback fills it, so an answer given during `start` works as
  // well as a later one. After 30 seconds without one, the test is marked failed and a failure is
  // returned, so the caller never reads an empty slot.
  std::optional<Outcome<T>> out;
  start([&out](Outcome<T> r) { out.emplace(std::move(r)); });
  if (!pumpUntil([&] { return out.has_value(); }, 30000)) {
    ADD_FAILURE() << "the call did not answer";
    return Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("timeout")));
  }
  return std::move(*out);
}

// Sets process-wide defaults, so only one may exist at a time. `dir` is declared first because the
// cloud and the boxes live inside it, which also makes it the last to be destroyed.
class AuthTestEnv {
 public:
  AuthTestEnv() : cloud(dir.path()), boxes(dir.path() + "/boxes") {
    setDefaultCloudServices(cloud.services);
    // Drops what an earlier environment left in the cache before `init` opens this one's boxes.
    // Opening finishes on the main loop, hence the pumping.
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    EXPECT_TRUE(pumpUntil([&] { return opened; }, 10000));
  }
  ~AuthTestEnv() {
    // This body runs before the members are destroyed, so the globals let go of the boxes and the
    // cloud while both still exist.
    BoxCacheService::resetForTesting();
    setDefaultCloudServices(std::nullopt);
  }

  std::vector<Override> overrides() const {
    return {cloudServicesProvider.overrideWithValue(cloud.services),
            credentialsStorageProvider.overrideWithValue(std::shared_ptr<SecureStorage>(vault))};
  }

  // The one-time code of the newest account e-mail of that mode in the outbox.
  std::optional<std::string> lastCode(const std::string& mode) const {
    std::optional<std::string> code;
    auto newest = std::filesystem::file_time_type::min();
    const auto outbox = std::filesystem::path(dir.path()) / "outbox";
    if (!std::filesystem::exists(outbox)) return code;
    for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
      std::ifstream in(entry.path());
      std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const auto m = body.find("mode: " + mode);
      // Skips the 6 characters of "mode: " and the mode itself. A line end must follow, so a
      // longer mode that merely starts the same does not match.
      const auto after = m == std::string::npos ? m : m + 6 + mode.size();
      if (after == std::string::npos || after >= body.size() ||
          (body[after] != '\r' && body[after] != '\n'))
        continue;
      auto at = body.find("oobCode: ");
      if (at == std::string::npos || entry.last_write_time() < newest) continue;
      newest = entry.last_write_time();
      // The label "oobCode: " is 9 characters long: found at 20 with the line ending at 35, the
      // code is the 6 characters from 29.
      code = body.substr(at + 9, body.find_first_of("\r\n", at) - at - 9);
    }
    return code;
  }

  TempDir dir;
  CloudEnv cloud;
  BoxStore boxes;
  // The saved-logins vault (the keyring is not reachable from tests).
  std::shared_ptr<MemorySecureStorage> vault = std::make_shared<MemorySecureStorage>();
};

}  // namespace veltaro::test
