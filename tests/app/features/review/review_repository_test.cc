/*
 * Checks how stored review documents become models and how those models are summed into
 * statistics. The fixture signs up an account, gives it the admin claim and then runs the
 * repository against a test cloud environment, turning its callback reply into a plain return
 * value. The model tests need no backend: they hand JSON straight to the parser and check
 * conversions, refusals, equality and hashing. Both groups build their input with one helper, so
 * each test spells out just the fields it changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/review/models/app_review_model.h"
#include "app/features/review/repositories/review_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro {
namespace {

// Keys in extra replace the defaults as well as add to them, so {"userEmail", 5} overwrites the
// address with a number. The rating is raw JSON so that values no int can hold can be passed too.
CloudJson review(CloudJson rating, CloudJson extra = CloudJson::object()) {
  CloudJson doc = {{"userId", "u1"},
                   {"userEmail", "a@example.com"},
                   {"rating", rating},
                   {"appVersion", "1.0.0"},
                   {"platform", "android"}};
  doc.update(extra);
  return doc;
}

class ReviewStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.emplace(dir.path());
    ASSERT_TRUE(env->signUp("ops@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "ops@example.com", true).ok());
    ASSERT_TRUE(env->token(true).ok());
  }
  Outcome<ReviewStats> stats() {
    ReviewRepository repo(env->services.documents);
    // Stays empty until the callback runs, which is how the pump below knows that the reply has
    // come.
    std::optional<Outcome<ReviewStats>> out;
    repo.getReviewStats([&](Outcome<ReviewStats> r) { out = std::move(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return std::move(*out);
  }
  // Declared before env, so it is destroyed after it and the environment never outlives its
  // directory.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
};

TEST_F(ReviewStatsTest, EmptyCollection) {
  auto s = stats();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value(), ReviewStats{});
}

TEST_F(ReviewStatsTest, CountsRatingsNativeAndWrittenFeedback) {
  ASSERT_TRUE(env->set("app_reviews/a", review(5, {{"isNativeReview", true}})).ok());
  ASSERT_TRUE(env->set("app_reviews/b", review(4, {{"feedback", ""}})).ok());
  // A single space counts as written feedback while the empty string above does not, hence a
  // feedbackCount of 1.
  ASSERT_TRUE(env->set("app_reviews/c", review(4, {{"feedback", " "}})).ok());
  auto s = stats();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().total, 3);
  // (5 + 4 + 4) / 3; the native review's rating counts like the others.
  EXPECT_NEAR(s.value().average, 13.0 / 3, 1e-12);
  EXPECT_EQ(s.value().distribution,
            (std::map<int, std::int64_t>{{1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 1}}));
  EXPECT_EQ(s.value().nativeCount, 1);
  EXPECT_EQ(s.value().feedbackCount, 1);

  // A rating outside 1 to 5 gets its own distribution entry and still weighs on the average: 13 /
  // 4 = 3.25.
  ASSERT_TRUE(env->set("app_reviews/d", review(0)).ok());
  s = stats();
  EXPECT_EQ(s.value().distribution.at(0), 1);
  EXPECT_DOUBLE_EQ(s.value().average, 13.0 / 4);
}

TEST_F(ReviewStatsTest, OneBadDocumentFailsTheSummary) {
  ASSERT_TRUE(env->set("app_reviews/a", review(5)).ok());
  CloudJson bad = review(3);
  bad.erase("platform");
  ASSERT_TRUE(env->set("app_reviews/b", bad).ok());
  auto s = stats();
  ASSERT_FALSE(s.ok());
  try {
    // Reading a failed outcome rethrows its error, whose text must name both the failed operation
    // and the missing field.
    s.value();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Failed to fetch review stats: "), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("platform"), std::string::npos);
  }
}

TEST(AppReviewModelTest, ReadingRules) {
  const auto before = std::chrono::system_clock::now();
  // The document's own id wins over an "id" field stored inside it.
  auto m = AppReviewModel::fromFirestore("doc1", review(4, {{"id", "other"}}));
  EXPECT_EQ(m.id, "doc1");
  EXPECT_GE(m.createdAt, before);  // no "createdAt": the current time
  EXPECT_EQ(AppReviewModel::fromFirestore("d", review(4.7)).rating, 4);
  // Fractions are cut toward zero; rounding down would give -3.
  EXPECT_EQ(AppReviewModel::fromFirestore("d", review(-2.9)).rating, -2);
  // A rating no int can hold is a bad document, never converted.
  for (const CloudJson& bad :
       {CloudJson(std::nan("")), CloudJson(std::numeric_limits<double>::infinity()),
        CloudJson(1e300), CloudJson(-3e9), CloudJson(std::int64_t{1} << 40),
        CloudJson(std::numeric_limits<std::uint64_t>::max())}) {
    EXPECT_THROW(AppReviewModel::fromFirestore("d", review(bad)), std::invalid_argument)
        << bad.dump();
  }
  EXPECT_THROW(AppReviewModel::fromFirestore("d", review(1, {{"tags", {"ok", 3}}})),
               std::invalid_argument);
  EXPECT_THROW(AppReviewModel::fromFirestore("d", review(1, {{"createdAt", "yesterday"}})),
               std::invalid_argument);
  EXPECT_THROW(AppReviewModel::fromFirestore("d", review(1, {{"userEmail", 5}})),
               std::invalid_argument);
  auto stamped =
      AppReviewModel::fromFirestore("d", review(1, {{"createdAt", Timestamp{5000000}.toJson()}}));
  // Timestamps count microseconds: 5000000 is 5 s after the epoch.
  EXPECT_EQ(stamped.createdAt, std::chrono::system_clock::time_point(std::chrono::seconds(5)));
}

TEST(AppReviewModelTest, EqualRecordsHashAlikeAndTagOrderCounts) {
  // A fixed creation time is needed because without one each parse would take the current time,
  // and equal records would differ.
  const CloudJson at = {{"createdAt", Timestamp{5000000}.toJson()}};
  auto with = [&](CloudJson extra) {
    extra.update(at);
    return AppReviewModel::fromFirestore("d", review(4, extra));
  };
  const auto a = with({{"tags", {"fast", "clear"}}, {"feedback", "good"}});
  const auto b = with({{"tags", {"fast", "clear"}}, {"feedback", "good"}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<AppReviewModel>{}(a), std::hash<AppReviewModel>{}(b));
  const auto swapped = with({{"tags", {"clear", "fast"}}, {"feedback", "good"}});
  const auto noFeedback = with({{"tags", {"fast", "clear"}}});
  EXPECT_NE(a, swapped);
  EXPECT_NE(std::hash<AppReviewModel>{}(a), std::hash<AppReviewModel>{}(swapped));
  EXPECT_NE(std::hash<AppReviewModel>{}(a), std::hash<AppReviewModel>{}(noFeedback));
}

}  // namespace
}  // namespace veltaro
