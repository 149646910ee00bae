// The issue lists over an embedded cloud on a fixed clock: active issues (dated, then undated),
// closed pages of 30 with their cursor, and the writes with their background reloads.
#include "app/features/depository/repositories/ipo_pipeline_repository.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "backend/src/sample_ipo_issues.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tools/cloud_admin/ipo_pipeline_seed.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

const DateTime kNow = parseDateTimeText("2025-03-10T12:00:00");

// The 64-bit factors keep the product from overflowing, since a single day is already
// 86,400,000,000 microseconds. Negative days give past times.
DateTime daysFromNow(int days) {
  return DateTime::fromMicros(kNow.microsecondsSinceEpoch + days * 86400LL * 1000000LL);
}

// GoogleTest builds a new fixture for each test, so every test has its own environment and its new
// ids start again at new-1.
class IpoPipelineRepositoryTest : public ::testing::Test {
 protected:
  // Issues are written by operators.
  void SetUp() override {
    // The order matters: the account has to exist before it can get the claim, and the token is
    // asked for after the claim is set. The last check makes sure the token carries it before any
    // test writes.
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }

  // The clock and the source of ids are handed in, so results are repeatable. The id callback uses
  // the fixture's counter through this, so a repository must not be used after its fixture is
  // gone.
  std::shared_ptr<IpoPipelineRepository> repo() {
    return std::make_shared<IpoPipelineRepository>(
        env.cloud.services, [] { return kNow; }, [this] { return "new-" + std::to_string(++ids); });
  }
  // Writes an issue straight to the cloud under a chosen id, past the repository. The ASSERT
  // macros need a function that returns void, and a failure here ends only this helper, not the
  // calling test.
  void put(const std::string& id, std::optional<DateTime> closing, const std::string& symbol) {
    IpoPipelineModel m;
    m.symbol = symbol;
    m.closingDate = closing;
    m.applicationDate = closing;
    CloudJson data = m.toFirestore();
    // toFirestore leaves markers for the server's time in both fields; they are replaced so that
    // each stored issue has the fixed clock's time.
    data["createdAt"] = Timestamp{kNow.microsecondsSinceEpoch}.toJson();
    data["updatedAt"] = Timestamp{kNow.microsecondsSinceEpoch}.toJson();
    ASSERT_TRUE(env.cloud.set("ipo_pipeline/" + id, data).ok());
  }
  std::vector<std::string> symbols(const std::vector<IpoPipelineModel>& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m.symbol);
    return out;
  }

  test::AuthTestEnv env;
  int ids = 0;
};

TEST_F(IpoPipelineRepositoryTest, ActiveIssuesAreDatedThenUndated) {
  // The issues are put in an order that matches neither list, so the expected order has to come
  // from the read itself.
  put("a", daysFromNow(5), "LATER");
  put("b", daysFromNow(1), "SOON");
  put("c", std::nullopt, "UNDATED");
  put("d", daysFromNow(-1), "GONE");
  // Closing at the start of today has passed the current instant: closed.
  put("e", parseDateTimeText("2025-03-10T00:00:00"), "TODAY0");
  auto r = repo();
  // awaitOutcome hands the lambda a callback, here d, and waits for its result. The result type is
  // spelled out because it cannot be deduced from a generic lambda.
  auto active = awaitOutcome<std::vector<IpoPipelineModel>>([&](auto d) { r->getActive(d); });
  ASSERT_TRUE(active.ok()) << describeError(active.error());
  EXPECT_EQ(symbols(active.value()), (std::vector<std::string>{"SOON", "LATER", "UNDATED"}));
  // No cursor means the first page. The latest closing comes first: TODAY0 closed 12 hours before
  // the clock's time and GONE a full day before. The undated issue is not in this list.
  auto closed =
      awaitOutcome<IpoPipelineClosedPage>([&](auto d) { r->getClosedPage(std::nullopt, d); });
  ASSERT_TRUE(closed.ok());
  EXPECT_EQ(symbols(closed.value().items), (std::vector<std::string>{"TODAY0", "GONE"}));
  // Two issues do not fill a page, so there is no cursor to go on from.
  EXPECT_FALSE(closed.value().nextCursor);

  // A document with a field of the wrong kind fails the whole read, with the operation's sentence.
  ASSERT_TRUE(
      env.cloud.set("ipo_pipeline/bad", {{"units", "many"}, {"closingDate", nullptr}}).ok());
  // The null closing date brings this document into the undated part of the active list, where its
  // text units cannot be read. The readable issues are not returned in its place.
  auto failed = awaitOutcome<std::vector<IpoPipelineModel>>([&](auto d) { r->getActive(d); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(describeError(failed.error()).rfind("Failed to fetch active IPO records: ", 0), 0u);
}

TEST_F(IpoPipelineRepositoryTest, ClosedIssuesComeInPagesOfThirty) {
  // The counts sit on both sides of a full page. 29 is a short page, 30 fills one with nothing
  // behind it, and 31 leaves one issue for a second page.
  for (int count : {29, 30, 31}) {
    SCOPED_TRACE(count);
    // All three rounds share one cloud, so the issues of the round before are removed first, or
    // they would be counted again.
    const auto old = env.cloud.query(Query::collection("ipo_pipeline")).value().docs;
    for (const auto& doc : old)
      ASSERT_TRUE(test::awaitStatus([&](auto cb) { env.cloud.docs().remove(doc.path, cb); }).ok());
    // C0 closed one day ago and each later one a day earlier, so the number in the symbol is also
    // the place in the list.
    for (int i = 0; i < count; ++i)
      put("c" + std::to_string(i), daysFromNow(-1 - i), "C" + std::to_string(i));
    ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services),
                                 ipoPipelineRepositoryProvider.overrideWithValue(repo())});
    auto sub = container.listen(ipoPipelinePaginatedProvider, [](const auto&) {});
    ASSERT_TRUE(test::pumpUntil(
        [&] { return container.read(ipoPipelinePaginatedProvider).isSuccess(); }, 20000));
    const auto* first = container.read(ipoPipelinePaginatedProvider).data();
    EXPECT_EQ(first->closed.size(), static_cast<std::size_t>(std::min(count, 30)));
    // A full page is taken to mean there may be more. With exactly 30 issues this is true, and
    // only the next load, which brings nothing, turns it off.
    EXPECT_EQ(first->hasMoreClosed, count >= 30);
    EXPECT_EQ(first->closed.front().symbol, "C0");  // newest closing first
    if (!first->hasMoreClosed) continue;
    auto& n = container.notifier(ipoPipelinePaginatedProvider);
    n.loadMoreClosed();
    // The flag is up as soon as loadMoreClosed returns, before any reply, and that is how the
    // second call can know that a load is running.
    EXPECT_TRUE(container.read(ipoPipelinePaginatedProvider).data()->isLoadingMore);
    n.loadMoreClosed();  // ignored while one runs
    ASSERT_TRUE(test::pumpUntil(
        [&] {
          const auto* s = container.read(ipoPipelinePaginatedProvider).data();
          return s && !s->isLoadingMore;
        },
        20000));
    // The state is read again because first points to the one from before the load. With 31 issues
    // the size must be exactly 31, so a page added twice would show here.
    const auto* after = container.read(ipoPipelinePaginatedProvider).data();
    EXPECT_EQ(after->closed.size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(after->hasMoreClosed);
  }
}

// A refresh while a closed page is on its way: that page belongs to the list before the refresh
// and never shows over it.
TEST_F(IpoPipelineRepositoryTest, ARefreshDropsAClosedPageStillOnItsWay) {
  // One more than a page holds, so there is a second page for the refresh to overtake.
  for (int i = 0; i < 31; ++i)
    put("c" + std::to_string(i), daysFromNow(-1 - i), "C" + std::to_string(i));
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services),
                               ipoPipelineRepositoryProvider.overrideWithValue(repo())});
  std::vector<std::size_t> shownAfterRefresh;
  bool refreshed = false;
  // Records the size of each list shown once the flag is up. States without data, such as loading,
  // are passed over.
  auto sub = container.listen(ipoPipelinePaginatedProvider, [&](const auto& v) {
    if (refreshed && v.data() != nullptr) shownAfterRefresh.push_back(v.data()->closed.size());
  });
  ASSERT_TRUE(test::pumpUntil(
      [&] { return container.read(ipoPipelinePaginatedProvider).isSuccess(); }, 20000));
  auto& n = container.notifier(ipoPipelinePaginatedProvider);
  n.loadMoreClosed();
  // Raised after loadMoreClosed, so the state that call sets is not recorded, and before refresh,
  // so nothing that refresh shows is missed.
  refreshed = true;
  n.refresh();
  ASSERT_TRUE(test::pumpUntil(
      [&] { return container.read(ipoPipelinePaginatedProvider).isSuccess(); }, 20000));
  // Let any reply still on its way arrive.
  test::pumpUntil([] { return false; }, 300);
  // The braces make a list with the single entry 30, not thirty entries. If the old page were
  // still added, a second entry would follow.
  EXPECT_EQ(shownAfterRefresh, std::vector<std::size_t>{30});
  const auto* s = container.read(ipoPipelinePaginatedProvider).data();
  ASSERT_NE(s, nullptr);
  // The refreshed list is back at its first page: the 31st issue is still to be loaded, and the
  // loading flag is down although the overtaken load never finished into this list.
  EXPECT_TRUE(s->hasMoreClosed);
  EXPECT_FALSE(s->isLoadingMore);
}

TEST_F(IpoPipelineRepositoryTest, WritesReloadTheListInTheBackground) {
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services),
                               ipoPipelineRepositoryProvider.overrideWithValue(repo())});
  auto sub = container.listen(ipoPipelineProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(ipoPipelineProvider).isSuccess(); }));
  EXPECT_TRUE(container.read(ipoPipelineProvider).data()->empty());

  IpoPipelineModel m;
  // create takes no notice of this id and uses the repository's own source, whose first value is
  // new-1.
  m.id = "ignored";
  m.symbol = "NEW";
  auto& n = container.notifier(ipoPipelineProvider);
  auto made = awaitOutcome<IpoPipelineModel>([&](auto d) { n.create(m, d); });
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value().id, "new-1");
  // create reports once the record is written, and the list reloads on its own afterwards, so the
  // test has to wait for the new entry.
  ASSERT_TRUE(test::pumpUntil([&] {
    const auto* list = container.read(ipoPipelineProvider).data();
    return list && list->size() == 1;
  }));
  // Stored with an explicit null closing date, so the alert page lists it.
  auto stored = env.cloud.get("ipo_pipeline/new-1").value();
  ASSERT_TRUE(stored.data.contains("closingDate"));
  EXPECT_TRUE(stored.data["closingDate"].is_null());

  // The returned record carries the id under which it was stored, which updateItem needs to find
  // the document.
  m = made.value();
  m.openingDate = daysFromNow(2);
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { n.updateItem(m, d); }).ok());
  // Clearing a date has to remove it from the cloud. toFirestore leaves unset dates out, so an
  // update that merged its fields into the document would keep the old opening date.
  m.openingDate.reset();
  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { n.updateItem(m, d); }).ok());
  EXPECT_FALSE(env.cloud.get("ipo_pipeline/new-1").value().data.contains("openingDate"));

  // An update needs an existing document: an unknown id is refused, and no new record is made
  // under it.
  IpoPipelineModel missing;
  missing.id = "nope";
  auto refused = awaitOutcome<void>([&](auto d) { n.updateItem(missing, d); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(describeError(refused.error()).rfind("Failed to update IPO pipeline record: ", 0), 0u);

  ASSERT_TRUE(awaitOutcome<void>([&](auto d) { n.remove("new-1", d); }).ok());
  ASSERT_TRUE(test::pumpUntil([&] {
    const auto* list = container.read(ipoPipelineProvider).data();
    return list && list->empty();
  }));
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// The sample issues of a run load once into an empty collection and read back as records.
TEST_F(IpoPipelineRepositoryTest, SampleIssuesLoadOnlyIntoAnEmptyCollection) {
  // The day is taken once and used for both the seeding and the expected list, so a run across
  // midnight still compares the same dates.
  const auto today = backend::localToday();
  const auto written = seedIpoPipeline(cloudDatabaseFile(env.dir.path()), today);
  ASSERT_TRUE(written.ok()) << written.error().message;
  const auto expected = sampleIpoPipeline(today);
  EXPECT_EQ(written.value(), static_cast<int>(expected.size()));
  // A collection that already holds issues is no error: the call succeeds and reports 0 written.
  auto again = seedIpoPipeline(cloudDatabaseFile(env.dir.path()), today);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), 0);
  // No clock is handed in here, because the sample dates are laid out around the real day and not
  // around kNow.
  auto r = std::make_shared<IpoPipelineRepository>(env.cloud.services);
  auto all = awaitOutcome<std::vector<IpoPipelineModel>>([&](auto d) { r->getAll(d); });
  ASSERT_TRUE(all.ok()) << describeError(all.error());
  ASSERT_EQ(all.value().size(), expected.size());
  std::set<std::string> kinds;
  for (const auto& m : all.value()) kinds.insert(ipoPipelineTypeName(m.type));
  EXPECT_EQ(kinds.size(), 7u);
  // The undated issue is stored with a null closing date, so the active list holds it.
  auto active = awaitOutcome<std::vector<IpoPipelineModel>>([&](auto d) { r->getActive(d); });
  ASSERT_TRUE(active.ok());
  // Undated issues follow all dated ones, so the undated sample has to be the last entry.
  EXPECT_EQ(active.value().back().symbol, "HPD");
  EXPECT_FALSE(active.value().back().openingDate);
}

}  // namespace
}  // namespace veltaro
