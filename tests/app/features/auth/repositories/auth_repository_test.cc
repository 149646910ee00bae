/*
 * Runs AuthRepository against an embedded cloud, through password sign-up and sign-in, provider
 * sign-in and edits of the signed-in account. The fixture puts a wrapper between the repository
 * and the embedded auth so that a provider sign-in can succeed. Both use the same accounts and
 * documents, so a test can prepare or inspect state directly through env.cloud. Results arrive by
 * callback and awaitOutcome turns them into Outcome values. Errors are compared by display text or
 * by code, and log output is gathered in one string that several tests search for addresses.
 */
#include "app/features/auth/repositories/auth_repository.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/repositories/user_repository.h"
#include "app/core/services/app_logger.h"
#include "app/features/auth/utils/auth_exception.h"
#include "tests/app/features/auth/auth_test_env.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

// The embedded accounts, plus an outside provider's sign-in that hands back the account that is
// signed in now, with its own address moved to a linked Google record.
class ProviderSignInAuth : public CloudAuth {
 public:
  // Shares the embedded auth instead of copying it, so an account signed in through env.cloud is
  // also the current user here.
  explicit ProviderSignInAuth(std::shared_ptr<CloudAuth> inner) : inner_(std::move(inner)) {}
  // The address the provider reports, empty for a provider that gives none. It is read at each
  // provider sign-in, so a test can change it between two of them.
  std::string googleEmail;
  // The signed-in account as one whose provider gave no address at all.
  bool withoutEmail = false;

  // Edits the returned copy, so the embedded account keeps its address. The provider records are
  // cleared along with the address, because each of them can carry one as well.
  std::optional<CloudUser> currentUser() const override {
    auto user = inner_->currentUser();
    if (user && withoutEmail) {
      user->email.clear();
      user->providerData.clear();
    }
    return user;
  }
  void signInWithEmailAndPassword(const std::string& e, const std::string& p,
                                  CloudCallback<CloudUser> d) override {
    inner_->signInWithEmailAndPassword(e, p, d);
  }
  void createUserWithEmailAndPassword(const std::string& e, const std::string& p,
                                      CloudCallback<CloudUser> d) override {
    inner_->createUserWithEmailAndPassword(e, p, d);
  }
  // Opens no session of its own: an account must already be signed in on the embedded cloud, since
  // the current user is dereferenced without a check. The uid stays that of this account whatever
  // address the provider reports.
  void signInWithProvider(const std::string& providerId, const std::vector<std::string>&,
                          CloudCallback<CloudUser> d) override {
    CloudUser user = *inner_->currentUser();
    // With the top-level address and name emptied, the reported address can be found in the
    // provider record alone, and the repository has to fall back to a default name.
    user.email.clear();
    user.displayName.clear();
    user.providerData = {CloudUserInfo{providerId, user.uid, googleEmail, ""}};
    // The answer is posted, so the callback runs after this method has returned, as a real sign-in
    // would answer. The lambda holds its own copies of the user and the callback.
    postToMainLoop([d, user] { d(user); });
  }
  void signOut(CloudStatusCallback d) override { inner_->signOut(d); }
  void getIdToken(bool f, CloudCallback<std::string> d) override { inner_->getIdToken(f, d); }
  void getIdTokenResult(bool f, CloudCallback<IdTokenResult> d) override {
    inner_->getIdTokenResult(f, d);
  }
  void reload(CloudStatusCallback d) override { inner_->reload(d); }
  void updateProfile(const std::optional<std::string>& n, const std::optional<std::string>& p,
                     CloudStatusCallback d) override {
    inner_->updateProfile(n, p, d);
  }
  void updatePassword(const std::string& p, CloudStatusCallback d) override {
    inner_->updatePassword(p, d);
  }
  void deleteUser(CloudStatusCallback d) override { inner_->deleteUser(d); }
  void sendEmailVerification(const ActionCodeSettings& s, CloudStatusCallback d) override {
    inner_->sendEmailVerification(s, d);
  }
  void sendPasswordResetEmail(const std::string& e, const ActionCodeSettings& s,
                              CloudStatusCallback d) override {
    inner_->sendPasswordResetEmail(e, s, d);
  }
  void verifyBeforeUpdateEmail(const std::string& e, const ActionCodeSettings& s,
                               CloudStatusCallback d) override {
    inner_->verifyBeforeUpdateEmail(e, s, d);
  }
  void checkActionCode(const std::string& c, CloudCallback<ActionCodeInfo> d) override {
    inner_->checkActionCode(c, d);
  }
  void verifyPasswordResetCode(const std::string& c, CloudCallback<std::string> d) override {
    inner_->verifyPasswordResetCode(c, d);
  }
  void confirmPasswordReset(const std::string& c, const std::string& p,
                            CloudStatusCallback d) override {
    inner_->confirmPasswordReset(c, p, d);
  }
  void applyActionCode(const std::string& c, CloudStatusCallback d) override {
    inner_->applyActionCode(c, d);
  }

 private:
  std::shared_ptr<CloudAuth> inner_;
};

// Every log line, for the check that no address reaches the log.
class RecordingSink : public LogSink {
 public:
  std::string all;
  void log(const std::string& t) override { all += t + "\n"; }
  void info(const std::string& t) override { all += t + "\n"; }
  void warning(const std::string& t) override { all += t + "\n"; }
  // The error text is kept next to the message, so an address quoted inside an exception is found
  // too.
  void error(const std::string& t, const std::optional<std::string>& e,
             const std::optional<std::string>&) override {
    all += t + " " + e.value_or("") + "\n";
  }
};

// Builds one repository per test over the wrapped auth, with log lines going to the recording
// sink.
class AuthRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in before the repositories are built, so lines logged during their
    // construction are recorded as well.
    sink = std::make_shared<RecordingSink>();
    AppLogger::setSinkForTesting(sink);
    // Wraps the auth that env.cloud itself uses. The repository gets the wrapper, while the
    // documents come straight from the embedded cloud.
    social = std::make_shared<ProviderSignInAuth>(env.cloud.services.auth);
    users = std::make_shared<UserRepository>(
        env.cloud.services.documents,
        UserRepository::Options{.functions = env.cloud.services.functions});
    repo = std::make_shared<AuthRepository>(social, users, env.cloud.services.documents);
  }
  // The logger's sink is static and outlives the fixture, so it is reset here to keep later tests
  // from writing into this one's record.
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }

  Outcome<UserModel> signUp(const std::string& email, const std::string& name,
                            const std::string& password = "secret-1") {
    return awaitOutcome<UserModel>(
        [&](auto done) { repo->createUserWithEmailAndPassword(email, name, password, done); });
  }
  Outcome<UserModel> signIn(const std::string& email, const std::string& password) {
    return awaitOutcome<UserModel>(
        [&](auto done) { repo->signInWithEmailAndPassword(email, password, done); });
  }
  Outcome<UserModel> google() {
    return awaitOutcome<UserModel>([&](auto done) { repo->signInWithGoogle(done); });
  }
  std::optional<UserModel> current() {
    return awaitOutcome<std::optional<UserModel>>([&](auto done) { repo->getCurrentUser(done); })
        .value();
  }
  // A failed ASSERT returns from this helper alone; the calling test goes on with the failure
  // recorded.
  void signOut() {
    ASSERT_TRUE(awaitOutcome<void>([&](auto done) { repo->signOut(done); }).ok());
  }
  static std::string shown(const std::exception_ptr& e) { return authErrorMessageForDisplay(e); }
  // Gives the code of an AuthException and nullopt for any other exception type, so a comparison
  // with a code also fails when the wrong kind of error was thrown.
  static std::optional<std::string> codeOf(const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const AuthException& a) {
      return a.code();
    } catch (...) {
      return std::nullopt;
    }
  }

  // Declared first and so destroyed last, after the repositories and the wrapper that use its
  // services.
  test::AuthTestEnv env;
  std::shared_ptr<RecordingSink> sink;
  std::shared_ptr<ProviderSignInAuth> social;
  std::shared_ptr<UserRepository> users;
  std::shared_ptr<AuthRepository> repo;
};

TEST_F(AuthRepositoryTest, SignUpWritesTheAccountAndSignInLoadsIt) {
  auto created = signUp("sita@example.com", "Sita Sharma");
  ASSERT_TRUE(created.ok()) << describeError(created.error());
  EXPECT_EQ(created.value().fullName, "Sita Sharma");
  EXPECT_EQ(created.value().email, "sita@example.com");
  // The name goes to the auth account's profile as well as to the user document.
  EXPECT_EQ(social->currentUser()->displayName, "Sita Sharma");
  signOut();
  EXPECT_FALSE(repo->isSignedIn());

  auto wrong = signIn("sita@example.com", "not-the-password");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(shown(wrong.error()), "The email or password is incorrect.");

  auto back = signIn("sita@example.com", "secret-1");
  ASSERT_TRUE(back.ok()) << describeError(back.error());
  EXPECT_EQ(back.value().uid, created.value().uid);
  // The sign-in stamps the login time on the model it returns, beyond just loading the document.
  EXPECT_TRUE(back.value().lastLoginAt.has_value());
  EXPECT_EQ(current()->uid, created.value().uid);

  // Runs while the first account is signed in again. By the log check below, the record covers a
  // sign-up, a wrong password, a good sign-in and a duplicate address.
  auto taken = signUp("sita@example.com", "Other");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(shown(taken.error()), "This email is already registered. Please log in instead.");
  // No address reaches a log line.
  EXPECT_EQ(sink->all.find("sita@example.com"), std::string::npos) << sink->all;
}

TEST_F(AuthRepositoryTest, AddressesTheFormAcceptsNeverReachALogLine) {
  // Both pass the sign-in form's e-mail rule; neither has the common shape of an address.
  for (const std::string address : {"ram@mail_box.com", "ram@example.123"}) {
    (void)signUp(address, "Ram");
    (void)signIn(address, "secret-1");
    (void)awaitOutcome<void>([&](auto d) { repo->sendPasswordResetEmail(address, d); });
    // The outcomes above are dropped on purpose: whether each call succeeds does not matter here,
    // just what it logs. The sink is not cleared between rounds, so the second round searches the
    // lines of both.
    EXPECT_EQ(sink->all.find(address), std::string::npos) << sink->all;
  }
  // Guards against an empty pass: the searches above would also succeed if nothing had been
  // logged, so the masked line has to be there.
  EXPECT_NE(sink->all.find("Signing in with email: [email]"), std::string::npos) << sink->all;
}

TEST_F(AuthRepositoryTest, AccountWithoutDocumentFailsSignInAndIsNeverCreatedOnLoad) {
  ASSERT_TRUE(env.cloud.signUp("ram@example.com").ok());  // an account with no document
  auto signedIn = signIn("ram@example.com", "secret-1");
  ASSERT_FALSE(signedIn.ok());
  // The password is right, so the failure comes from the missing document and shows the general
  // text instead of the wrong-password one.
  EXPECT_EQ(shown(signedIn.error()), "An unexpected error occurred during sign in");
  EXPECT_TRUE(repo->isSignedIn());  // nothing is rolled back
  EXPECT_FALSE(current().has_value());
  // Read after both the sign-in and getCurrentUser, so it shows that neither of them wrote a
  // document.
  EXPECT_FALSE(env.cloud.get("users/" + social->currentUser()->uid).value().exists);
}

TEST_F(AuthRepositoryTest, GoogleOnTheEmbeddedAccountsIsNotAvailable) {
  // Built on the embedded auth itself, without the wrapper, so the provider sign-in meets the
  // embedded accounts' own refusal.
  auto fresh = std::make_shared<AuthRepository>(env.cloud.services.auth, users,
                                                env.cloud.services.documents);
  auto result = awaitOutcome<UserModel>([&](auto done) { fresh->signInWithGoogle(done); });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(shown(result.error()),
            "This sign-in method is not available right now. Please try another option.");
  // Apple sign-in is refused with its own device message, different from the one for Google.
  auto apple = awaitOutcome<UserModel>([&](auto done) { fresh->signInWithApple(done); });
  EXPECT_EQ(shown(apple.error()), "Apple sign in is not available on this device.");
}

TEST_F(AuthRepositoryTest, SocialSignInCreatesOnceThenFillsAMissingAddress) {
  auto account = env.cloud.signUp("hari@example.com");
  ASSERT_TRUE(account.ok());
  // The wrapper hands back this same account on both sign-ins, so the second one finds the
  // document that the first one created.
  const std::string uid = account.value().uid;

  // A provider that gives no address: the document is created with an empty one.
  social->googleEmail = "";
  auto first = google();
  ASSERT_TRUE(first.ok()) << describeError(first.error());
  EXPECT_EQ(first.value().uid, uid);
  EXPECT_EQ(first.value().email, "");
  // The wrapper emptied the display name, so the new document gets the fallback name.
  EXPECT_EQ(first.value().fullName, "User");

  // Later the provider knows the address: the empty `email` is filled and stamped.
  social->googleEmail = "hari.g@example.com";
  auto second = google();
  ASSERT_TRUE(second.ok()) << describeError(second.error());
  EXPECT_EQ(second.value().email, "hari.g@example.com");
  EXPECT_TRUE(second.value().updatedAt.has_value());
}

TEST_F(AuthRepositoryTest, SocialSignInNeverLoadsAnotherAccountWithTheSameAddress) {
  // The first account's document holds the address.
  auto owner = signUp("shared@example.com", "Owner");
  ASSERT_TRUE(owner.ok());
  signOut();
  // A second, plain account (no operator rights to list `users`) signs in with a provider that
  // reports the same address.
  auto other = env.cloud.signUp("second@example.com");
  ASSERT_TRUE(other.ok());
  // Signing up on the cloud leaves this account signed in, so the wrapper returns its uid together
  // with the address held by the first account's document.
  const std::string secondUid = other.value().uid;
  social->googleEmail = "shared@example.com";

  auto result = google();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(shown(result.error()),
            "An account already exists with this email. Please sign in using the original "
            "method.");
  EXPECT_EQ(codeOf(result.error()), "account-exists-with-different-credential");
  // This refusal ends the session, unlike the failed password sign-in of an account without a
  // document, which stays signed in.
  EXPECT_FALSE(repo->isSignedIn());
  // The refusal signed the account out, so it is signed in again before its own document is read.
  // No document may have been left behind by the refused attempt.
  ASSERT_TRUE(env.cloud.signIn("second@example.com").ok());
  EXPECT_FALSE(env.cloud.get("users/" + secondUid).value().exists);
  EXPECT_EQ(sink->all.find("shared@example.com"), std::string::npos) << sink->all;
}

TEST_F(AuthRepositoryTest, AMissingAddressThatAnotherAccountHoldsIsRefused) {
  ASSERT_TRUE(signUp("taken@example.com", "Owner").ok());
  signOut();
  // A plain account whose provider gave no address.
  ASSERT_TRUE(env.cloud.signUp("nomail@example.com").ok());
  social->googleEmail = "";
  auto created = google();
  ASSERT_TRUE(created.ok()) << describeError(created.error());
  const std::string uid = created.value().uid;
  social->withoutEmail = true;

  auto refused =
      awaitOutcome<UserModel>([&](auto d) { repo->captureMissingEmail(" taken@example.com ", d); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(codeOf(refused.error()), "email-already-in-use");
  EXPECT_EQ(shown(refused.error()), "This email is already linked to another account.");
  // The refused address was not stored, so the field is still empty and the next capture can fill
  // it.
  EXPECT_EQ(env.cloud.get("users/" + uid).value().data["email"], "");

  auto saved =
      awaitOutcome<UserModel>([&](auto d) { repo->captureMissingEmail("mine@example.com", d); });
  ASSERT_TRUE(saved.ok()) << describeError(saved.error());
  EXPECT_EQ(saved.value().email, "mine@example.com");
}

TEST_F(AuthRepositoryTest, AccountEditsAndTheirRefusals) {
  // Must come before the sign-up, while nobody is signed in.
  EXPECT_EQ(codeOf(awaitOutcome<void>([&](auto d) { repo->requestDataDeletion(d); }).error()),
            "not-signed-in");
  ASSERT_TRUE(signUp("gita@example.com", "Gita").ok());
  const std::string uid = social->currentUser()->uid;

  auto captured =
      awaitOutcome<UserModel>([&](auto d) { repo->captureMissingEmail("  x@example.com ", d); });
  ASSERT_FALSE(captured.ok());
  EXPECT_EQ(codeOf(captured.error()), "email-already-set");
  // This account already has an address, yet blank input gives missing-email, so the check for
  // blank text comes before the check for an existing address.
  auto blank = awaitOutcome<UserModel>([&](auto d) { repo->captureMissingEmail("   ", d); });
  EXPECT_EQ(codeOf(blank.error()), "missing-email");

  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { repo->requestDataDeletion(d); }).ok());
  // One request writes two entries into the user document, one for the data and one for the
  // account, the latter with the ids of the linked providers.
  auto doc = env.cloud.get("users/" + uid).value();
  EXPECT_EQ(doc.data["fullName"], "Gita");  // merged, the rest stays
  EXPECT_EQ(doc.data["dataDeletionRequest"]["status"], "pending");
  EXPECT_EQ(doc.data["accountDeletionRequest"]["providerIds"], CloudJson::array({"password"}));

  // The repeated "password" gives one label and the unknown "x" gives none, so four ids become two
  // labels in the order they first appear.
  EXPECT_EQ(AuthRepository::providerLabelsFromIds({"password", "google.com", "password", "x"}),
            (std::vector<std::string>{"Email", "Google"}));
  EXPECT_EQ(repo->linkedProviderLabels(), std::vector<std::string>{"Email"});
  // The digest is written as 64 lower-case hex digits.
  EXPECT_EQ(AuthRepository::sha256ofString("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(AuthRepository::generateNonce().size(), 32u);
}

}  // namespace
}  // namespace veltaro
