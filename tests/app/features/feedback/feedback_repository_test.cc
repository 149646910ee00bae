/*
 * Checks how feedback is sent, stored and read back, above all when the connection fails halfway.
 * The repository talks to a test cloud through two wrappers that count calls and can refuse them,
 * and the document wrapper can also hold writes back. A send uploads the picture first and writes
 * the record after it, so the counts show which half a retry repeats. Answers arrive through the
 * main loop, which the tests pump until the callback has run. The model tests at the end need no
 * cloud and cover the stored form, lenient reading and text cutting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/feedback/repositories/feedback_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro {
namespace {

using test::CloudEnv;
using Clock = std::chrono::system_clock;

// The store, with writes that can be held back (a connection that does not answer) or refused.
class HoldableDocuments : public CloudDocuments {
 public:
  explicit HoldableDocuments(std::shared_ptr<CloudDocuments> inner) : inner_(std::move(inner)) {}
  // While set, writes are queued in held and their callbacks stay silent, which the repository
  // sees as a timeout.
  bool hold = false;
  std::optional<CloudError> refuse;
  std::vector<std::function<void()>> held;
  // Counts every set() call, refused and held ones included. Running a held write goes straight to
  // the inner store and does not count again.
  int sets = 0;
  int landed = 0;  // held writes that have reached the store

  // Apart from set(), calls are passed on unchanged, so a get() made while a write is held does
  // not see that write.
  std::string newDocumentId() const override { return inner_->newDocumentId(); }
  void get(const std::string& p, CloudCallback<DocumentSnapshot> d) override { inner_->get(p, d); }
  void set(const std::string& p, CloudJson data, bool merge, CloudStatusCallback d) override {
    ++sets;
    // A refusal takes precedence over holding. The error is copied because the test may clear
    // refuse before the loop runs, and it is posted so that the callback does not fire inside the
    // set() call.
    if (refuse) {
      auto e = *refuse;
      postToMainLoop([d, e] { d(e); });
      return;
    }
    if (hold) {
      // Path, data and callback are captured by value, since the write runs long after this call
      // has returned. The captured this means the wrapper must outlive its held writes.
      held.push_back([this, p, data, merge, d] {
        inner_->set(p, data, merge, [this, d](CloudStatus r) {
          // The callback runs before the counter goes up, so once landed is 1 the repository has
          // already handled the late acknowledgement.
          d(r);
          ++landed;
        });
      });
      return;
    }
    inner_->set(p, data, merge, d);
  }
  void update(const std::string& p, CloudJson f, CloudStatusCallback d) override {
    inner_->update(p, f, d);
  }
  void remove(const std::string& p, CloudStatusCallback d) override { inner_->remove(p, d); }
  void add(const std::string& c, CloudJson data, CloudCallback<std::string> d) override {
    inner_->add(c, data, d);
  }
  void query(const Query& q, CloudCallback<QuerySnapshot> d) override { inner_->query(q, d); }
  void count(const Query& q, CloudCallback<std::int64_t> d) override { inner_->count(q, d); }
  void commit(const WriteBatch& b, CloudStatusCallback d) override { inner_->commit(b, d); }
  void runTransaction(TransactionBody b, CloudCallback<CloudJson> d) override {
    inner_->runTransaction(b, d);
  }
  ListenerRegistration listen(const Query& q,
                              std::function<void(CloudResult<QuerySnapshot>)> f) override {
    return inner_->listen(q, f);
  }

 private:
  std::shared_ptr<CloudDocuments> inner_;
};

// Passes files on to the real store, counts uploads and can refuse them. The count rises before
// the refusal check, so a refused upload is counted too.
class CountingFiles : public CloudFiles {
 public:
  explicit CountingFiles(std::shared_ptr<CloudFiles> inner) : inner_(std::move(inner)) {}
  int puts = 0;
  std::optional<CloudError> refuse;
  void putData(const std::string& p, std::vector<std::uint8_t> b, const std::string& type,
               const std::string& cache, CloudCallback<CloudFileMetadata> d) override {
    ++puts;
    if (refuse) {
      auto e = *refuse;
      postToMainLoop([d, e] { d(e); });
      return;
    }
    inner_->putData(p, std::move(b), type, cache, d);
  }
  void getDownloadUrl(const std::string& p, CloudCallback<std::string> d) override {
    inner_->getDownloadUrl(p, d);
  }
  void remove(const std::string& p, CloudStatusCallback d) override { inner_->remove(p, d); }

 private:
  std::shared_ptr<CloudFiles> inner_;
};

class FeedbackRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.emplace(dir.path());
    docs = std::make_shared<HoldableDocuments>(env->services.documents);
    files = std::make_shared<CountingFiles>(env->services.files);
    // A copy of the services with two members replaced: the repository goes through the wrappers,
    // while env keeps the plain store, so reads made by the tests are neither held nor counted.
    CloudServices services = env->services;
    services.documents = docs;
    services.files = files;
    FeedbackRepository::Options options;
    // Short, so that a held write fails quickly, and far below the 10 s that submit() waits.
    options.writeTimeout = std::chrono::milliseconds(200);
    options.appVersion = "1.4.2";
    repo = std::make_shared<FeedbackRepository>(services, options);
  }

  // Turns the asynchronous send into a blocking one by pumping the loop until the answer arrives.
  // Without an answer the expectation fails and a failed outcome is returned, so the caller does
  // not read an empty optional.
  Outcome<void> submit(SubmitFeedbackArgs args) {
    std::optional<Outcome<void>> out;
    repo->submitFeedback(std::move(args), [&](Outcome<void> r) { out = std::move(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out ? std::move(*out) : Outcome<void>::failure(nullptr);
  }
  // The spaces around the title are deliberate: the stored title must come back as "Almost there".
  SubmitFeedbackArgs args(const std::string& id) {
    SubmitFeedbackArgs a;
    a.id = id;
    a.title = "  Almost there ";
    a.message = "Needs a dark chart";
    a.rating = 4;
    a.type = UserFeedbackType::featureRequest;
    a.source = FeedbackSource::page;
    return a;
  }
  // Reads a feedback document as an operator would.
  CloudResult<DocumentSnapshot> stored(const std::string& id) { return env->get("feedback/" + id); }

  // Members are destroyed in reverse order, so the repository goes first and the directory
  // outlives the environment that keeps its database there.
  test::TempDir dir;
  std::optional<CloudEnv> env;
  std::shared_ptr<HoldableDocuments> docs;
  std::shared_ptr<CountingFiles> files;
  std::shared_ptr<FeedbackRepository> repo;
};

// value() throws the stored exception of a failed outcome, and its text is returned. A successful
// outcome gives an empty string.
std::string messageOf(const Outcome<void>& o) {
  try {
    o.value();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST_F(FeedbackRepositoryTest, SignedOutSendWritesNothing) {
  auto args_ = args(repo->newFeedbackId());
  // The picture is attached so that a sign-in check placed after the upload would show up as a
  // put.
  args_.image = FeedbackImage{{1, 2, 3}, "jpg"};
  auto result = submit(args_);
  EXPECT_EQ(messageOf(result), "Please sign in to send feedback.");
  EXPECT_EQ(docs->sets, 0);
  EXPECT_EQ(files->puts, 0);
}

TEST_F(FeedbackRepositoryTest, WritesTheRecordWithTrimmedAndCutTexts) {
  ASSERT_TRUE(env->signUp("asha@example.com").ok());
  auto a = args(repo->newFeedbackId());
  // 2504 characters in all. Trimming has to come before the cut to 2000: the other way round, the
  // two leading spaces would use up part of the limit and 1998 letters would remain.
  a.message = "  " + std::string(2500, 'x') + "  ";
  a.user = FeedbackSender{"", "Asha Rai"};
  a.engagement = {{"totalSessions", 4}};
  a.screen = "/stock/NABIL?tab=chart";
  ASSERT_TRUE(submit(a).ok());

  // The operator reads it back.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "asha@example.com", true).ok());
  // A token is requested again after the claim is set, before the record is read as an operator.
  ASSERT_TRUE(env->token(true).ok());
  auto doc = stored(a.id);
  ASSERT_TRUE(doc.ok()) << doc.error().toString();
  const auto m = UserFeedbackModel::fromFirestoreData(a.id, doc.value().data);
  EXPECT_EQ(m.userEmail, "asha@example.com");  // the account's, the profile had none
  EXPECT_EQ(m.userName, "Asha Rai");
  EXPECT_EQ(m.title, "Almost there");
  EXPECT_EQ(m.message, std::string(2000, 'x'));
  EXPECT_EQ(m.type, UserFeedbackType::featureRequest);
  EXPECT_EQ(m.status, UserFeedbackStatus::open);
  EXPECT_EQ(m.platform, "linux");
  EXPECT_EQ(m.appVersion, "1.4.2");
  EXPECT_EQ(m.rating, 4);
  EXPECT_EQ(m.screen, "/stock/NABIL?tab=chart");
  EXPECT_EQ(m.source, FeedbackSource::page);
  EXPECT_EQ(m.engagement, (CloudJson{{"totalSessions", 4}}));
  EXPECT_FALSE(doc.value().data.contains("imageUrl"));
}

TEST_F(FeedbackRepositoryTest, UnacknowledgedWriteIsNotReportedAsSent) {
  ASSERT_TRUE(env->signUp("asha@example.com").ok());
  auto a = args(repo->newFeedbackId());
  a.image = FeedbackImage{{0xFF, 0xD8, 0xFF, 0xD9}, "jpg"};
  docs->hold = true;
  auto first = submit(a);
  EXPECT_FALSE(first.ok());
  // rfind with position 0 tests for a prefix, because the text after it depends on the kind of
  // failure.
  EXPECT_EQ(messageOf(first).rfind("Failed to submit feedback: ", 0), 0u) << messageOf(first);
  EXPECT_EQ(files->puts, 1);

  // The held write reaches the store later; sending again reports success without a second
  // upload or a second write.
  for (auto& write : docs->held) write();
  docs->held.clear();
  // The condition is never true, so this just runs the loop for 300 ms and lets the released write
  // and its callback finish.
  test::pumpUntil([] { return false; }, 300);
  docs->hold = false;
  const int setsBefore = docs->sets;
  EXPECT_TRUE(submit(a).ok());
  EXPECT_EQ(docs->sets, setsBefore);
  EXPECT_EQ(files->puts, 1);
}

TEST_F(FeedbackRepositoryTest, EditsSentAfterALateDeliveryAreWrittenNotDropped) {
  ASSERT_TRUE(env->signUp("asha@example.com").ok());
  auto a = args(repo->newFeedbackId());
  a.image = FeedbackImage{{0xFF, 0xD8, 0xFF, 0xD9}, "jpg"};
  docs->hold = true;
  ASSERT_FALSE(submit(a).ok());
  for (auto& write : docs->held) write();
  docs->held.clear();
  docs->hold = false;
  // Waits until the first version is in the store; otherwise the edited send could overtake it and
  // the test would not cover a late delivery.
  ASSERT_TRUE(test::pumpUntil([&] { return docs->landed == 1; }));

  // The person edits the message and sends again while the first write lands meanwhile.
  a.message = "Needs a dark chart and a bigger font";
  // The same feedback id is used again with a different message. Reporting success because a
  // record with that id exists would lose the edit, so exactly one more write is expected.
  const int setsBefore = docs->sets;
  auto edited = submit(a);
  ASSERT_TRUE(edited.ok()) << messageOf(edited);
  EXPECT_EQ(docs->sets, setsBefore + 1);
  EXPECT_EQ(files->puts, 1);  // the screenshot is not sent again
  // The same edits once more: already stored, nothing is written.
  ASSERT_TRUE(submit(a).ok());
  EXPECT_EQ(docs->sets, setsBefore + 1);

  // Both are in the store; the edits carry the screenshot of the first.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "asha@example.com", true).ok());
  ASSERT_TRUE(env->token(true).ok());
  auto all = env->query(Query::collection("feedback"));
  ASSERT_TRUE(all.ok()) << all.error().toString();
  // The edit becomes a document of its own beside the first instead of replacing it.
  ASSERT_EQ(all.value().size(), 2u);
  std::vector<std::string> messages;
  for (const auto& doc : all.value().docs) {
    messages.push_back(doc.data["message"].get<std::string>());
    // Both documents point to the file named after the original id, which is how the edit keeps
    // the picture without a second upload.
    EXPECT_EQ(doc.data["imagePath"],
              "feedback/" + env->auth().currentUser()->uid + "/" + a.id + ".jpg");
  }
  // The query asks for no order, so the messages are sorted before they are compared.
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<std::string>{"Needs a dark chart",
                                                "Needs a dark chart and a bigger font"}));
}

TEST_F(FeedbackRepositoryTest, RefusedWriteKeepsTheUploadForTheRetry) {
  ASSERT_TRUE(env->signUp("asha@example.com").ok());
  auto a = args(repo->newFeedbackId());
  a.image = FeedbackImage{{0xFF, 0xD8, 0xFF, 0xD9}, "jpg"};
  // Here the upload succeeds and the write is refused, so the retry has to reuse the uploaded
  // file. The error text is built from code and message as "[unavailable] offline".
  docs->refuse = CloudError{"unavailable", "offline"};
  auto failed = submit(a);
  EXPECT_EQ(messageOf(failed), "Failed to submit feedback: [unavailable] offline");
  docs->refuse.reset();
  ASSERT_TRUE(submit(a).ok());
  EXPECT_EQ(files->puts, 1);

  // A failed upload fails the send with the upload sentence and writes nothing.
  auto b = args(repo->newFeedbackId());
  // A new id, so nothing uploaded for the first feedback can be reused.
  b.image = FeedbackImage{{1}, "jpg"};
  files->refuse = CloudError{"unavailable", "offline"};
  const int sets = docs->sets;
  EXPECT_EQ(messageOf(submit(b)),
            "Could not upload the screenshot. Check your connection, or remove it and send "
            "without it.");
  EXPECT_EQ(docs->sets, sets);
  // The next attempt asks whether the earlier upload finished before uploading again.
  files->refuse.reset();
  ASSERT_TRUE(submit(b).ok());
  // One upload for the first feedback, one refused and one successful for the second: 1 + 1 + 1.
  EXPECT_EQ(files->puts, 3);
}

TEST(UserFeedbackModelTest, MinimalRecordHasOnlyTheFixedKeys) {
  UserFeedbackModel m;
  // An empty engagement object is left out of the document, just like an absent rating, screen,
  // source or image.
  m.engagement = CloudJson::object();
  m.appVersion = "1.0.0";
  m.platform = "linux";
  std::vector<std::string> keys;
  const CloudJson doc = m.toFirestore();
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"appVersion", "createdAt", "message", "platform",
                                            "status", "title", "type", "updatedAt", "userEmail",
                                            "userId", "userName"}));
}

TEST(UserFeedbackModelTest, LenientReading) {
  const auto now = Clock::now();
  struct RatingCase {
    CloudJson stored;
    std::optional<int> rating;
  };
  // Valid ratings run from 1 to 5. Numbers are rounded, 4.5 up to 5, while text must be a whole
  // number: "3" is read and "3.5" is not. Anything else means no rating, not an error.
  const RatingCase ratings[] = {
      {0, std::nullopt}, {6, std::nullopt},     {"abc", std::nullopt},  {4.6, 5}, {"3", 3}, {2, 2},
      {4.5, 5},          {"3.5", std::nullopt}, {nullptr, std::nullopt}};
  for (const auto& c : ratings) {
    EXPECT_EQ(UserFeedbackModel::fromFirestoreData("f", {{"rating", c.stored}}, now).rating,
              c.rating)
        << c.stored.dump();
  }
  // Unknown words fall back to a default for status and type, but an unknown source stays empty.
  // Passing now in makes the value for the missing updatedAt predictable.
  const auto m = UserFeedbackModel::fromFirestoreData("f",
                                                      {{"status", "archived"},
                                                       {"type", "bug"},
                                                       {"source", "email"},
                                                       {"createdAt", "2026-03-01T10:00:00+05:45"},
                                                       {"imageUrl", "   "},
                                                       {"imagePath", " feedback/u/f.jpg "}},
                                                      now);
  EXPECT_EQ(m.status, UserFeedbackStatus::open);
  EXPECT_EQ(m.type, UserFeedbackType::feedback);
  EXPECT_FALSE(m.source);
  EXPECT_EQ(m.updatedAt, now);  // missing
  EXPECT_EQ(
      std::chrono::duration_cast<std::chrono::seconds>(m.createdAt.time_since_epoch()).count(),
      1772338500);  // 04:15 UTC
  // A text of spaces counts as missing, while a path with spaces around it is trimmed and kept.
  EXPECT_FALSE(m.imageUrl);
  EXPECT_EQ(m.imagePath, "feedback/u/f.jpg");
}

TEST(UserFeedbackModelTest, CutsByUtf16Units) {
  EXPECT_EQ(cutUtf16("abcdef", 3), "abc");
  // The limit of 3 would fall between the two halves of the emoji, so the whole character is
  // dropped and the result is one unit shorter than allowed.
  EXPECT_EQ(cutUtf16("ab\xF0\x9F\x98\x80", 3), "ab");  // an emoji takes two units
  EXPECT_EQ(cutUtf16("ab\xF0\x9F\x98\x80", 4), "ab\xF0\x9F\x98\x80");
  // The letter and its vowel sign are one UTF-16 unit each but three bytes each in UTF-8, so the
  // two units kept here are six bytes. A cut by bytes would end inside the first letter.
  EXPECT_EQ(cutUtf16("नेपाल", 2), "ने");
}

}  // namespace
}  // namespace veltaro
