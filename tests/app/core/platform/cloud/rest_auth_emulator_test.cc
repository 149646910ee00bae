// The hosted accounts against the identity service's own emulator, which `scripts/test` starts
// (scripts/with-auth-emulator) and names in VELTARO_AUTH_EMULATOR_HOST.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>

#include "app/core/platform/cloud/rest/rest_auth.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro {
namespace {

// Gives each test a client of its own with an empty secret store and a fresh e-mail address, while
// the emulator behind them is shared. admin() and codeFor() go round the client and talk to the
// emulator directly, for things an app's user cannot do, such as setting claims or reading the
// mail that was sent.
class RestAuthEmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* host = g_getenv("VELTARO_AUTH_EMULATOR_HOST");
    if (host == nullptr || *host == '\0') {
      // Skipping in SetUp() also keeps the test body from running, so the members left unset below
      // are not used.
      GTEST_SKIP() << "no identity emulator (scripts/test starts one)";
    }
    origin_ = std::string("http://") + host;
    config_.projectId = "demo-veltaro";
    config_.apiKey = "emulator-key";
    // The emulator serves both services from one host, told apart by the first part of the path.
    config_.authOrigin = origin_ + "/identitytoolkit.googleapis.com";
    config_.tokenOrigin = origin_ + "/securetoken.googleapis.com";
    secrets_ = std::make_shared<test::MemorySecretStore>();
    auth_ = std::make_shared<RestCloudAuth>(config_, secrets_);
    // The time in microseconds keeps addresses apart between runs against the same emulator, and
    // the static counter does so between tests in one run. A repeated address would make signUp()
    // fail with "email-already-in-use".
    static std::atomic<int> serial{0};
    email_ = "user" + std::to_string(g_get_real_time()) + "-" + std::to_string(++serial) +
             "@example.com";
  }

  // The emulator's own interface: what a server with the project's credentials may do.
  RestReply admin(const std::string& method, const std::string& path,
                  const CloudJson& body = nullptr) {
    RestRequest r;
    r.method = method;
    r.url = origin_ + path;
    r.headers.emplace_back("Authorization", "Bearer owner");
    // A null body means that none is sent, as for the GET in codeFor().
    if (!body.is_null()) r.body = body.dump();
    return sendRestAndWait(r);
  }
  // The newest account e-mail code of `requestType` sent to `email`.
  std::string codeFor(const std::string& email, const std::string& requestType) {
    const RestReply reply = admin("GET", "/emulator/v1/projects/demo-veltaro/oobCodes");
    std::string code;
    // There is no break, so a later match replaces an earlier one and the last code listed is
    // returned.
    for (const auto& c : reply.json.value("oobCodes", CloudJson::array())) {
      if (c.value("email", "") == email && c.value("requestType", "") == requestType) {
        code = c.value("oobCode", "");
      }
    }
    EXPECT_FALSE(code.empty()) << requestType << " for " << email << ": " << reply.body;
    return code;
  }
  // signUp() and signIn() both use the fixture's one address, so calling signUp() twice in a test
  // is a deliberate duplicate.
  CloudResult<CloudUser> signUp(const std::string& password = "first-pass") {
    return test::await<CloudUser>(
        [&](auto done) { auth_->createUserWithEmailAndPassword(email_, password, done); });
  }
  CloudResult<CloudUser> signIn(const std::string& password) {
    return test::await<CloudUser>(
        [&](auto done) { auth_->signInWithEmailAndPassword(email_, password, done); });
  }

  std::string origin_;
  RestCloudConfig config_;
  std::shared_ptr<test::MemorySecretStore> secrets_;
  std::shared_ptr<RestCloudAuth> auth_;
  std::string email_;
};

TEST_F(RestAuthEmulatorTest, SignUpSignInAndTheServicesRefusals) {
  auto user = signUp();
  ASSERT_TRUE(user.ok()) << user.error().toString();
  EXPECT_EQ(user.value().email, email_);
  EXPECT_FALSE(user.value().uid.empty());
  ASSERT_TRUE(auth_->currentUser().has_value());
  EXPECT_EQ(auth_->currentUser()->providerData.at(0).providerId, kPasswordProviderId);

  auto token = test::await<IdTokenResult>([&](auto done) { auth_->getIdTokenResult(false, done); });
  ASSERT_TRUE(token.ok()) << token.error().toString();
  // The claim is read from the token, so this ties the token to the account that sign-up returned.
  EXPECT_EQ(token.value().claims.value("user_id", ""), user.value().uid);
  EXPECT_EQ(token.value().signInProvider, kPasswordProviderId);
  EXPECT_FALSE(token.value().isAdmin());

  // The attempts are stored as functions, so each request is made when the loop reaches it, after
  // the account exists, and not while the table is built.
  struct Case {
    std::function<CloudResult<CloudUser>()> attempt;
    const char* code;
  };
  const Case cases[] = {
      {[&] { return signIn("not-the-pass"); }, "invalid-credential"},
      {[&] { return signUp(); }, "email-already-in-use"},
      {[&] {
         // A prefixed address that is not registered yet, so the short password is the one thing
         // wrong with the request.
         return test::await<CloudUser>(
             [&](auto done) { auth_->createUserWithEmailAndPassword("x" + email_, "12", done); });
       },
       "weak-password"},
      {[&] {
         return test::await<CloudUser>(
             [&](auto done) { auth_->signInWithEmailAndPassword("not an address", "pw", done); });
       },
       "invalid-email"},
  };
  for (const auto& c : cases) {
    auto r = c.attempt();
    ASSERT_FALSE(r.ok()) << c.code;
    EXPECT_EQ(r.error().code, c.code);
    // The password never comes back in an error.
    EXPECT_EQ(r.error().message.find("first-pass"), std::string::npos);
  }
  // A refused attempt leaves the account as it was.
  auto again = signIn("first-pass");
  ASSERT_TRUE(again.ok()) << again.error().toString();
  EXPECT_EQ(again.value().uid, user.value().uid);
}

// Follows one account through a claim set from outside, a profile change, a restart and a
// sign-out. Each stage builds on the state the previous one left.
TEST_F(RestAuthEmulatorTest, ClaimsProfileAndASessionThatSurvivesARestart) {
  auto user = signUp();
  ASSERT_TRUE(user.ok()) << user.error().toString();
  // An operator marks the account; a refreshed token carries the claim.
  const RestReply marked =
      admin("POST", "/identitytoolkit.googleapis.com/v1/projects/demo-veltaro/accounts:update",
            {{"localId", user.value().uid}, {"customAttributes", R"({"admin":true})"}});
  ASSERT_TRUE(marked.ok()) << marked.body;
  // Without a forced refresh the client answers with the token it already holds, issued before the
  // account was marked, so the claim is not in it yet.
  auto stale = test::await<IdTokenResult>([&](auto done) { auth_->getIdTokenResult(false, done); });
  ASSERT_TRUE(stale.ok());
  EXPECT_FALSE(stale.value().isAdmin());
  // Passing true fetches a new token, and the claims in that one include the mark.
  auto fresh = test::await<IdTokenResult>([&](auto done) { auth_->getIdTokenResult(true, done); });
  ASSERT_TRUE(fresh.ok()) << fresh.error().toString();
  EXPECT_TRUE(fresh.value().isAdmin());

  ASSERT_TRUE(test::awaitStatus([&](auto done) {
                auth_->updateProfile("Sita Sharma", std::nullopt, done);
              }).ok());
  // Reloading fetches the account again, so the name checked below has been through the service
  // and is not just the client's local copy.
  ASSERT_TRUE(test::awaitStatus([&](auto done) { auth_->reload(done); }).ok());
  EXPECT_EQ(auth_->currentUser()->displayName, "Sita Sharma");

  // The session lives in the secure store only, and a new start picks it up.
  const std::string saved = secrets_->values.at(restSessionSecretKey("demo-veltaro"));
  EXPECT_EQ(saved.find("first-pass"), std::string::npos);
  // A second client on the same secret store plays the part of the restarted app. It has no user
  // until initialize() has read the saved session.
  auto restarted = std::make_shared<RestCloudAuth>(config_, secrets_);
  ASSERT_TRUE(test::awaitStatus([&](auto done) { restarted->initialize(done); }).ok());
  ASSERT_TRUE(restarted->currentUser().has_value());
  EXPECT_EQ(restarted->currentUser()->uid, user.value().uid);
  EXPECT_EQ(restarted->currentUser()->displayName, "Sita Sharma");
  auto token = test::await<std::string>([&](auto done) { restarted->getIdToken(false, done); });
  ASSERT_TRUE(token.ok()) << token.error().toString();

  // Signing out forgets it.
  ASSERT_TRUE(test::awaitStatus([&](auto done) { restarted->signOut(done); }).ok());
  EXPECT_FALSE(restarted->currentUser().has_value());
  EXPECT_EQ(secrets_->values.count(restSessionSecretKey("demo-veltaro")), 0u);
  // With no user the token request ends in an error through the callback, so a caller gets an
  // answer and is not left waiting.
  auto none = test::await<std::string>([&](auto done) { restarted->getIdToken(false, done); });
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().code, "no-current-user");
}

// The steps share one account and each needs the one before: the address is verified, the password
// goes from first to second through a mailed code and then to fourth through the signed-in client,
// and finally the account is deleted.
TEST_F(RestAuthEmulatorTest, EmailCodesResetVerifyAndChangeThePassword) {
  ASSERT_TRUE(signUp().ok());
  ActionCodeSettings link{"https://veltaro.example/auth/action", true};

  ASSERT_TRUE(test::awaitStatus([&](auto done) { auth_->sendEmailVerification(link, done); }).ok());
  const std::string verify = codeFor(email_, "VERIFY_EMAIL");
  // Checking a code does not use it up: the same code is applied successfully a few lines further
  // on.
  auto info = test::await<ActionCodeInfo>([&](auto done) { auth_->checkActionCode(verify, done); });
  ASSERT_TRUE(info.ok()) << info.error().toString();
  EXPECT_EQ(info.value().mode, kActionModeVerifyEmail);
  EXPECT_EQ(info.value().email, email_);
  ASSERT_TRUE(test::awaitStatus([&](auto done) { auth_->applyActionCode(verify, done); }).ok());
  // emailVerified is read from the client's copy of the user, so the account is reloaded after the
  // code has been applied.
  ASSERT_TRUE(test::awaitStatus([&](auto done) { auth_->reload(done); }).ok());
  EXPECT_TRUE(auth_->currentUser()->emailVerified);

  ASSERT_TRUE(test::awaitStatus([&](auto done) {
                auth_->sendPasswordResetEmail(email_, link, done);
              }).ok());
  const std::string reset = codeFor(email_, "PASSWORD_RESET");
  // Verifying names the account the code belongs to and leaves the code valid for
  // confirmPasswordReset().
  auto forEmail =
      test::await<std::string>([&](auto done) { auth_->verifyPasswordResetCode(reset, done); });
  ASSERT_TRUE(forEmail.ok()) << forEmail.error().toString();
  EXPECT_EQ(forEmail.value(), email_);
  ASSERT_TRUE(test::awaitStatus([&](auto done) {
                auth_->confirmPasswordReset(reset, "second-pass", done);
              }).ok());
  // A reset code works once. The sign-in with "second-pass" below shows that this refused attempt
  // did not change the password.
  auto used =
      test::awaitStatus([&](auto done) { auth_->confirmPasswordReset(reset, "third-pass", done); });
  ASSERT_FALSE(used.ok());
  EXPECT_EQ(used.error().code, "invalid-action-code");
  // Signing in again proves the reset took effect and gives updatePassword() a session begun with
  // the new password.
  ASSERT_TRUE(signIn("second-pass").ok());

  ASSERT_TRUE(
      test::awaitStatus([&](auto done) { auth_->updatePassword("fourth-pass", done); }).ok());
  ASSERT_TRUE(signIn("fourth-pass").ok());

  // Deleting also ends the local session, so currentUser() is empty without a separate signOut().
  ASSERT_TRUE(test::awaitStatus([&](auto done) { auth_->deleteUser(done); }).ok());
  EXPECT_FALSE(auth_->currentUser().has_value());
  auto gone = signIn("fourth-pass");
  ASSERT_FALSE(gone.ok());
  // A deleted account gives the same code as a wrong password, so a caller cannot tell the two
  // apart from it.
  EXPECT_EQ(gone.error().code, "invalid-credential");
}

}  // namespace
}  // namespace veltaro
