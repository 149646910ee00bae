/*
 * Runs the embedded auth service against a real store in a temporary folder, with CloudEnv playing
 * one running app. Tests sign up, sign in and refresh tokens through it, and open another CloudEnv
 * on the same folder to act as a restart or a second app. Mail is read back from files in the
 * outbox folder, where lastMail finds the action code that the next call needs. Rules that depend
 * on time are tested by moving the env's time forward, and operator claims are set directly in the
 * database file.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/embedded_auth.h"
#include "app/core/platform/cloud/sqlite_connection.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro::test {
namespace {

namespace fs = std::filesystem;

// One outbox message split into the header values the tests need. A field stays empty when its
// header line is absent, so tests can check code for emptiness before using it.
struct OutboxMail {
  std::string to;
  std::string mode;
  std::string code;
  std::string text;
};

// The newest message in the outbox.
OutboxMail lastMail(const std::string& dataDir) {
  // Directory iteration comes in no fixed order, so the newest file is the one whose name sorts
  // last. This relies on the outbox giving later messages greater names.
  fs::path newest;
  for (const auto& entry : fs::directory_iterator(dataDir + "/outbox")) {
    if (newest.empty() || entry.path().filename() > newest.filename()) newest = entry.path();
  }
  OutboxMail mail;
  // With an empty outbox, newest is still an empty path, the stream does not open and all fields
  // come back empty.
  std::ifstream in(newest);
  std::stringstream all;
  all << in.rdbuf();
  mail.text = all.str();
  std::istringstream lines(mail.text);
  for (std::string line; std::getline(lines, line);) {
    // Each offset is the length of its prefix: 4, 6 and 9 characters. If a header appeared twice,
    // the later line would win.
    if (line.starts_with("To: ")) mail.to = line.substr(4);
    if (line.starts_with("mode: ")) mail.mode = line.substr(6);
    if (line.starts_with("oobCode: ")) mail.code = line.substr(9);
  }
  return mail;
}

std::size_t outboxSize(const std::string& dataDir) {
  // The folder may not exist before the first mail, and directory_iterator would throw on a
  // missing folder, so that case counts as zero messages.
  if (!fs::exists(dataDir + "/outbox")) return 0;
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dataDir + "/outbox"), fs::directory_iterator()));
}

class EmbeddedAuthTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay declared after dir, because members are initialised in order of declaration and this
  // one reads dir.path(). The cloud folder itself is not created here.
  std::string data = dir.path() + "/cloud";
};

TEST_F(EmbeddedAuthTest, SignUpSignsInAndSignInFindsTheAccount) {
  CloudEnv env(data);
  auto created = env.signUp("Asha@Example.com");
  ASSERT_TRUE(created.ok()) << created.error().toString();
  // The address is kept as it was typed, even though lookups ignore case.
  EXPECT_EQ(created.value().email, "Asha@Example.com");
  EXPECT_FALSE(created.value().emailVerified);
  ASSERT_EQ(created.value().providerData.size(), 1u);
  EXPECT_EQ(created.value().providerData[0].providerId, "password");
  ASSERT_TRUE(env.auth().currentUser());
  EXPECT_EQ(env.auth().currentUser()->uid, created.value().uid);

  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env.auth().signOut(cb); }).ok());
  EXPECT_FALSE(env.auth().currentUser());

  // Addresses are matched without regard to case.
  auto signedIn = env.signIn("asha@example.com");
  ASSERT_TRUE(signedIn.ok()) << signedIn.error().toString();
  EXPECT_EQ(signedIn.value().uid, created.value().uid);

  // The clash is found under a third spelling, so uniqueness ignores case just as sign-in does.
  EXPECT_EQ(env.signUp("ASHA@example.com").error().code, "email-already-in-use");
}

// Another process writing the store all the time (the admin tool, a second window) only makes a
// sign-in wait for its turn.
TEST_F(EmbeddedAuthTest, SignInWorksWhileAnotherConnectionKeepsWriting) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("asha@example.com").ok());
  // Both are atomic because the writer thread and the test thread touch them at the same time.
  std::atomic<bool> stop{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    // The connection is opened inside the thread, so the writer shares no SQLite handle with env.
    SqliteConnection other(cloudDatabaseFile(data));
    while (!stop) {
      SqliteTransaction tx(other);
      SqliteStatement st(other.handle(),
                         "INSERT OR REPLACE INTO documents(path, parent, data, create_time, "
                         "update_time) VALUES('load/doc', 'load', '{}', ?1, ?1)");
      // The counter goes into both time columns through ?1, so successive writes differ. REPLACE
      // keeps it to a single row, however long the loop runs.
      st.bind(1, static_cast<std::int64_t>(writes.load())).step();
      tx.commit();
      ++writes;
      // The pause comes after the commit, so it is spent outside the transaction and leaves
      // sign-ins a gap to get in.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a steady stream of writes
    }
  });
  int failed = 0;
  std::string firstError;
  // Failures are counted here rather than asserted. A fatal assertion would return while the
  // thread is still joinable, and destroying a joinable std::thread ends the whole process.
  for (int i = 0; i < 20; ++i) {
    auto in = env.signIn("asha@example.com");
    if (!in.ok()) {
      if (failed++ == 0) firstError = in.error().toString();
    }
  }
  // The flag must be set before the join, or the writer's loop would never end.
  stop = true;
  writer.join();
  // Shows that the writer really ran; without any writes the sign-ins would have met no
  // competition and proved nothing.
  EXPECT_GT(writes.load(), 0);
  EXPECT_EQ(failed, 0) << firstError;
}

// A store file that is not a readable database is kept aside for recovery and the cloud starts
// clean, saying so to whoever opened it.
TEST_F(EmbeddedAuthTest, ADamagedStoreIsSetAsideAndTheCloudStartsClean) {
  // An ofstream does not create folders, so the data folder has to exist before the damaged file
  // is written.
  fs::create_directories(data);
  const std::string file = cloudDatabaseFile(data);
  // A SQLite file begins with a fixed header text, which a run of Z bytes cannot match.
  const std::string damaged(8192, 'Z');
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the cloud opens it.
  std::ofstream(file) << damaged;
  std::vector<std::string> resets;
  // The options are filled in by hand because the test needs the onStoreReset hook. The minimum
  // libsodium limits keep password hashing quick.
  EmbeddedCloudOptions options;
  options.dataDir = data;
  options.secrets = std::make_shared<MemorySecretStore>();
  options.auth.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
  options.auth.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
  options.onStoreReset = [&](const std::string& aside) { resets.push_back(aside); };
  {
    // The services live only inside this block, so the store is released before it is opened again
    // below.
    auto opened = await<CloudServices>(
        [&](CloudCallback<CloudServices> cb) { openEmbeddedCloud(options, cb); });
    ASSERT_TRUE(opened.ok()) << opened.error().toString();
    ASSERT_EQ(resets.size(), 1u);
    // Only the start of the name is checked, since the part after the prefix may differ from run
    // to run.
    EXPECT_TRUE(resets[0].starts_with(file + ".corrupt-")) << resets[0];
    std::ifstream kept(resets[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    auto user = await<CloudUser>([&](CloudCallback<CloudUser> cb) {
      opened.value().auth->createUserWithEmailAndPassword("asha@example.com", "secret-1", cb);
    });
    EXPECT_TRUE(user.ok()) << user.error().toString();
  }
  // The clean store is fine next time: nothing more is set aside.
  CloudEnv env(data);
  // Finds the account created in the block above, which another reset would have lost. The
  // helper's default password therefore has to match the one used there.
  EXPECT_TRUE(env.signIn("asha@example.com").ok());
  EXPECT_EQ(resets.size(), 1u);
}

TEST_F(EmbeddedAuthTest, RefusesBadCredentialsAndInputs) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("ram@example.com", "correct-horse").ok());
  // Signing up also signs in, so without this step the check for no current user in the loop would
  // fail at once.
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env.auth().signOut(cb); }).ok());

  // One refused attempt. signUp chooses which call is made with the address and password, and code
  // is the error it must give.
  struct Case {
    const char* email;
    const char* password;
    bool signUp;
    const char* code;
  };
  // A wrong password and an unknown address share invalid-credential, so the answer does not tell
  // whether an account exists. A five-character password is refused at sign-up as too weak.
  const Case cases[] = {
      {"ram@example.com", "wrong-horse", false, "invalid-credential"},
      {"nobody@example.com", "correct-horse", false, "invalid-credential"},
      {"not-an-address", "correct-horse", false, "invalid-email"},
      {"", "correct-horse", false, "missing-email"},
      {"ram@example.com", "", false, "missing-password"},
      {"new@example.com", "12345", true, "weak-password"},
      {"two@@example.com", "correct-horse", true, "invalid-email"},
      {"space @example.com", "correct-horse", true, "invalid-email"},
  };
  for (const auto& c : cases) {
    auto r = c.signUp ? env.signUp(c.email, c.password) : env.signIn(c.email, c.password);
    ASSERT_FALSE(r.ok()) << c.email;
    EXPECT_EQ(r.error().code, c.code) << c.email << " / " << c.password;
    EXPECT_FALSE(env.auth().currentUser());
  }
}

TEST_F(EmbeddedAuthTest, PasswordsAreStoredOnlyAsArgon2idHashes) {
  {
    // The env is closed at the end of this block, before the raw files are read.
    CloudEnv env(data);
    ASSERT_TRUE(env.signUp("sita@example.com", "plain-text-pw").ok());
  }
  std::ifstream in(cloudDatabaseFile(data), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In WAL mode SQLite can hold recent writes in this side file, so both are searched. If it is
  // missing, the stream yields nothing and only the main file counts.
  std::ifstream wal(cloudDatabaseFile(data) + "-wal", std::ios::binary);
  bytes.append((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("plain-text-pw"), std::string::npos);
  // This positive check keeps the one before it honest: an empty or unreadable file would not
  // contain the password either.
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
}

TEST_F(EmbeddedAuthTest, TokensExpireAndRefreshWithTheirClaims) {
  CloudEnv env(data);
  auto user = env.signUp("hari@example.com");
  ASSERT_TRUE(user.ok());
  // verifyIdToken is called on the concrete class. The cast is unchecked, so env.auth() must
  // really be an EmbeddedAuth.
  auto& auth = static_cast<EmbeddedAuth&>(env.auth());

  auto first = env.token();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().claims["sub"], user.value().uid);
  EXPECT_EQ(first.value().claims["email"], "hari@example.com");
  EXPECT_EQ(first.value().signInProvider, "password");
  EXPECT_EQ(first.value().expirationTimeSeconds - first.value().issuedAtSeconds, 3600);
  EXPECT_FALSE(first.value().isAdmin());
  EXPECT_TRUE(auth.verifyIdToken(first.value().token).ok());

  // A held token is given again until it is near its expiry.
  env.advanceSeconds(600);
  // 600 of the 3600 seconds have passed, so 3000 remain and the identical token is expected.
  EXPECT_EQ(env.token().value().token, first.value().token);

  // An hour later the old token is refused and a new one is made on demand.
  env.advanceSeconds(3000);
  EXPECT_EQ(auth.verifyIdToken(first.value().token).error().code, "user-token-expired");
  auto second = env.token();
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.value().token, first.value().token);
  EXPECT_TRUE(auth.verifyIdToken(second.value().token).ok());

  // A tampered token fails verification.
  std::string forged = second.value().token;
  // The swap picks B when the middle character is already A, so the token is sure to change.
  forged[forged.size() / 2] = forged[forged.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(auth.verifyIdToken(forged).error().code, "invalid-user-token");

  // The operator claim arrives with a forced refresh, and leaves the same way.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "HARI@example.com", true).ok());
  // Without a forced refresh the token made before the grant is returned, so the new claim does
  // not show yet.
  EXPECT_FALSE(env.token().value().isAdmin());
  auto promoted = env.token(true);
  ASSERT_TRUE(promoted.ok());
  EXPECT_TRUE(promoted.value().isAdmin());
  EXPECT_EQ(promoted.value().claims["admin"], true);
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "hari@example.com", false).ok());
  EXPECT_FALSE(env.token(true).value().isAdmin());
}

TEST_F(EmbeddedAuthTest, AdminCommandGrantsAndRemovesTheClaim) {
  {
    CloudEnv env(data);
    // The account has to exist first, because granting to an unknown address fails, as checked
    // further down.
    ASSERT_TRUE(env.signUp("op@example.com").ok());
  }
  std::ostringstream out, err;
  EXPECT_EQ(runCloudAdminCommand({"grant", "op@example.com", "--data-dir", data}, out, err), 0);
  CloudEnv env(data);
  // This sign-in comes after the grant, so its token carries the claim from the start and needs no
  // forced refresh.
  ASSERT_TRUE(env.signIn("op@example.com").ok());
  EXPECT_TRUE(env.token().value().isAdmin());

  EXPECT_EQ(runCloudAdminCommand({"revoke", "op@example.com", "--data-dir", data}, out, err), 0);
  // Here the env still holds a token from before the removal, so the refresh must be forced.
  EXPECT_FALSE(env.token(true).value().isAdmin());

  // Exit code 1 means the command was understood but could not be carried out, for an unknown
  // account or a missing data folder. An unknown subcommand gives 2.
  EXPECT_EQ(runCloudAdminCommand({"grant", "who@example.com", "--data-dir", data}, out, err), 1);
  EXPECT_EQ(runCloudAdminCommand({"promote", "op@example.com"}, out, err), 2);
  EXPECT_EQ(runCloudAdminCommand({"grant", "op@example.com", "--data-dir", dir.path() + "/none"},
                                 out, err),
            1);
  // The command's output names no address.
  EXPECT_EQ(out.str().find("op@example.com"), std::string::npos);
}

TEST_F(EmbeddedAuthTest, PasswordResetThroughTheOutbox) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("gita@example.com", "old-password").ok());
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env.auth().signOut(cb); }).ok());

  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().sendPasswordResetEmail("gita@example.com",
                                                  {"https://app.example/auth/action", true}, cb);
              }).ok());
  OutboxMail mail = lastMail(data);
  EXPECT_EQ(mail.to, "gita@example.com");
  EXPECT_EQ(mail.mode, "resetPassword");
  ASSERT_FALSE(mail.code.empty());
  // The address passed with the request becomes the base of the link, with the mode and code added
  // as query parameters.
  EXPECT_NE(mail.text.find("https://app.example/auth/action?mode=resetPassword&oobCode="),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((data + "/outbox").c_str(), &st), 0);
  // The mask keeps the permission bits only. 0700 shuts out other users of the machine, which
  // matters because the folder holds working reset codes.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Verifying only looks the code up and does not use it up; the same code is confirmed below.
  auto email = await<std::string>(
      [&](CloudCallback<std::string> cb) { env.auth().verifyPasswordResetCode(mail.code, cb); });
  ASSERT_TRUE(email.ok());
  EXPECT_EQ(email.value(), "gita@example.com");
  // A refused password must leave the code usable, so that the user can try again with a better
  // one.
  EXPECT_EQ(awaitStatus([&](CloudStatusCallback cb) {
              env.auth().confirmPasswordReset(mail.code, "123", cb);
            })
                .error()
                .code,
            "weak-password");
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().confirmPasswordReset(mail.code, "new-password", cb);
              }).ok());
  // A code works once.
  EXPECT_EQ(awaitStatus([&](CloudStatusCallback cb) {
              env.auth().confirmPasswordReset(mail.code, "other-password", cb);
            })
                .error()
                .code,
            "invalid-action-code");
  EXPECT_EQ(env.signIn("gita@example.com", "old-password").error().code, "invalid-credential");
  EXPECT_TRUE(env.signIn("gita@example.com", "new-password").ok());

  // An unknown address is not revealed and gets no mail.
  const std::size_t before = outboxSize(data);
  EXPECT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().sendPasswordResetEmail("ghost@example.com", {}, cb);
              }).ok());
  EXPECT_EQ(outboxSize(data), before);
}

TEST_F(EmbeddedAuthTest, ResetCodesExpireAfterAnHour) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("old@example.com").ok());
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().sendPasswordResetEmail("old@example.com", {}, cb);
              }).ok());
  OutboxMail mail = lastMail(data);
  // One second past the hour of 3600 seconds.
  env.advanceSeconds(3601);
  EXPECT_EQ(await<ActionCodeInfo>([&](CloudCallback<ActionCodeInfo> cb) {
              env.auth().checkActionCode(mail.code, cb);
            })
                .error()
                .code,
            "expired-action-code");
  // A code that was never issued gets a different error from one that was issued and has run out.
  EXPECT_EQ(await<ActionCodeInfo>([&](CloudCallback<ActionCodeInfo> cb) {
              env.auth().checkActionCode("made-up", cb);
            })
                .error()
                .code,
            "invalid-action-code");
}

TEST_F(EmbeddedAuthTest, EmailVerificationAndAddressChangeWithRecovery) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("mina@example.com").ok());
  ASSERT_TRUE(
      awaitStatus([&](CloudStatusCallback cb) { env.auth().sendEmailVerification({}, cb); }).ok());
  OutboxMail verify = lastMail(data);
  EXPECT_EQ(verify.mode, "verifyEmail");
  // With no settings given, the link falls back to the app's own veltaro scheme.
  EXPECT_NE(verify.text.find("veltaro://auth/action?mode=verifyEmail&oobCode="), std::string::npos);
  // Checking a code reports its mode without spending it, so applyActionCode still succeeds with
  // it below.
  auto info = await<ActionCodeInfo>(
      [&](CloudCallback<ActionCodeInfo> cb) { env.auth().checkActionCode(verify.code, cb); });
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.value().mode, "verifyEmail");
  // A verification code is no reset code.
  EXPECT_EQ(await<std::string>([&](CloudCallback<std::string> cb) {
              env.auth().verifyPasswordResetCode(verify.code, cb);
            })
                .error()
                .code,
            "invalid-action-code");
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().applyActionCode(verify.code, cb);
              }).ok());
  EXPECT_TRUE(env.auth().currentUser()->emailVerified);
  // The token is requested without forcing a refresh and must already show the verified address.
  EXPECT_EQ(env.token().value().claims["email_verified"], true);

  // Changing the address: confirmed at the new one, undone from the old one.
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().verifyBeforeUpdateEmail("mina.new@example.com", {}, cb);
              }).ok());
  OutboxMail change = lastMail(data);
  EXPECT_EQ(change.to, "mina.new@example.com");
  // Asking for the change alters nothing yet; the old address stays until the code sent to the new
  // one is applied.
  EXPECT_EQ(env.auth().currentUser()->email, "mina@example.com");
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().applyActionCode(change.code, cb);
              }).ok());
  EXPECT_EQ(env.auth().currentUser()->email, "mina.new@example.com");
  // Applying the change sends a further message, to the old address, so the outbox must be read
  // again for its code.
  OutboxMail recover = lastMail(data);
  EXPECT_EQ(recover.to, "mina@example.com");
  EXPECT_EQ(recover.mode, "recoverEmail");
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                env.auth().applyActionCode(recover.code, cb);
              }).ok());
  EXPECT_EQ(env.auth().currentUser()->email, "mina@example.com");
}

TEST_F(EmbeddedAuthTest, SessionSurvivesARestartAndSignOutEndsIt) {
  // Shared by the envs in this test, it outlives each of them as a secure store outlives a run of
  // the app.
  auto secrets = std::make_shared<MemorySecretStore>();
  std::string uid;
  {
    CloudEnv env(data, secrets);
    auto user = env.signUp("kiran@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                  env.auth().updateProfile("Kiran", std::nullopt, cb);
                }).ok());
  }
  // The key and the session are in the secure store, never in the cloud folder's files.
  ASSERT_TRUE(secrets->values.count(kSigningKeySecret));
  ASSERT_TRUE(secrets->values.count(kSessionSecret));
  {
    // A new env over the same folder and secrets acts as the restart. No sign-in is made, so the
    // user can only come from the saved session.
    CloudEnv env(data, secrets);
    ASSERT_TRUE(env.auth().currentUser());
    EXPECT_EQ(env.auth().currentUser()->uid, uid);
    EXPECT_EQ(env.auth().currentUser()->displayName, "Kiran");
    ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env.auth().signOut(cb); }).ok());
  }
  EXPECT_FALSE(secrets->values.count(kSessionSecret));
  CloudEnv env(data, secrets);
  EXPECT_FALSE(env.auth().currentUser());
}

TEST_F(EmbeddedAuthTest, WithoutAKeyringNothingIsSaved) {
  auto secrets = std::make_shared<MemorySecretStore>();
  secrets->available = false;
  {
    CloudEnv env(data, secrets);
    ASSERT_TRUE(env.signUp("nokeyring@example.com").ok());
    // The running app still works without a keyring: tokens are issued, but the session ends with
    // the env.
    EXPECT_TRUE(env.token().ok());
  }
  EXPECT_TRUE(secrets->values.empty());
  CloudEnv env(data, secrets);
  EXPECT_FALSE(env.auth().currentUser());
}

TEST_F(EmbeddedAuthTest, PasswordChangeNeedsARecentSignInAndEndsOtherSessions) {
  CloudEnv first(data);
  ASSERT_TRUE(first.signUp("dev@example.com", "first-pass").ok());
  // Built from the folder alone, so the two envs share accounts but not a session.
  CloudEnv second(data);
  ASSERT_TRUE(second.signIn("dev@example.com", "first-pass").ok());

  // The sign-in is now 301 seconds old, which is too old for changing a password.
  first.advanceSeconds(301);
  EXPECT_EQ(
      awaitStatus([&](CloudStatusCallback cb) { first.auth().updatePassword("second-pass", cb); })
          .error()
          .code,
      "requires-recent-login");
  // Signing in again makes the second app's sign-in recent enough for the change that follows.
  ASSERT_TRUE(second.signIn("dev@example.com", "first-pass").ok());
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) {
                second.auth().updatePassword("second-pass", cb);
              }).ok());
  // The first app's session ended with the old password.
  EXPECT_EQ(first.token(true).error().code, "user-token-expired");
  EXPECT_FALSE(first.auth().currentUser());
  EXPECT_TRUE(second.token(true).ok());
}

TEST_F(EmbeddedAuthTest, SocialProvidersAreNotAvailable) {
  CloudEnv env(data);
  for (const char* provider : {kGoogleProviderId, kAppleProviderId}) {
    auto r = await<CloudUser>([&](CloudCallback<CloudUser> cb) {
      env.auth().signInWithProvider(provider, {"email", "profile"}, cb);
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "operation-not-allowed");
    EXPECT_EQ(r.error().message, "This sign-in method is not available in this build.");
  }
}

TEST_F(EmbeddedAuthTest, DeletingTheAccountSignsOutAndFreesTheAddress) {
  CloudEnv env(data);
  ASSERT_TRUE(env.signUp("gone@example.com").ok());
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env.auth().deleteUser(cb); }).ok());
  EXPECT_FALSE(env.auth().currentUser());
  // A deleted account answers just like an unknown address.
  EXPECT_EQ(env.signIn("gone@example.com").error().code, "invalid-credential");
  EXPECT_TRUE(env.signUp("gone@example.com").ok());
}

}  // namespace
}  // namespace veltaro::test
