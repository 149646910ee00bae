#include "app/core/platform/cloud/key_file_secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

// One app's embedded cloud in `dataDir`, its secrets in `secrets`.
CloudServices openCloud(const std::string& dataDir, std::shared_ptr<SecretStore> secrets) {
  EmbeddedCloudOptions options;
  options.dataDir = dataDir;
  options.secrets = std::move(secrets);
  options.auth.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
  options.auth.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
  auto opened = test::await<CloudServices>(
      [&](CloudCallback<CloudServices> cb) { openEmbeddedCloud(options, cb); });
  EXPECT_TRUE(opened.ok()) << opened.error().toString();
  return opened.ok() ? opened.value() : CloudServices{};
}

// The reply to a signed-in user's request for their watchlists; 0 when it is refused.
int watchlistsStatus(const test::SampleBackend& backend, std::shared_ptr<CloudAuth> auth) {
  VeltaroApiClient client(ApiClientSettings{.baseUrl = backend.baseUrl()},
                          std::make_shared<CloudAuthTokenSource>(std::move(auth)));
  Lifetime life;
  std::optional<Outcome<HttpResponse>> reply;
  client.get("/api/watchlists", life.token(), [&](Outcome<HttpResponse> o) { reply = o; });
  EXPECT_TRUE(test::pumpUntil([&] { return reply.has_value(); }));
  return reply && reply->ok() ? reply->value().statusCode : 0;
}

// How the backend's callable functions answer a signed-in user's call: "ok" or the error code.
std::string functionCallOutcome(const test::SampleBackend& backend,
                                std::shared_ptr<CloudAuth> auth) {
  HttpsCloudFunctions functions(
      FunctionsSettings{.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" +
                                  kCloudFunctionsRegion},
      std::make_shared<CloudAuthTokenSource>(std::move(auth)));
  auto out = test::await<CloudJson>(
      [&](CloudCallback<CloudJson> cb) { functions.call("get_supply_demand", nullptr, cb); });
  return out.ok() ? "ok" : out.error().code;
}

// The key the app signs its ID tokens with reaches the sample backend through the key file, so
// the backend trusts this app's users and refuses those of an app with its own key.
TEST(KeyFileSecretStoreTest, SharesTheSigningKeyWithTheSampleBackend) {
  test::TempDir dir;
  const std::string keyFile = dir.path() + "/id-token-key";
  auto keyring = std::make_shared<test::MemorySecretStore>();
  CloudServices app =
      openCloud(dir.path() + "/app", std::make_shared<KeyFileSecretStore>(keyring, keyFile));
  ASSERT_TRUE(app.auth);

  // No file yet: the key the accounts made is written to it, for its owner only, and not to the
  // keyring, which still keeps the session.
  struct stat info {};
  ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(keyring->values.contains(kSigningKeySecret));
  ASSERT_TRUE(test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
                app.auth->createUserWithEmailAndPassword("ana@example.com", "secret-1", cb);
              }).ok());
  EXPECT_TRUE(keyring->values.contains(kSessionSecret));

  test::SampleBackend backend({"--market", "closed", "--id-token-key-file", keyFile});
  EXPECT_EQ(watchlistsStatus(backend, app.auth), 200);
  EXPECT_EQ(functionCallOutcome(backend, app.auth), "ok");

  auto otherKeyring = std::make_shared<test::MemorySecretStore>();
  CloudServices other = openCloud(dir.path() + "/other", otherKeyring);
  ASSERT_TRUE(test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
                other.auth->createUserWithEmailAndPassword("bo@example.com", "secret-1", cb);
              }).ok());
  EXPECT_EQ(watchlistsStatus(backend, other.auth), 0);
  EXPECT_EQ(functionCallOutcome(backend, other.auth), "unauthenticated");

  // A later start reads the same key back from the file.
  CloudServices again =
      openCloud(dir.path() + "/app", std::make_shared<KeyFileSecretStore>(keyring, keyFile));
  ASSERT_TRUE(again.auth && again.auth->currentUser());
  EXPECT_EQ(watchlistsStatus(backend, again.auth), 200);
}

// Two copies of the app on two data folders share the desktop's keyring: each starts again as
// the person signed in on its own folder, whichever signed in last; the user's own folder keeps
// the plain keys.
TEST(FolderSecretStoreTest, EachDataFolderKeepsItsOwnSession) {
  test::TempDir dir;
  auto keyring = std::make_shared<test::MemorySecretStore>();
  auto secretsOf = [&](const std::string& folder) {
    return std::make_shared<FolderSecretStore>(keyring, folder);
  };
  const std::string a = dir.path() + "/a", b = dir.path() + "/b";
  CloudServices first = openCloud(a, secretsOf(a));
  ASSERT_TRUE(test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
                first.auth->createUserWithEmailAndPassword("ana@example.com", "secret-1", cb);
              }).ok());
  CloudServices second = openCloud(b, secretsOf(b));
  ASSERT_TRUE(test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
                second.auth->createUserWithEmailAndPassword("bo@example.com", "secret-1", cb);
              }).ok());
  EXPECT_TRUE(keyring->values.contains(std::string(kSessionSecret) + "@" + a));
  EXPECT_FALSE(keyring->values.contains(kSessionSecret));

  CloudServices firstAgain = openCloud(a, secretsOf(a));
  ASSERT_TRUE(firstAgain.auth && firstAgain.auth->currentUser());
  EXPECT_EQ(firstAgain.auth->currentUser()->email, "ana@example.com");
  CloudServices secondAgain = openCloud(b, secretsOf(b));
  ASSERT_TRUE(secondAgain.auth && secondAgain.auth->currentUser());
  EXPECT_EQ(secondAgain.auth->currentUser()->email, "bo@example.com");

  CloudServices own = openCloud(dir.path() + "/own", secretsOf(""));
  ASSERT_TRUE(test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
                own.auth->createUserWithEmailAndPassword("cy@example.com", "secret-1", cb);
              }).ok());
  EXPECT_TRUE(keyring->values.contains(kSessionSecret));
}

TEST(KeyFileSecretStoreTest, AnUnreadableFileIsAnErrorNotAMissingKey) {
  test::TempDir dir;
  KeyFileSecretStore store(std::make_shared<test::MemorySecretStore>(), dir.path());
  auto read = test::await<std::optional<std::string>>(
      [&](CloudCallback<std::optional<std::string>> cb) { store.read(kSigningKeySecret, cb); });
  EXPECT_FALSE(read.ok());
}

}  // namespace
}  // namespace veltaro
