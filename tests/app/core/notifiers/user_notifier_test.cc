/*
 * Checks the user state: loading, profile edits, e-mail verification, sign-out and the daily
 * prompt for a missing e-mail address. The notifier under test talks to a fake account layer and
 * to a real user repository on a cloud test environment, so results can be compared both in the
 * state and in the stored document. Answers arrive through the main loop, so the helpers start an
 * operation and pump until its callback has run. The prompt gate is tested apart from the
 * notifier, on its own box store.
 */
#include "app/core/notifiers/user_notifier.h"

#include <gtest/gtest.h>

#include <ctime>
#include <utility>

#include "app/core/errors/message_exception.h"
#include "app/core/notifiers/user_account_service.h"
#include "app/core/platform/box_store.h"
#include "app/core/repositories/user_repository.h"
#include "app/core/services/box_cache_service.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

// The account layer as the user state sees it; answers on the next main-loop turn, or holds the
// answer to getCurrentUser while `holdFetch` is set.
class FakeAccounts : public UserAccountService {
 public:
  // Nullopt stands for an account without a users document.
  std::optional<UserModel> current;
  // Takes precedence over current, so it must be cleared before a fetch can succeed again.
  std::exception_ptr fetchError;
  bool signedIn = false;
  bool verified = false;
  bool holdFetch = false;
  int fetches = 0, signOuts = 0;
  std::vector<std::string> displayNames;
  // The answer kept back while holdFetch is set; the test calls it itself to finish the fetch.
  std::function<void()> heldFetch;

  void getCurrentUser(Done<std::optional<UserModel>> done) override {
    ++fetches;
    // Reads fetchError and current when it runs, not when the fetch was requested, so a held
    // answer reflects whatever the test has set by then.
    auto answer = [this, done] {
      done(fetchError ? Outcome<std::optional<UserModel>>::failure(fetchError)
                      : Outcome<std::optional<UserModel>>::success(current));
    };
    if (holdFetch) {
      heldFetch = answer;
    } else {
      postToMainLoop(answer);
    }
  }
  bool isSignedIn() const override { return signedIn; }
  void signOut(Done<void> done) override {
    ++signOuts;
    // The flag drops at once, before the caller hears that the sign-out is done.
    signedIn = false;
    postToMainLoop([done] { done(Outcome<void>::success()); });
  }
  void sendEmailVerification(Done<void> done) override {
    postToMainLoop([done] { done(Outcome<void>::success()); });
  }
  void reloadAndReadEmailVerified(Done<bool> done) override {
    // The flag is read at delivery, so a change made before the next loop turn still counts.
    postToMainLoop([this, done] { done(Outcome<bool>::success(verified)); });
  }
  void captureMissingEmail(const std::string&, Done<UserModel> done) override {
    // Fails on every call, because the tests use it for the path where an address cannot be
    // captured.
    postToMainLoop([done] {
      done(Outcome<UserModel>::failure(std::make_exception_ptr(
          MessageException("This email is already linked to another account."))));
    });
  }
  void updateDisplayName(const std::string& name, Done<void> done) override {
    // Recorded at the time of the call, so an empty list proves that the account's display name
    // was left alone.
    displayNames.push_back(name);
    postToMainLoop([done] { done(Outcome<void>::success()); });
  }
};

class UserNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud = std::make_unique<test::CloudEnv>(dir.path() + "/cloud");
    auto account = cloud->signUp("sita@example.com");
    ASSERT_TRUE(account.ok());
    // The users document is created under the account's own uid, which storedDoc() uses again to
    // find it.
    uid = account.value().uid;
    auto repo = std::make_shared<UserRepository>(cloud->services.documents);
    std::optional<Outcome<UserModel>> created;
    repo->createUser("sita@example.com", "Sita", false, std::nullopt, uid,
                     [&](Outcome<UserModel> r) { created.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return created.has_value(); }));
    // The starting point of most tests: name "Sita", e-mail not verified, no level.
    record = created->value();
    // Only the account layer is faked; the repository is the real one, so edits reach the stored
    // document.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        userAccountServiceProvider.overrideWithValue(accounts),
        userRepositoryProvider.overrideWithValue(repo),
    });
    sub = container->listen(userProvider, [](const UserState&) {});
  }

  UserNotifier& notifier() { return container->notifier(userProvider); }
  const UserState& state() { return container->read(userProvider); }
  // Starts an operation with a callback of its own and pumps until the outcome is there.
  Outcome<void> run(const std::function<void(UserNotifier::Done)>& op) {
    std::optional<Outcome<void>> out;
    op([&](Outcome<void> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    // After a timeout the EXPECT has already failed the test; the success value just gives the
    // caller something to work with.
    return out ? *out : Outcome<void>::success();
  }
  void fetch() {
    bool done = false;
    notifier().fetchCurrentUser([&](Outcome<void>) { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }, 30000));
  }
  // Reads the document from the store and not from the state, so a change made in memory alone
  // would be noticed.
  CloudJson storedDoc() { return cloud->get("users/" + uid).value().data; }

  test::TempDir dir;
  std::unique_ptr<test::CloudEnv> cloud;
  std::shared_ptr<FakeAccounts> accounts = std::make_shared<FakeAccounts>();
  std::unique_ptr<ProviderContainer> container;
  ProviderSubscription sub;
  std::string uid;
  UserModel record;
};

TEST_F(UserNotifierTest, FetchRoutesEveryOutcomeIntoTheState) {
  EXPECT_EQ(state(), UserState{});

  // Signed in without a users document: signed out, no user, no error.
  accounts->signedIn = true;
  fetch();
  // The account layer reported a sign-in but no user record, so the notifier signs the account out
  // and leaves the state blank.
  EXPECT_EQ(accounts->signOuts, 1);
  EXPECT_EQ(state(), UserState{});

  accounts->fetchError =
      std::make_exception_ptr(MessageException("Failed to get current user data: boom"));
  fetch();
  // The state holds the exception's text form, which puts "Exception: " in front of the message.
  EXPECT_EQ(state(),
            (UserState{std::nullopt, false, "Exception: Failed to get current user data: boom"}));

  accounts->fetchError = nullptr;
  accounts->current = record;
  fetch();
  // A successful fetch also removes the error left by the one before it.
  EXPECT_EQ(state(), (UserState{record, false, std::nullopt}));
}

TEST_F(UserNotifierTest, EnsureLoadedDoesNothingWhileLoadingOrLoaded) {
  accounts->holdFetch = true;
  accounts->current = record;
  bool done = false;
  notifier().fetchCurrentUser([&](Outcome<void>) { done = true; });
  // The answer is being held, so the state stays in loading for as long as the test needs.
  EXPECT_TRUE(state().isLoading);
  notifier().ensureCurrentUserLoaded();
  // The second request found a load under way and did not start another: still one fetch.
  EXPECT_EQ(accounts->fetches, 1);
  // Takes the answer out of the field before running it, so the fake no longer holds a finished
  // fetch.
  auto answer = std::exchange(accounts->heldFetch, nullptr);
  answer();
  // No pumping is needed: the fetch completes inside the account layer's callback.
  ASSERT_TRUE(done);
  EXPECT_EQ(state().user, record);
  notifier().ensureCurrentUserLoaded();
  EXPECT_EQ(accounts->fetches, 1);
}

TEST_F(UserNotifierTest, OperationsThatNeedAUserFailWithoutOne) {
  // Each entry wraps one operation so that run() can supply the callback; all four must fail in
  // the same way.
  const std::vector<std::function<void(UserNotifier::Done)>> ops = {
      [&](auto d) { notifier().updateUserProfile("98", "Sita", {}, {}, false, d); },
      [&](auto d) { notifier().sendEmailVerification(d); },
      [&](auto d) { notifier().refreshEmailVerificationStatus(d); },
      [&](auto d) { notifier().captureMissingEmail("a@b.np", d); },
  };
  for (const auto& op : ops) {
    auto r = run(op);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(errorTextForm(r.error()), "No signed-in user");
    // The failure goes to the caller alone; the state gets no error and does not stay in loading.
    EXPECT_EQ(state(), UserState{});
  }
}

TEST_F(UserNotifierTest, ProfileEditWritesWhatWasGiven) {
  // Puts the record into the state directly, without a fetch.
  notifier().setUser(record);

  // An empty name keeps the stored one and leaves the display name alone; the phone is written
  // even when empty; updating the level to none clears it.
  auto r = run([&](auto d) {
    // The arguments are phone, name, photo, level and whether to update the level. With that last
    // flag true, a level of nullopt means "remove it".
    notifier().updateUserProfile("  ", std::string("   "), std::nullopt, std::nullopt, true, d);
  });
  ASSERT_TRUE(r.ok()) << errorTextForm(r.error());
  EXPECT_TRUE(accounts->displayNames.empty());
  CloudJson stored = storedDoc();
  EXPECT_EQ(stored["fullName"], "Sita");
  EXPECT_EQ(stored["phoneNumber"], "");
  EXPECT_TRUE(stored["userLevel"].is_null());
  // The level's time stamp is written even though the level was removed.
  EXPECT_TRUE(Timestamp::fromJson(stored["userLevelUpdatedAt"]).has_value());
  EXPECT_EQ(state().user->userLevel, std::nullopt);
  EXPECT_FALSE(state().isLoading);

  r = run([&](auto d) {
    notifier().updateUserProfile(" 9800000001 ", std::string(" Sita Sharma "),
                                 std::string(" https://p/x.png "), UserLevel::pro, true, d);
  });
  ASSERT_TRUE(r.ok()) << errorTextForm(r.error());
  // One entry after two edits: the blank name was not passed on, and the second was trimmed first.
  EXPECT_EQ(accounts->displayNames, std::vector<std::string>{"Sita Sharma"});
  const UserModel& user = *state().user;
  EXPECT_EQ(user.fullName, "Sita Sharma");
  // Surrounding spaces are removed from phone, name and photo address before they are kept.
  EXPECT_EQ(user.phoneNumber, "9800000001");
  EXPECT_EQ(user.photoUrl, "https://p/x.png");
  EXPECT_EQ(user.userLevel, UserLevel::pro);
}

TEST_F(UserNotifierTest, VerificationRefreshWritesOnlyAChange) {
  notifier().setUser(record);
  ASSERT_TRUE(run([&](auto d) { notifier().refreshEmailVerificationStatus(d); }).ok());
  // The document was created without an update time, so a null here shows that nothing has been
  // written since.
  EXPECT_TRUE(storedDoc()["updatedAt"].is_null());  // unchanged flag: no write
  EXPECT_EQ(state(), (UserState{record, false, std::nullopt}));

  // The record still says not verified, so this refresh finds a difference and has to write it.
  accounts->verified = true;
  ASSERT_TRUE(run([&](auto d) { notifier().refreshEmailVerificationStatus(d); }).ok());
  EXPECT_EQ(storedDoc()["isEmailVerified"], true);
  EXPECT_TRUE(state().user->isEmailVerified);

  // A failed capture is kept in the state and passed on.
  auto r = run([&](auto d) { notifier().captureMissingEmail("x@y.np", d); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(state().error, "Exception: This email is already linked to another account.");
  // The error is added beside the user, who stays signed in.
  EXPECT_TRUE(state().user.has_value());

  bool cleared = false;
  notifier().clearUser([&](Outcome<void>) { cleared = true; });
  // Checked without pumping: clearing calls back before it returns.
  EXPECT_TRUE(cleared);
  EXPECT_EQ(state(), UserState{});
}

TEST_F(UserNotifierTest, ASignOutDuringTheVerificationRefreshEndsItWithoutWriting) {
  // Both cases matter: without a change there is nothing to write anyway, with one a late answer
  // could bring back the user.
  for (bool changed : {false, true}) {
    notifier().setUser(record);
    accounts->verified = changed;
    std::optional<Outcome<void>> out;
    notifier().refreshEmailVerificationStatus([&](Outcome<void> r) { out.emplace(std::move(r)); });
    // Runs before the loop turns, so the account's answer arrives when the state no longer has a
    // user.
    notifier().clearUser();  // signed out while the account reloads
    ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    ASSERT_FALSE(out->ok());
    EXPECT_EQ(errorTextForm(out->error()), "No signed-in user");
    EXPECT_EQ(state(), UserState{}) << changed;  // the cleared state is not filled again
    // Also holds when the account reported the address as verified: the sign-out came first, so
    // the document keeps false.
    EXPECT_FALSE(storedDoc()["isEmailVerified"].get<bool>());
  }
}

// A wall-clock time in Nepal as a date-time.
DateTime localTime(int year, int month, int day, int hour) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 10 March 2026 becomes year 126, month 2, day
  // 10.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  // The seconds are widened to 64 bits before the multiplication, so the microseconds do not
  // overflow a narrower type.
  return DateTime::fromMicros(static_cast<std::int64_t>(MarketTime::fromFields(tm)) * 1'000'000);
}

TEST(AddEmailPromptGate, RemembersASkipForTheLocalDay) {
  test::TempDir dir;
  // The cache service is global; resetting it at both ends keeps this test apart from others and
  // gives the first checks a closed box.
  BoxCacheService::resetForTesting();
  UserModel noEmail;
  noEmail.uid = "u";
  // An address made of spaces counts as missing.
  noEmail.email = "   ";
  const DateTime evening = localTime(2026, 3, 10, 22);

  // Without the box: always prompt, and a skip is not remembered.
  EXPECT_TRUE(AddEmailPromptGate::shouldPrompt(noEmail, evening));
  AddEmailPromptGate::recordSkip(evening);
  EXPECT_TRUE(AddEmailPromptGate::shouldPrompt(noEmail, evening));

  // Declared in the test and passed by pointer, so the service is reset before the store goes out
  // of scope.
  BoxStore store(dir.path());
  bool opened = false;
  BoxCacheService::init([&] { opened = true; }, &store);
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }));

  UserModel withEmail = noEmail;
  withEmail.email = "a@b.np";
  // Without a user there is nobody to ask, and a user with an address needs no prompt.
  EXPECT_FALSE(AddEmailPromptGate::shouldPrompt(std::nullopt, evening));
  EXPECT_FALSE(AddEmailPromptGate::shouldPrompt(withEmail, evening));
  EXPECT_TRUE(AddEmailPromptGate::shouldPrompt(noEmail, evening));
  AddEmailPromptGate::recordSkip(evening);
  // A skip at 22:00 on the 10th still holds at 23:00, but not at 00:00 on the 11th. Two hours have
  // passed, so the calendar day in Nepal decides, not a span of 24 hours.
  EXPECT_FALSE(AddEmailPromptGate::shouldPrompt(noEmail, localTime(2026, 3, 10, 23)));
  EXPECT_TRUE(AddEmailPromptGate::shouldPrompt(noEmail, localTime(2026, 3, 11, 0)));
  AddEmailPromptGate::clearSkip();
  // The same evening prompts again once the skip is cleared, so the record alone was holding it
  // back.
  EXPECT_TRUE(AddEmailPromptGate::shouldPrompt(noEmail, evening));
  BoxCacheService::resetForTesting();
}

}  // namespace
}  // namespace veltaro
