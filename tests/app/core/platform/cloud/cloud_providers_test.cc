/*
 * Checks what the rest of the app sees of the default cloud before it is opened, after it is
 * opened and once an account signs in. That cloud is shared by the whole process, so a second open
 * is refused and the fixture clears it after each test. The helpers pump the main loop until a
 * callback has answered, which lets the tests read as plain steps.
 */
#include "app/core/platform/cloud/cloud_providers.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/router/admin_access.h"
#include "app/core/router/signed_in.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro {
namespace {

class DefaultCloudTest : public ::testing::Test {
 protected:
  // Runs before dir_ is destroyed, so the default cloud is dropped while its folder still exists.
  void TearDown() override { setDefaultCloudServices(std::nullopt); }

  test::TempDir dir_;
};

// No answer and no token both come back as nullopt; the EXPECT tells them apart by failing the
// test in the first case.
std::optional<std::string> tokenFrom(ProviderContainer& container) {
  std::optional<std::optional<std::string>> out;
  container.read(idTokenSourceProvider)->getIdToken(false, [&](auto t) { out = t; });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  return out ? *out : std::nullopt;
}

AdminAccess adminAccess() {
  std::optional<AdminAccess> out;
  checkAdminClaim([&](AdminAccess a) { out = a; });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  // A check that never answers counts as failed, so it cannot pass for the denied that the tests
  // expect.
  return out.value_or(AdminAccess::failed);
}

TEST_F(DefaultCloudTest, WithoutAnOpenCloudNobodyIsSignedIn) {
  ProviderContainer container;
  EXPECT_THROW(container.read(cloudServicesProvider), std::logic_error);
  // Asking for the services or the signed-in state throws without a cloud, while the token source
  // answers with no token and the admin check with denied.
  EXPECT_EQ(tokenFrom(container), std::nullopt);
  EXPECT_THROW(cloudUserSignedIn(), std::logic_error);
  EXPECT_EQ(adminAccess(), AdminAccess::denied);
}

TEST_F(DefaultCloudTest, OpensOnceAndFollowsTheSignedInAccount) {
  auto options = [&] {
    EmbeddedCloudOptions o;
    o.dataDir = dir_.path();
    o.secrets = std::make_shared<test::MemorySecretStore>();
    // The lowest limits libsodium accepts, so that hashing a password costs little time and memory
    // here.
    o.auth.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    o.auth.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return o;
  };
  auto open = [&] {
    std::optional<Outcome<void>> out;
    initializeDefaultCloud(options(), [&](Outcome<void> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    return std::move(*out);
  };
  ASSERT_TRUE(open().ok());
  // Same folder and same settings, so the refusal comes from a cloud being open already.
  Outcome<void> again = open();
  ASSERT_FALSE(again.ok());
  EXPECT_NE(describeError(again.error()).find("duplicate-app"), std::string::npos);

  ProviderContainer container;
  CloudServices services = container.read(cloudServicesProvider);
  ASSERT_TRUE(services.auth);
  EXPECT_FALSE(cloudUserSignedIn());
  EXPECT_EQ(tokenFrom(container), std::nullopt);

  auto user = test::await<CloudUser>([&](CloudCallback<CloudUser> cb) {
    services.auth->createUserWithEmailAndPassword("asha@example.com", "secret-1", cb);
  });
  ASSERT_TRUE(user.ok());
  EXPECT_TRUE(cloudUserSignedIn());
  std::optional<std::string> token = tokenFrom(container);
  ASSERT_TRUE(token.has_value());
  auto held = test::await<std::string>(
      [&](CloudCallback<std::string> cb) { services.auth->getIdToken(false, cb); });
  // Equal strings show that the provider passes on the token the auth service holds and does not
  // obtain another.
  EXPECT_EQ(*token, held.value());

  // The operator claim counts from the next fresh token, without signing in again.
  EXPECT_EQ(adminAccess(), AdminAccess::denied);
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir_.path()), "asha@example.com", true).ok());
  // Same user, still signed in. The token held from before carries no claim, so the change to
  // allowed shows that the check obtains a new one.
  EXPECT_EQ(adminAccess(), AdminAccess::allowed);
}

}  // namespace
}  // namespace veltaro
