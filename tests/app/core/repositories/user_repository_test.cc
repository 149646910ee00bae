/*
 * Exercises a user repository against a test cloud environment and a box store, both kept in a
 * temporary directory. The fixture signs up one account, and the tests create, read and update the
 * document under users/ plus its uid. The repository answers through callbacks, which a helper
 * turns into plain return values by pumping until they arrive. Time comes from a fixture member,
 * so a test changes the hour by assigning it. The last-login tests also follow the day kept in the
 * box, which decides whether a later call writes.
 */
#include "app/core/repositories/user_repository.h"

#include <gtest/gtest.h>

#include <ctime>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/box_store.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

// A wall-clock time in Nepal as a date-time.
DateTime localTime(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from zero, so 10 March 2026 is held as 126, 2 and
  // 10.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // The cast comes before the multiplication, so whole seconds become microseconds in 64-bit
  // arithmetic.
  return DateTime::fromMicros(static_cast<std::int64_t>(MarketTime::fromFields(tm)) * 1'000'000);
}

// Starts a callback-style call and pumps until its outcome is in. On a timeout the expectation
// marks the test as failed but does not stop it, so a failed outcome is returned in place of the
// missing one. T cannot be deduced from a lambda, so callers name it.
template <typename T>
Outcome<T> await(const std::function<void(std::function<void(Outcome<T>)>)>& start) {
  std::optional<Outcome<T>> out;
  start([&out](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  return out ? std::move(*out)
             : Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("timeout")));
}

class UserRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud = std::make_unique<test::CloudEnv>(dir.path() + "/cloud");
    store = std::make_unique<BoxStore>(dir.path() + "/boxes");
    store->openBox("cache_metadata", [this](Outcome<std::shared_ptr<Box>> r) { box = r.value(); });
    // The box arrives through a callback, so the wait must end before a test can use it.
    ASSERT_TRUE(test::pumpUntil([&] { return box != nullptr; }));
    // Clock and box are handed over as lambdas that read the fixture's members, so a new clock
    // value takes effect without building the repository again.
    repo = std::make_unique<UserRepository>(
        cloud->services.documents,
        UserRepository::Options{[this] { return clock; }, [this] { return box; }});
    auto account = cloud->signUp("sita@example.com");
    ASSERT_TRUE(account.ok());
    uid = account.value().uid;
  }

  // Writes the document for the account uid names at that moment, so a test that switches accounts
  // must assign uid first.
  UserModel create() {
    return await<UserModel>([&](auto done) {
             repo->createUser("sita@example.com", "Sita", false, std::nullopt, uid, done);
           })
        .value();
  }
  // The outcome tells whether the read worked, the optional whether there is a document. Only for
  // reads expected to succeed; tests of refused reads keep the outcome instead.
  std::optional<UserModel> get(const std::string& id) {
    return await<std::optional<UserModel>>([&](auto done) { repo->getUserById(id, done); }).value();
  }
  Outcome<void> updateLastLogin() {
    return await<void>([&](auto done) { repo->updateLastLogin(uid, done); });
  }
  static std::string failureText(const std::exception_ptr& error) { return errorTextForm(error); }

  // Members are destroyed in reverse order, so the directory outlives the cloud, store and box
  // that were opened in it.
  test::TempDir dir;
  std::unique_ptr<test::CloudEnv> cloud;
  std::unique_ptr<BoxStore> store;
  std::shared_ptr<Box> box;
  std::unique_ptr<UserRepository> repo;
  DateTime clock = localTime(2026, 3, 10, 9, 0);
  std::string uid;
};

TEST_F(UserRepositoryTest, CreatesReadsAndUpdatesTheRecord) {
  EXPECT_EQ(get(uid), std::nullopt);  // no document yet

  UserModel created = create();
  EXPECT_EQ(created.createdAt, clock);
  EXPECT_EQ(created.lastLoginAt, clock);
  auto stored = cloud->get("users/" + uid);
  ASSERT_TRUE(stored.ok());
  for (const char* key : {"phoneNumber", "userLevel", "updatedAt"}) {
    // Checked before the value, to tell a key stored as null from one that is absent.
    ASSERT_TRUE(stored.value().data.contains(key)) << key;
    EXPECT_TRUE(stored.value().data[key].is_null()) << key;
  }
  EXPECT_EQ(get(uid), created);
  EXPECT_TRUE(await<bool>([&](auto done) { repo->userExists(uid, done); }).value());

  auto updated = await<UserModel>([&](auto done) {
    repo->updateUser(uid, {{"phoneNumber", "9800000001"}}, done);
  });
  ASSERT_TRUE(updated.ok()) << failureText(updated.error());
  EXPECT_EQ(updated.value().phoneNumber, "9800000001");
  EXPECT_TRUE(updated.value().updatedAt.has_value());  // the server's time
  // The update named only the phone number, so the other fields must survive it.
  EXPECT_EQ(updated.value().fullName, "Sita");
}

TEST_F(UserRepositoryTest, FailuresCarryTheDatabaseError) {
  // No record was created in this test, so the update meets a missing document.
  auto missing = await<UserModel>([&](auto done) {
    repo->updateUser(uid, {{"phoneNumber", "1"}}, done);
  });
  ASSERT_FALSE(missing.ok());
  const std::string text = failureText(missing.error());
  // With a start position of 0, rfind can match only at the very beginning, so 0 means the text
  // has this prefix.
  EXPECT_EQ(text.rfind("Exception: Failed to update user in database: ", 0), 0u) << text;
  EXPECT_NE(text.find("not-found"), std::string::npos) << text;

  // Another account's document is refused by the store's rules.
  auto other =
      await<std::optional<UserModel>>([&](auto done) { repo->getUserById("someone-else", done); });
  ASSERT_FALSE(other.ok());
  EXPECT_NE(failureText(other.error()).find("Failed to get user from database: "),
            std::string::npos);

  // A stored document whose date is not a time stamp cannot be read.
  ASSERT_TRUE(
      cloud->set("users/" + uid, {{"email", "a"}, {"fullName", "S"}, {"createdAt", 5}}).ok());
  auto unreadable =
      await<std::optional<UserModel>>([&](auto done) { repo->getUserById(uid, done); });
  EXPECT_FALSE(unreadable.ok());

  // An id that is no document id never reaches the store.
  EXPECT_FALSE(await<bool>([&](auto done) { repo->userExists("a/b", done); }).ok());

  // getUserByEmail never fails: empty text and a refused query both give none.
  for (const char* email : {"", "sita@example.com"}) {
    auto found =
        await<std::optional<UserModel>>([&](auto done) { repo->getUserByEmail(email, done); });
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), std::nullopt);
  }
}

TEST_F(UserRepositoryTest, StampsLastLoginOncePerLocalDayPerDevice) {
  create();
  auto lastLogin = [&] { return get(uid)->lastLoginAt; };

  // Creating the record at 09:00 set lastLoginAt but does not count as the day's stamp, so this
  // call at 10:00 still writes.
  clock = localTime(2026, 3, 10, 10, 0);
  ASSERT_TRUE(updateLastLogin().ok());
  EXPECT_EQ(lastLogin(), clock);
  EXPECT_EQ(box->get("last_login_date"), "2026-03-10");

  const DateTime first = clock;
  clock = localTime(2026, 3, 10, 23, 59);
  ASSERT_TRUE(updateLastLogin().ok());
  EXPECT_EQ(lastLogin(), first);  // same day: no write

  clock = localTime(2026, 3, 11, 0, 1);
  ASSERT_TRUE(updateLastLogin().ok());
  EXPECT_EQ(lastLogin(), clock);  // after local midnight: written again

  // A second account on this device the same day: the day key is shared, so no write.
  ASSERT_TRUE(cloud->signUp("ram@example.com").ok());
  const std::string first_uid = uid;
  uid = cloud->auth().currentUser()->uid;
  create();
  // Creation has just stamped the current clock, the same value an update would write. Clearing
  // the field makes a write visible: it stays empty only if the update was skipped.
  ASSERT_TRUE(cloud->update("users/" + uid, {{"lastLoginAt", nullptr}}).ok());
  ASSERT_TRUE(updateLastLogin().ok());
  EXPECT_EQ(lastLogin(), std::nullopt);
  EXPECT_NE(first_uid, uid);
}

TEST_F(UserRepositoryTest, AFailedLastLoginWriteIsTriedAgain) {
  // No document: the write fails and the day is not stored.
  auto failed = updateLastLogin();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failureText(failed.error()).rfind("Exception: Failed to update last login: ", 0), 0u);
  EXPECT_FALSE(box->containsKey("last_login_date"));
  create();
  // Still the day of the failed attempt, so a write now shows that the failure did not use up the
  // day; 11:00 also differs from the 09:00 set on creation.
  clock = localTime(2026, 3, 10, 11, 0);
  ASSERT_TRUE(updateLastLogin().ok());
  EXPECT_EQ(get(uid)->lastLoginAt, clock);
}

}  // namespace
}  // namespace veltaro
