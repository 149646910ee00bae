/*
 * Tests the stored credential types, the repository that keeps them in secure storage, and the
 * notifiers that show them. Each login is a record under its own key, listed in an index per user,
 * while the cloud holds just a count of them. Tests write straight into the vault's map to plant
 * damage, make chosen keys fail or hold a read back, then look at the list, the count and the log.
 * The later tests go through a ProviderContainer built on the same vault, so the repository and
 * the notifiers see the same data. SetUp signs an account in, because the keys and the count's
 * path contain its uid.
 */
#include "app/features/auth/repositories/credentials_repository.h"

#include <gtest/gtest.h>

#include "app/core/services/app_logger.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/auth/utils/logout_flow.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/memory_secure_storage.h"

namespace veltaro {
namespace {

using test::awaitOutcome;
using Entries = std::vector<CredentialIndexEntry>;
using Record = std::shared_ptr<StoredCredential>;

// A valid value: 16 digits that start with 130. Masked forms show its last four, 2345.
const std::string kBoid = "1301000000012345";

// Log lines of one test, to check what the vault says and that no secret is in it.
class LogCapture : public LogSink {
 public:
  void log(const std::string& t) override { lines.push_back(t); }
  void info(const std::string& t) override { lines.push_back(t); }
  // Lines are kept apart instead of joined, so a test can count matches and clear them between
  // rounds.
  void warning(const std::string& t) override { lines.push_back(t); }
  void error(const std::string& t, const std::optional<std::string>& error,
             const std::optional<std::string>&) override {
    lines.push_back(t + (error ? " " + *error : ""));
  }
  std::vector<std::string> lines;
};

TEST(StoredCredentialTest, SubtitlesNeverShowSecretsAndMaskTheBoid) {
  BoidCredential boid;
  const struct {
    std::string boid;
    std::string subtitle;
  } boids[] = {
      {kBoid, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20222345"},
      {"1234", "1234"},
      {"123", "123"},
  };
  for (const auto& c : boids) {
    boid.boid = c.boid;
    EXPECT_EQ(boid.maskedSubtitle(), c.subtitle) << c.boid;
  }

  MeroShareCredential m;
  m.dpId = "13700";
  m.username = "ram";
  m.password = "pw";
  m.crn = "CRN9";
  // Too short to mask, and the bank name is empty, so both parts are left out of the subtitle.
  // BoidCredential, in contrast, shows a short value as it is.
  m.boid = "123";
  m.bankName = "";
  EXPECT_EQ(m.maskedSubtitle(), "DP 13700 \u00B7 ram");
  m.boid = kBoid;
  m.bankName = "Nabil Bank";
  // Here a single ellipsis stands in front of the last four digits, not one bullet per hidden
  // digit.
  EXPECT_EQ(m.maskedSubtitle(), "DP 13700 \u00B7 ram \u00B7 BOID \u20262345 \u00B7 Nabil Bank");

  TmsCredential t;
  t.tmsUrl = "tms49.example.com";
  t.username = "hari";
  t.password = "pw";
  EXPECT_EQ(t.maskedSubtitle(), "tms49.example.com \u00B7 hari");
}

TEST(StoredCredentialTest, BoidValidationRemovesWhiteSpaceFirst) {
  EXPECT_TRUE(BoidCredential::isValidBoid("1301 0000 0001 2345"));
  EXPECT_TRUE(BoidCredential::isValidBoid(kBoid));
  EXPECT_FALSE(BoidCredential::isValidBoid("1201000000012345"));   // not 130
  EXPECT_FALSE(BoidCredential::isValidBoid("130100000001234"));    // 15 digits
  EXPECT_FALSE(BoidCredential::isValidBoid("13010000000123456"));  // 17 digits
  EXPECT_FALSE(BoidCredential::isValidBoid("130100000001234x"));
  // White space is removed inside the value too, tabs and line breaks included, not just at the
  // ends.
  EXPECT_EQ(BoidCredential::normalize(" 1301\t0000\n 0001 2345 "), kBoid);
}

TEST(StoredCredentialTest, StoredFormsRoundTripInTheirKeyOrder) {
  // The stamps are stored as their instant, in UTC.
  const DateTime at = parseDateTimeText("2026-12-17T10:30:00.250Z");
  // The fields arrive as text. "42" is stored as the number 42, the unknown key is dropped, and
  // the boid that is not given is written as an empty string.
  auto m = StoredCredential::create(CredentialType::meroShare, "id-1", "Mine", at,
                                    {{"dpId", "13700"},
                                     {"username", "ram"},
                                     {"password", "p"},
                                     {"transactionPin", "1234"},
                                     {"crn", "C1"},
                                     {"bankId", "42"},
                                     {"bankName", "Nabil"},
                                     {"ignored", "x"}});
  const std::string text = m->toJson().dump();
  // Comparing the dumped text instead of parsed values fixes the key order and the number format
  // as well as the contents.
  EXPECT_EQ(text,
            R"({"credId":"id-1","type":"mero_share","label":"Mine",)"
            R"("createdAt":"2026-12-17T10:30:00.250Z","updatedAt":"2026-12-17T10:30:00.250Z",)"
            R"("dpId":"13700","username":"ram","password":"p","transactionPin":"1234",)"
            R"("crn":"C1","boid":"","bankId":42,"bankName":"Nabil"})");
  // nlohmann::json sorts its keys when it parses, so getting the same text back shows that toJson
  // sets the order and does not depend on the input's.
  EXPECT_EQ(StoredCredential::fromJson(nlohmann::json::parse(text))->toJson().dump(), text);

  // The bank id as text: digits read back as the id, anything else as no bank.
  auto j = nlohmann::json::parse(text);
  j["bankId"] = "77";
  // A record without this key still loads, with the value empty.
  j.erase("boid");
  auto read = std::dynamic_pointer_cast<MeroShareCredential>(StoredCredential::fromJson(j));
  EXPECT_EQ(read->bankId, 77);
  EXPECT_EQ(read->boid, "");
  j["bankId"] = "seventy";
  EXPECT_EQ(std::dynamic_pointer_cast<MeroShareCredential>(StoredCredential::fromJson(j))->bankId,
            std::nullopt);

  // Replacing the bank with empty texts clears the id and keeps an empty name.
  auto cleared = std::dynamic_pointer_cast<MeroShareCredential>(
      m->withFields({{"bankId", ""}, {"bankName", ""}}));
  EXPECT_EQ(cleared->bankId, std::nullopt);
  EXPECT_EQ(cleared->bankName, std::optional<std::string>(""));
  // The boid was never given, so it is reported. The bank was cleared just above and is not in the
  // list, so it does not count as a missing field.
  EXPECT_EQ(cleared->missingApplyFields(), (std::vector<std::string>{"BOID"}));

  // An unknown type, a record without its required fields and a date that cannot be read. Each has
  // to arrive as invalid_argument, not as the JSON library's own exception type.
  for (const char* bad : {R"({"type":"paypal"})", R"({"type":"tms","credId":"a"})",
                          R"({"type":"boid","credId":"a","label":"l","createdAt":"soon",)"
                          R"("updatedAt":"2026-01-01T00:00:00.000","boid":"1"})"})
    EXPECT_THROW(StoredCredential::fromJson(nlohmann::json::parse(bad)), std::invalid_argument)
        << bad;
}

// Signs one account in and gives each test its own vault, cloud and log capture.
class CredentialsRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::setSinkForTesting(log);
    ASSERT_TRUE(env.cloud.signUp("vault@example.com").ok());
    // Kept as a member because tests build vault keys and document paths from it, also after a
    // sign-out.
    uid = env.cloud.auth().currentUser()->uid;
  }
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }

  std::shared_ptr<CredentialsRepository> repo(CloudServices cloud) {
    int next = 0;
    // Ids come out as cred-1, cred-2 and so on, so tests can name their keys. The counter lives
    // inside the lambda, so each repository starts again at cred-1 and a second one in the same
    // test needs its own generator.
    return std::make_shared<CredentialsRepository>(
        env.vault, cloud, [next]() mutable { return "cred-" + std::to_string(++next); });
  }
  std::shared_ptr<CredentialsRepository> repo() { return repo(env.cloud.services); }

  Record add(CredentialsRepository& r, const std::string& label, CredentialType type,
             CredentialFields fields) {
    // Waits for the callback before returning, so adds made one after another do not overlap.
    return awaitOutcome<Record>([&](auto done) { r.add(label, type, fields, done); }).value();
  }
  Entries list(CredentialsRepository& r) {
    return awaitOutcome<Entries>([&](auto done) { r.listAll(done); }).value();
  }
  // The count in the cloud: nullopt when the document is missing or cannot be read, -1 when it is
  // there without the field.
  std::optional<long long> mirroredCount() {
    auto doc = env.cloud.get("users/" + uid + "/meta/vault");
    if (!doc.ok() || !doc.value().exists) return std::nullopt;
    return doc.value().data.value("credentialCount", -1LL);
  }
  // Lines carry the logger's name in front.
  bool logged(const std::string& line) const {
    // The text must follow a ": " directly but may end early, so a message can be matched by its
    // beginning.
    return std::any_of(log->lines.begin(), log->lines.end(), [&](const std::string& l) {
      return l.find(": " + line) != std::string::npos;
    });
  }

  test::AuthTestEnv env;
  std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();
  std::string uid;
};

TEST_F(CredentialsRepositoryTest, AddListReplaceAndDeleteKeepTheIndexAndTheCount) {
  auto r = repo();
  add(*r, "Main", CredentialType::boid, {{"boid", kBoid}});
  add(*r, "Trading", CredentialType::tms,
      {{"tmsUrl", "tms49.example.com"}, {"username", "hari"}, {"password", "s3cret"}});
  Entries entries = list(*r);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].credId, "cred-1");
  EXPECT_EQ(entries[1].type, CredentialType::tms);
  EXPECT_EQ(mirroredCount(), 2);
  // The record sits under a key made of the uid and the credential id, apart from the index.
  EXPECT_TRUE(env.vault->values.contains("cred:" + uid + ":cred-2"));

  auto tms = awaitOutcome<Entries>([&](auto done) { r->listByType(CredentialType::tms, done); });
  ASSERT_EQ(tms.value().size(), 1u);

  // A new label changes the record and its index line.
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) {
                r->replaceFields("cred-2", {{"label", "Broker 49"}, {"password", "n3w"}}, done);
              }).ok());
  EXPECT_EQ(list(*r)[1].label, "Broker 49");
  auto record = awaitOutcome<Record>([&](auto done) { r->get("cred-2", done); }).value();
  EXPECT_EQ(std::dynamic_pointer_cast<TmsCredential>(record)->password, "n3w");
  // The entries were read before the replacement, so this compares against the original creation
  // time, which the edit must keep.
  EXPECT_EQ(record->createdAt, entries[1].createdAt);

  // Deleting an id that is not there leaves the index and still mirrors the count.
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) { r->deleteCredential("nope", done); }).ok());
  EXPECT_EQ(list(*r).size(), 2u);
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) { r->deleteCredential("cred-1", done); }).ok());
  EXPECT_EQ(list(*r).size(), 1u);
  EXPECT_EQ(mirroredCount(), 1);
  EXPECT_FALSE(env.vault->values.contains("cred:" + uid + ":cred-1"));

  // Replacing the fields of an unknown id is an error, while deleting one, as above, succeeds.
  auto missing = awaitOutcome<void>([&](auto done) { r->replaceFields("gone", {}, done); });
  ASSERT_FALSE(missing.ok());
  EXPECT_THROW(std::rethrow_exception(missing.error()), std::logic_error);

  // Checked at the end so that the lines of the adds, the edit and the deletes are covered
  // together.
  for (const auto& line : log->lines) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find(kBoid), std::string::npos) << line;
  }
  EXPECT_TRUE(logged("Saved tms credential cred-2"));
}

TEST_F(CredentialsRepositoryTest, UnreadableIndexOrRecordReadsAsNothing) {
  auto r = repo();
  // The index is valid JSON, but its one entry has an unknown type. There are no records to fall
  // back on, so the list is empty.
  env.vault->values["cred_index:" + uid] =
      R"([{"credId":"a","type":"paypal","label":"x","createdAt":"2026-01-01T00:00:00.000"}])";
  EXPECT_TRUE(list(*r).empty());
  EXPECT_TRUE(logged("Failed to parse credentials index"));

  env.vault->values["cred:" + uid + ":broken"] = "{not json";
  // A damaged record reads as a null pointer in a successful outcome, not as an error.
  EXPECT_EQ(awaitOutcome<Record>([&](auto done) { r->get("broken", done); }).value(), nullptr);

  // A locked store fails the read instead of reading as empty.
  env.vault->failingKeys.insert("cred_index:" + uid);
  EXPECT_FALSE(awaitOutcome<Entries>([&](auto done) { r->listAll(done); }).ok());
}

TEST_F(CredentialsRepositoryTest, ADamagedEntryLogsNothingOfItsText) {
  // Damage that makes the reader quote the entry: a cut-off or broken secret, an unknown kind,
  // a bad date. None of the canary may reach a log line.
  const std::string canary = "CANARY-pw-5519";
  const std::string head = R"({"credId":"d","label":"L","createdAt":"2026-01-01T00:00:00.000",)"
                           R"("updatedAt":"2026-01-01T00:00:00.000",)";
  // In order: a string that never closes, a raw control byte inside a string, an unknown type, an
  // unreadable date, and text that is not JSON at all. The third and fourth parse well and fail
  // later, while the fields are read.
  const std::vector<std::string> damaged = {
      head + R"("type":"mero_share","dpId":"1","username":"u","password":")" + canary,
      head + R"("type":"mero_share","password":")" + canary + "\x01\"}",
      head + R"("type":")" + canary + R"("})",
      R"({"credId":"d","label":"L","type":"boid","boid":"1","updatedAt":"x","createdAt":")" +
          canary + R"("})",
      canary + "}",
  };
  auto r = repo();
  for (const std::string& text : damaged) {
    // Cleared each round, so the expected messages must come from this text and not from an
    // earlier one.
    log->lines.clear();
    env.vault->values["cred:" + uid + ":d"] = text;
    EXPECT_EQ(awaitOutcome<Record>([&](auto done) { r->get("d", done); }).value(), nullptr);
    EXPECT_TRUE(logged("Failed to decode credential d")) << text;
    // The same text now serves as an index entry, which takes it through the index reader as well.
    // The damaged record is still stored during this list call.
    env.vault->values["cred_index:" + uid] = "[" + text + "]";
    list(*r);
    EXPECT_TRUE(logged("Failed to parse credentials index")) << text;
    // Looks for the first part of the canary, so a quote that was cut short is caught too.
    for (const auto& line : log->lines) EXPECT_EQ(line.find("CANARY"), std::string::npos) << line;
  }
}

TEST_F(CredentialsRepositoryTest, AFailedCountWriteKeepsTheLogin) {
  // Documents of another, signed-out app: the count write is refused.
  test::TempDir other;
  // A separate cloud in its own directory, where nobody has signed in.
  test::CloudEnv stranger(other.path());
  CloudServices cloud = env.cloud.services;
  // Just the documents are swapped. The auth is still the signed-in one, so the add has a user and
  // the count write is the step that fails.
  cloud.documents = stranger.services.documents;
  auto r = repo(cloud);
  add(*r, "Main", CredentialType::boid, {{"boid", kBoid}});
  EXPECT_EQ(list(*r).size(), 1u);
  // Exactly one such line: the add tried the count once and the listing reported no further
  // failure.
  EXPECT_EQ(std::count_if(log->lines.begin(), log->lines.end(),
                          [](const std::string& l) {
                            return l.find(": Could not record credential count: ") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(CredentialsRepositoryTest, WipeEmptiesTheDeviceAndTheLostRuleSeesIt) {
  auto r = repo();
  add(*r, "Main", CredentialType::boid, {{"boid", kBoid}});
  // Planted by hand, so the comparison after the wipe also shows that the migration mark is
  // removed.
  env.vault->values["cred_migrated:boids:" + uid] = "true";
  env.vault->values["theme_mode"] = "dark";  // other users of the store are left alone
  EXPECT_FALSE(awaitOutcome<bool>([&](auto d) { r->hasLostSavedCredentials(d); }).value());

  // The sign-out's first step is the wipe.
  ProviderContainer container(env.overrides());
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) {
                defaultLogoutSteps().wipeCredentials(container, done);
              }).ok());
  EXPECT_EQ(env.vault->values, (std::map<std::string, std::string>{{"theme_mode", "dark"}}));
  EXPECT_TRUE(logged("Wiped 1 credential(s) for current user"));
  // The wipe leaves the cloud count at 1. With nothing left on the device, that remembered count
  // is what makes the answer below turn true; a wipe that reset it would hide the loss.
  EXPECT_EQ(mirroredCount(), 1);
  EXPECT_TRUE(awaitOutcome<bool>([&](auto d) { r->hasLostSavedCredentials(d); }).value());
}

TEST_F(CredentialsRepositoryTest, LegacyBoidsAreCopiedOnceAndTheirDocumentsDeleted) {
  const std::string legacy = "users/" + uid + "/ipo_boids";
  // Tests two things at once: the empty name must become the label "BOID", and the spaces must be
  // gone from the stored value.
  ASSERT_TRUE(env.cloud.set(legacy + "/a", {{"name", ""}, {"boid", " 1301 0000 0001 2345 "}}).ok());
  ASSERT_TRUE(env.cloud.set(legacy + "/b", {{"name", "Old"}, {"boid", "99"}}).ok());
  auto r = repo();
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { r->migrateLegacyBoidsOnce(d); }).ok());

  Entries entries = list(*r);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].label, "BOID");
  auto record = awaitOutcome<Record>([&](auto d) { r->get(entries[0].credId, d); }).value();
  EXPECT_EQ(std::dynamic_pointer_cast<BoidCredential>(record)->boid, kBoid);
  EXPECT_TRUE(logged("Skipping invalid legacy BOID b"));
  EXPECT_TRUE(logged("Legacy BOID migration: copied 1, sentinel set"));
  // Only the copied document goes; the one that was not copied stays in the cloud.
  const auto left = env.cloud.query(Query::collection(legacy)).value().docs;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, "b");
  // The mark is set even though one document was skipped as invalid, so that one is not tried
  // again.
  EXPECT_EQ(env.vault->values["cred_migrated:boids:" + uid], "true");

  // Once done it never runs again.
  ASSERT_TRUE(env.cloud.set(legacy + "/c", {{"boid", "1301000000099999"}}).ok());
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { r->migrateLegacyBoidsOnce(d); }).ok());
  EXPECT_EQ(list(*r).size(), 1u);
}

TEST_F(CredentialsRepositoryTest, MigrationSkipsSavedBoidsAndRacesAnAddSafely) {
  const std::string legacy = "users/" + uid + "/ipo_boids";
  auto r = repo();
  add(*r, "Mine", CredentialType::boid, {{"boid", kBoid}});
  // Holds the value already saved as "Mine". It must be skipped although its name differs, and its
  // document stays in the cloud.
  ASSERT_TRUE(env.cloud.set(legacy + "/a", {{"name", "Dup"}, {"boid", kBoid}}).ok());
  ASSERT_TRUE(env.cloud.set(legacy + "/b", {{"name", "Mum"}, {"boid", "1301000000099999"}}).ok());

  // The migration and an add started at once, through two repository objects: the index
  // keeps every entry.
  auto other = std::make_shared<CredentialsRepository>(env.vault, env.cloud.services,
                                                       [] { return std::string("tms-1"); });
  // Empty until the callback runs, which is how the wait below knows that both operations have
  // finished.
  std::optional<Outcome<void>> migrated;
  std::optional<Outcome<Record>> added;
  // Neither call is waited for before the next starts. If both read the index and then wrote it
  // back, the later write would drop the other's entry.
  r->migrateLegacyBoidsOnce([&](Outcome<void> o) { migrated.emplace(std::move(o)); });
  other->add("Broker", CredentialType::tms, {{"tmsUrl", "t"}, {"username", "u"}, {"password", "p"}},
             [&](Outcome<Record> o) { added.emplace(std::move(o)); });
  ASSERT_TRUE(test::pumpUntil([&] { return migrated && added; }, 30000));
  ASSERT_TRUE(migrated->ok());
  ASSERT_TRUE(added->ok());

  std::vector<std::string> labels;
  for (const auto& e : list(*r)) labels.push_back(e.label);
  // Which operation finishes first is not fixed, so the labels are sorted before they are
  // compared.
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Broker", "Mine", "Mum"}));
  EXPECT_TRUE(logged("Skipping legacy BOID a: already saved"));
  const auto left = env.cloud.query(Query::collection(legacy)).value().docs;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, "a");
}

TEST_F(CredentialsRepositoryTest, AnUnreadableIndexIsRebuiltFromTheRecords) {
  auto r = repo();
  add(*r, "First", CredentialType::boid, {{"boid", kBoid}});
  add(*r, "Second", CredentialType::tms, {{"tmsUrl", "t"}, {"username", "u"}, {"password", "p"}});
  env.vault->values["cred_index:" + uid] = "[{broken";
  // A record that cannot be decoded is left out of the rebuild, so three stored records give two
  // entries.
  env.vault->values["cred:" + uid + ":junk"] = "{not json";
  Entries rebuilt = list(*r);
  ASSERT_EQ(rebuilt.size(), 2u);
  // The rebuilt list has the order in which the logins were added.
  EXPECT_EQ(rebuilt[0].label, "First");
  EXPECT_EQ(rebuilt[1].label, "Second");
  EXPECT_TRUE(logged("Rebuilt the credentials index from 2 record(s)"));

  // A new login after an unreadable index joins the rebuilt list instead of replacing it.
  env.vault->values["cred_index:" + uid] = "{}";
  add(*r, "Third", CredentialType::boid, {{"boid", "1301000000099999"}});
  Entries after = list(*r);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].label, "Third");
  // The mirrored count follows the rebuilt list. Had the add started from an empty index, both
  // would be 1.
  EXPECT_EQ(mirroredCount(), 3);
}

TEST_F(CredentialsRepositoryTest, NobodySignedInWritesNothing) {
  // Undoes the sign-in made by SetUp.
  ASSERT_TRUE(test::awaitStatus([&](auto cb) { env.cloud.auth().signOut(cb); }).ok());
  auto r = repo();
  auto added = awaitOutcome<Record>([&](auto d) {
    r->add("x", CredentialType::boid, {{"boid", kBoid}}, d);
  });
  ASSERT_FALSE(added.ok());
  try {
    std::rethrow_exception(added.error());
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No signed-in user; cannot persist credentials");
  }
  // With nobody signed in there is nothing to wipe, and that is a success, not an error as it is
  // for the add.
  EXPECT_TRUE(awaitOutcome<void>([&](auto d) { r->wipeForCurrentUser(d); }).ok());
  EXPECT_TRUE(list(*r).empty());
  EXPECT_TRUE(env.vault->values.empty());
}

TEST_F(CredentialsRepositoryTest, NotifierListsAndReloadsAfterEachChange) {
  ProviderContainer container(env.overrides());
  auto sub = container.listen(credentialsProvider, [](const auto&) {});
  // The first list loads asynchronously, so the test waits for it before reading the data.
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(credentialsProvider).isSuccess(); }));
  EXPECT_TRUE(container.read(credentialsProvider).data()->empty());

  auto& n = container.notifier(credentialsProvider);
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) {
                // Designated initializers must follow the order in which the struct declares its
                // fields, so the names cannot be rearranged freely.
                n.addMeroShare({.boid = kBoid,
                                .crn = "C",
                                .dpId = "13700",
                                .label = "Mero",
                                .password = "p",
                                .transactionPin = "1",
                                .username = "ram",
                                .bankId = 5},
                               d);
              }).ok());
  // Read straight after the callback with no further wait, so the notifier has to finish reloading
  // before it reports the add as done.
  ASSERT_EQ(container.read(credentialsProvider).data()->size(), 1u);
  const std::string id = container.read(credentialsProvider).data()->front().credId;
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { n.deleteCredential(id, d); }).ok());
  EXPECT_TRUE(container.read(credentialsProvider).data()->empty());

  // A failed write reaches the caller and leaves the list as it was.
  env.vault->failingKeys.insert("cred_index:" + uid);
  EXPECT_FALSE(awaitOutcome<void>([&](auto d) {
                 n.addTms({.label = "T", .password = "p", .tmsUrl = "u", .username = "n"}, d);
               }).ok());
  // The failure goes to the caller's outcome alone; the provider does not switch to its error
  // state.
  EXPECT_TRUE(container.read(credentialsProvider).isSuccess());
}

// The lost-vault answer follows the list: an error when the list failed, never a "false" that
// would hide a vault nobody could read.
TEST_F(CredentialsRepositoryTest, TheLostAnswerFailsWhenTheListFails) {
  ProviderContainer container(env.overrides());
  auto sub = container.listen(credentialsWereLostProvider, [](const auto&) {});
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(credentialsWereLostProvider).isSuccess(); }));
  // A new account has no saved logins, so nothing counts as lost.
  EXPECT_FALSE(*container.read(credentialsWereLostProvider).data());

  // Set before the refresh, so that the reload is the read that fails.
  env.vault->failingKeys.insert("cred_index:" + uid);
  container.notifier(credentialsProvider).refresh();
  // Waits for the list's own error first, then for the answer that is derived from it.
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(credentialsProvider).isError(); }));
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(credentialsWereLostProvider).isError(); }));

  // Readable again: the answer is worked out afresh from the new list.
  env.vault->failingKeys.clear();
  container.notifier(credentialsProvider).refresh();
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(credentialsWereLostProvider).isSuccess(); }));
  EXPECT_FALSE(*container.read(credentialsWereLostProvider).data());
}

// A reload that answers after a newer one does not put its older list back.
TEST_F(CredentialsRepositoryTest, AnOvertakenReloadLeavesTheNewerList) {
  ProviderContainer container(env.overrides());
  auto sub = container.listen(credentialsProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(credentialsProvider).isSuccess(); }));
  auto& n = container.notifier(credentialsProvider);
  // Holding is on just while the refresh starts, so its read is parked and the reads of the add
  // below go through.
  env.vault->holdReads = true;
  n.refresh();  // reads the empty index, and is held
  env.vault->holdReads = false;
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) {
                n.addTms({.label = "T", .password = "p", .tmsUrl = "u", .username = "n"}, d);
              }).ok());
  // The newer reload has finished while the older read is still waiting for its answer.
  ASSERT_EQ(container.read(credentialsProvider).data()->size(), 1u);
  // Makes sure that exactly the refresh was held back, and that front() below has an element to
  // take.
  ASSERT_EQ(env.vault->held.size(), 1u);
  // Taken out of the store before it answers: the answer holds the repository, which holds the
  // store.
  auto answer = std::move(env.vault->held.front());
  env.vault->held.clear();
  // Delivers the old, empty index after the newer list is already showing.
  answer();
  (void)test::pumpUntil([] { return false; }, 50);
  // The condition of the wait above never becomes true, so it runs the loop for its whole limit.
  // That gives the old answer time to reach the provider before the check.
  ASSERT_TRUE(container.read(credentialsProvider).isSuccess());
  // If the old answer had been applied, the size would be 0.
  EXPECT_EQ(container.read(credentialsProvider).data()->size(), 1u);
}

}  // namespace
}  // namespace veltaro
