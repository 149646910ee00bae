// The education articles: the record's strict reading, the grouping, the store's read of the
// published articles and the notifier's states.

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/trade_tools/models/education_article.h"
#include "app/features/trade_tools/notifiers/education_notifier.h"
#include "app/features/trade_tools/repositories/education_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tools/cloud_admin/education_seed.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

// A valid article whose members the extra object replaces or adds to. It can't remove one: nullptr
// stores a null, so a test that needs a missing member has to erase it.
CloudJson article(CloudJson extra = CloudJson::object()) {
  CloudJson j = {{"id", "a1"},
                 {"title", "Shares"},
                 {"content", "Body"},
                 {"category", "Basics"},
                 {"createdAt", "2025-01-05T10:00:00"}};
  j.update(extra);
  return j;
}

TEST(EducationArticle, ReadsDefaultsAndRefusesWrongTypes) {
  const auto a = EducationArticle::fromJson(article());
  EXPECT_EQ(a.imageUrl, "");
  EXPECT_EQ(a.order, 0);
  EXPECT_TRUE(a.isPublished);
  EXPECT_FALSE(a.updatedAt);
  EXPECT_EQ(educationDate(a.createdAt), "Jan 05, 2025");
  // A fractional order is cut, not rounded: 2.7 gives 2.
  EXPECT_EQ(EducationArticle::fromJson(article({{"order", 2.7}})).order, 2);
  EXPECT_FALSE(EducationArticle::fromJson(article({{"isPublished", false}})).isPublished);
  EXPECT_EQ(EducationArticle::fromJson(a.toJson()), a);
  const std::string text = a.toString();
  EXPECT_EQ(text.rfind("EducationArticle(id: " + a.id + ", title: " + a.title + ", content: ", 0),
            0u);
  EXPECT_NE(text.find(", updatedAt: null, order: 0, isPublished: true)"), std::string::npos);

  // Each record has one wrong member, so no other error can hide it. Nothing is converted: "1" is
  // no order and "yes" is no flag. A date that can't be read throws too, instead of falling back
  // to a default.
  for (const CloudJson& bad : {article({{"title", 5}}), article({{"createdAt", nullptr}}),
                               article({{"createdAt", "yesterday"}}), article({{"order", "1"}}),
                               article({{"isPublished", "yes"}}), article({{"updatedAt", 3}})}) {
    EXPECT_THROW(EducationArticle::fromJson(bad), std::invalid_argument) << bad.dump();
  }
  CloudJson noId = article();
  noId.erase("id");
  EXPECT_THROW(EducationArticle::fromJson(noId), std::invalid_argument);
}

TEST(EducationArticle, GroupsKeepTheOrderCategoriesFirstOccurIn) {
  std::vector<EducationArticle> list;
  // The first element names std::pair because the list's type is deduced from it; the bare braces
  // after it only convert to that type.
  for (const auto& [id, category] : {std::pair{"1", "Basics"}, {"2", "Risk"}, {"3", "Basics"}}) {
    list.push_back(EducationArticle::fromJson(article({{"id", id}, {"category", category}})));
  }
  const auto groups = groupByCategory(list);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].category, "Basics");
  ASSERT_EQ(groups[0].articles.size(), 2u);
  EXPECT_EQ(groups[0].articles[1].id, "3");
  EXPECT_EQ(groups[1].category, "Risk");
}

class EducationStoreTest : public ::testing::Test {
 protected:
  // The claim is written straight to the database file, which needs the account to exist, and the
  // token is asked for after that. A fatal failure here keeps the test body from running without
  // admin rights.
  void SetUp() override {
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Stores one article under its id, which is in the path and so is taken out of the data. The day
  // counts from 1 January 2025, in microseconds; the LL suffixes matter, as one day is
  // 86,400,000,000 and overflows 32 bits. The extra members go in last, so they can replace even
  // the timestamp.
  void put(const std::string& id, int order, int day, bool published,
           CloudJson extra = CloudJson::object()) {
    CloudJson data = article();
    data.erase("id");
    const DateTime at = parseDateTimeText("2025-01-01T10:00:00");
    data["createdAt"] = Timestamp{at.microsecondsSinceEpoch + day * 86400LL * 1000000LL}.toJson();
    data["order"] = order;
    data["isPublished"] = published;
    data.update(extra);
    ASSERT_TRUE(env.cloud.set(std::string(kEducationCollection) + "/" + id, data).ok());
  }
  // Waits for the callback, then returns the ids in the order received. A failed read gives the
  // single entry "failed", so it can't pass for an empty collection.
  std::vector<std::string> read() {
    EducationRepository repo(env.cloud.services.documents);
    std::optional<Outcome<std::vector<EducationArticle>>> out;
    repo.fetchArticles([&](auto list) { out = std::move(list); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    std::vector<std::string> ids;
    if (!out || !out->ok()) return {"failed"};
    for (const auto& a : out->value()) ids.push_back(a.id);
    return ids;
  }
  test::AuthTestEnv env;
};

TEST_F(EducationStoreTest, PublishedByOrderThenNewestAndABadDocumentHidesOnlyItself) {
  put("second", 2, 1, true);
  put("first-old", 1, 1, true);
  put("first-new", 1, 5, true);
  put("draft", 0, 9, false);
  put("text-date", 3, 0, true, {{"createdAt", "2025-02-01T00:00:00"}});
  put("broken", 4, 2, true, {{"title", 7}});
  // Both articles of order 1 come first, day 5 before day 1. The draft has order 0 and would lead
  // the list if it weren't filtered out. A text date is read as well as a timestamp, and the
  // numeric title drops that one document without failing the read.
  EXPECT_EQ(read(), (std::vector<std::string>{"first-new", "first-old", "second", "text-date"}));
}

// A reader whose query always fails, as a store that cannot answer.
class FailingEducationRepository : public EducationRepository {
 public:
  // The base gets no document store, which works because the override below answers without
  // touching it.
  FailingEducationRepository() : EducationRepository(nullptr) {}
  void fetchArticles(std::function<void(Outcome<std::vector<EducationArticle>>)> done) override {
    ++reads;
    done(Outcome<std::vector<EducationArticle>>::failure(
        std::make_exception_ptr(std::runtime_error("unavailable"))));
  }
  int reads = 0;
};

TEST(EducationNotifier, AFailedReadIsAnErrorNotAnEmptyList) {
  auto repo = std::make_shared<FailingEducationRepository>();
  // The override needs the base pointer type, while repo keeps the derived type so that the test
  // can still see the count of reads.
  ProviderContainer container(
      {educationRepositoryProvider.overrideWithValue(std::shared_ptr<EducationRepository>(repo))});
  auto sub = container.listen(educationProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(educationProvider).hasError(); }));
  EXPECT_FALSE(container.read(educationProvider).hasData());
  container.invalidate(educationProvider);  // what Retry does
  // The condition looks only at the counter and never reads the provider, so the second fetch has
  // to follow from the invalidation while the listener is held.
  ASSERT_TRUE(test::pumpUntil([&] { return repo->reads == 2; }));
}

TEST_F(EducationStoreTest, SampleArticlesLoadOnceWithOneDraft) {
  const auto writes = sampleEducationArticles(Timestamp::now().micros);
  auto n = seedWhenEmpty(cloudDatabaseFile(env.dir.path()), kEducationCollection, writes);
  ASSERT_TRUE(n.ok()) << n.error().toString();
  EXPECT_EQ(n.value(), static_cast<int>(writes.size()));
  // The second run finds the collection filled and writes nothing, so repeating the seed can't
  // duplicate articles or overwrite edited ones.
  EXPECT_EQ(seedWhenEmpty(cloudDatabaseFile(env.dir.path()), kEducationCollection, writes).value(),
            0);
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(educationProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(educationProvider).hasData(); }));
  // Every sample was written, the draft included; it is the reader that leaves the draft out.
  EXPECT_EQ(container.read(educationProvider).value()->size(), writes.size() - 1);
}

}  // namespace
}  // namespace veltaro
