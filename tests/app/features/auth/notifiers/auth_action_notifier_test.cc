/*
 * Checks what happens when a user opens an account link from an e-mail, using the real notifier
 * and repository on an embedded cloud. The codes are read from the mails the cloud writes to its
 * outbox. `initialize` takes a mode and a code and ends in an error, a success or the form for a
 * new password, and from that form `submitNewPassword` leads to success. The last field of the
 * compared state tells whether the user ends up signed in, which is reported separately from the
 * link having worked. Two tests replace or bypass part of the account data to show the two coming
 * apart, and a short one at the end covers how the social sign-in providers print.
 */
#include "app/features/auth/notifiers/auth_action_notifier.h"

#include <gtest/gtest.h>

#include "app/core/notifiers/user_account_service.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/features/auth/notifiers/login_notifier.h"
#include "app/features/auth/notifiers/o_auth_notifier.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "tests/app/features/auth/auth_test_env.h"

namespace veltaro {
namespace {

using S = AuthActionStatus;

// The order of the members matters: the container is built from the environment's overrides, and
// the subscription belongs to the container, so they are torn down in reverse, with the
// environment last.
class AuthActionNotifierTest : public ::testing::Test {
 protected:
  AuthActionNotifierTest() : container(env.overrides()) {
    // The subscription is kept in a member, so the provider is listened to for the whole test and
    // not just during one read.
    sub = container.listen(authActionProvider, [](const AuthActionState&) {});
  }

  AuthActionNotifier& notifier() { return container.notifier(authActionProvider); }
  const AuthActionState& state() { return container.read(authActionProvider); }
  // Waits until the link leaves `verifying` / `submitting`.
  const AuthActionState& settle() {
    // An EXPECT lets a timeout be recorded while the state is still returned, so the caller's
    // comparison shows where the flow got stuck.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return state().status != S::verifying && state().status != S::submitting; }, 30000));
    return state();
  }
  // Leaves the new user signed in, so tests that need a signed-out start have to sign out
  // themselves. A failed ASSERT in here returns from this helper only, not from the test that
  // called it.
  void signUp(const std::string& email, const std::string& password = "secret-12") {
    auto keep = container.listen(signupProvider, [](const AuthState&) {});
    container.notifier(signupProvider).signup(email, "Asha Rai", password);
    ASSERT_TRUE(
        test::pumpUntil([&] { return !container.read(signupProvider).isLoading(); }, 30000));
    ASSERT_TRUE(container.read(signupProvider).isAuthenticated())
        << container.read(signupProvider).toString();
  }
  // Waits for the call to finish, so its effect, such as a mail in the outbox or an ended session,
  // is there before the next step.
  void send(const std::function<void(AuthRepository&, std::function<void(Outcome<void>)>)>& f) {
    auto repo = container.read(authRepositoryProvider);
    ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) { f(*repo, done); }).ok());
  }

  test::AuthTestEnv env;
  ProviderContainer container;
  ProviderSubscription sub;
};

TEST_F(AuthActionNotifierTest, EmptyCodeSucceedsWhateverTheMode) {
  // The same kind of unknown mode is refused when a code comes with it, as the next test shows, so
  // the empty code is decided before the mode is looked at.
  notifier().initialize("anything", "");
  EXPECT_EQ(settle(), (AuthActionState{S::success, std::nullopt,
                                       "You\u2019re all set. You can sign in with your new "
                                       "password.",
                                       false}));
}

// The user is signed in here, yet the state reports false, so the flag is not simply a copy of the
// session.
TEST_F(AuthActionNotifierTest, UnknownModeIsRefusedAndReportsSignedOut) {
  signUp("asha@example.com");
  notifier().initialize("deleteEverything", "abc");
  EXPECT_EQ(settle(),
            (AuthActionState{S::error, std::nullopt,
                             "This link is not valid. Please request a new one.", false}));
  // A second initialise of the same holder does nothing.
  notifier().initialize("", "");
  // An empty code alone would lead to success, so a status that is still an error proves that the
  // second call was ignored.
  EXPECT_EQ(state().status, S::error);
}

// A code the cloud does not accept is told apart from an unknown mode: the text says "no longer
// valid" instead of "not valid".
TEST_F(AuthActionNotifierTest, BrokenCodeReadsAsTheLinkSentence) {
  notifier().initialize("resetPassword", "not-a-code");
  const auto& s = settle();
  EXPECT_EQ(s.status, S::error);
  EXPECT_EQ(s.message, "This link is no longer valid. Please request a new one.");
}

TEST_F(AuthActionNotifierTest, ResetFormThenNewPasswordSignsTheUserIn) {
  signUp("asha@example.com");
  // Clearing the user empties the app's own record, and the sign-out below ends the cloud session.
  // With both gone, the user found at the end can only come from the reset.
  container.notifier(userProvider).clearUser();
  send([](AuthRepository& r, auto done) { r.signOut(done); });
  send([](AuthRepository& r, auto done) { r.sendPasswordResetEmail("asha@example.com", done); });
  const auto code = env.lastCode("resetPassword");
  ASSERT_TRUE(code.has_value());

  notifier().initialize("resetPassword", *code);
  // The address is known from the code alone, as nobody is signed in at this point.
  EXPECT_EQ(settle(), (AuthActionState{S::resetForm, "asha@example.com", std::nullopt, false}));

  // What a screen held while nobody was signed in starts over with the sign-in.
  auto selection = container.listen(selectedPortfolioIdProvider, [](const auto&) {});
  container.notifier(selectedPortfolioIdProvider).select("left-from-before");
  notifier().submitNewPassword("brand-new-pass", *code);
  // Read without pumping first: the status has to change within the call itself, before any answer
  // arrives.
  EXPECT_EQ(state().status, S::submitting);
  EXPECT_EQ(settle(), (AuthActionState{S::success, "asha@example.com",
                                       "Your password has been updated.", true}));
  ASSERT_TRUE(container.read(userProvider).user.has_value());
  EXPECT_EQ(container.read(userProvider).user->email, "asha@example.com");
  // The selection made before the sign-in is gone, so nothing chosen in the signed-out state
  // carries over to the user.
  EXPECT_EQ(container.read(selectedPortfolioIdProvider), std::nullopt);
}

TEST_F(AuthActionNotifierTest, ResetSucceedsEvenWhenTheFollowingSignInFails) {
  // An account without its document: the reset works, signing in afterwards does not.
  ASSERT_TRUE(env.cloud.signUp("nodoc@example.com", "secret-12").ok());
  send([](AuthRepository& r, auto done) { r.signOut(done); });
  send([](AuthRepository& r, auto done) { r.sendPasswordResetEmail("nodoc@example.com", done); });
  const auto code = env.lastCode("resetPassword");
  ASSERT_TRUE(code.has_value());
  notifier().initialize("resetPassword", *code);
  ASSERT_EQ(settle().status, S::resetForm);
  notifier().submitNewPassword("brand-new-pass", *code);
  // The message is the same as after a full success and only the flag differs, because the
  // password did change.
  EXPECT_EQ(settle(), (AuthActionState{S::success, "nodoc@example.com",
                                       "Your password has been updated.", false}));
}

// Accounts whose record cannot be loaded (the database is unreachable, say).
class UnloadableAccounts : public UserAccountService {
 public:
  template <typename T>
  static void fail(Done<T> done) {
    // The failure is posted to the main loop, so it arrives after the call has returned, as an
    // answer from a real service would.
    postToMainLoop([done] {
      done(Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("unreachable"))));
    });
  }
  void getCurrentUser(Done<std::optional<UserModel>> done) override { fail(done); }
  // The session counts as present, which leaves the loading of the record as the part that fails.
  bool isSignedIn() const override { return true; }
  void signOut(Done<void> done) override { fail(done); }
  void sendEmailVerification(Done<void> done) override { fail(done); }
  void reloadAndReadEmailVerified(Done<bool> done) override { fail(done); }
  void captureMissingEmail(const std::string&, Done<UserModel> done) override { fail(done); }
  void updateDisplayName(const std::string&, Done<void> done) override { fail(done); }
};

// Written without the fixture because its container is built from the environment's overrides
// alone, while this test has to add the failing account service before the container exists.
TEST(AuthActionNotifierResetTest, ASignInWhoseRecordDoesNotLoadIsNotReportedAsSignedIn) {
  test::AuthTestEnv env;
  auto overrides = env.overrides();
  overrides.push_back(
      userAccountServiceProvider.overrideWithValue(std::make_shared<UnloadableAccounts>()));
  ProviderContainer container(overrides);
  auto sub = container.listen(authActionProvider, [](const AuthActionState&) {});
  auto users = container.listen(userProvider, [](const UserState&) {});
  auto repo = container.read(authRepositoryProvider);
  // The account is created through the repository, which does not go through the failing service,
  // so it has its document and signing in can work.
  ASSERT_TRUE(test::awaitOutcome<UserModel>([&](auto done) {
                repo->createUserWithEmailAndPassword("ravi@example.com", "Ravi", "secret-12", done);
              }).ok());
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) { repo->signOut(done); }).ok());
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) {
                repo->sendPasswordResetEmail("ravi@example.com", done);
              }).ok());
  const auto code = env.lastCode("resetPassword");
  ASSERT_TRUE(code.has_value());

  auto& notifier = container.notifier(authActionProvider);
  auto settled = [&] {
    const auto s = container.read(authActionProvider).status;
    return s != S::verifying && s != S::submitting;
  };
  notifier.initialize("resetPassword", *code);
  ASSERT_TRUE(test::pumpUntil(settled, 30000));
  notifier.submitNewPassword("brand-new-pass", *code);
  ASSERT_TRUE(test::pumpUntil(settled, 30000));
  // The reset and the sign-in worked, loading the record did not: the page must not go home.
  EXPECT_EQ(
      container.read(authActionProvider),
      (AuthActionState{S::success, "ravi@example.com", "Your password has been updated.", false}));
  // No user record may be left behind, in line with the false flag above.
  EXPECT_FALSE(container.read(userProvider).user.has_value());
}

TEST_F(AuthActionNotifierTest, VerificationLinkMarksTheAccountVerified) {
  signUp("asha@example.com");
  send([](AuthRepository& r, auto done) { r.sendEmailVerification(done); });
  const auto code = env.lastCode("verifyEmail");
  ASSERT_TRUE(code.has_value());
  notifier().initialize("verifyEmail", *code);
  EXPECT_EQ(settle(),
            (AuthActionState{S::success, std::nullopt, "Your email has been verified.", true}));
  // The record held by the app is updated too, so screens that read the user see the change
  // without a new sign-in.
  EXPECT_TRUE(container.read(userProvider).user->isEmailVerified);

  // A second link for an address already verified succeeds without applying anything.
  ProviderContainer again(env.overrides());
  // A fresh container is needed because a notifier takes only its first `initialize`. It shares
  // the same cloud, where the user is still signed in and now verified.
  auto keep = again.listen(authActionProvider, [](const AuthActionState&) {});
  again.notifier(authActionProvider).initialize("verifyEmail", "used-code");
  // Read straight after the call with no pumping, so the answer comes from the known state of the
  // account and "used-code" does not lead to an error.
  EXPECT_EQ(again.read(authActionProvider).message, "Your email is already verified.");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// The social sign-in family's members print with their type, as the auth flows' logs name them.
TEST(OAuthProviderFamily, MembersPrintWithTheirType) {
  // `describe()` includes the member's argument, while `name()` gives the family's name alone and
  // so cannot tell two members apart.
  EXPECT_EQ(oAuthProvider(SocialAuthType::google).describe(),
            "oAuthProvider(SocialAuthType.google)");
  EXPECT_EQ(oAuthProvider(SocialAuthType::apple).describe(), "oAuthProvider(SocialAuthType.apple)");
  EXPECT_EQ(oAuthProvider(SocialAuthType::google).name(), "oAuthProvider");
}

}  // namespace
}  // namespace veltaro
