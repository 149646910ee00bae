// Lock-in records read leniently from their documents, their day counts on Nepal's date, the
// labels of both layouts, and the store and list over an embedded cloud written by an operator.
#include <gtest/gtest.h>

#include <set>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/brokers/notifiers/promoter_unlock_notifier.h"
#include "app/features/brokers/repositories/promoter_unlock_repository.h"
#include "app/features/brokers/utils/lock_in_labels.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/process_zone.h"
#include "tools/cloud_admin/promoter_unlock_seed.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

// Gives the instants as microseconds since the epoch, the unit in which the model's day counts
// take "now".
std::int64_t utcMicros(const char* iso) {
  return parseDateTimeText(iso).microsecondsSinceEpoch;
}

// Wraps the data as a document named "x", which is where the record's id comes from; the data
// itself holds no id.
std::optional<PromoterUnlockModel> read(CloudJson data) {
  return PromoterUnlockModel::tryFromFirestore({"promoter_unlocks/x", "x", true, std::move(data)});
}

// Without an allotment date both dates are equal, which is enough for tests that look only at the
// end date. The lock length test relies on this and then moves the end alone.
PromoterUnlockModel lock(const char* end, const char* allotted = nullptr,
                         PromoterUnlockType type = PromoterUnlockType::promoter) {
  PromoterUnlockModel m;
  m.symbol = "NABIL";
  m.lockInEndDate = parseDateTimeText(end);
  m.allotmentDate = parseDateTimeText(allotted ? allotted : end);
  m.type = type;
  return m;
}

// Wrong or absent fields fall back to a default, with one exception: a record without a readable
// end date is no record at all.
TEST(PromoterUnlockModel, DocumentsReadLeniently) {
  auto r = read({{"symbol", "NABIL"},
                 {"lockInEndDate", "2025-03-02"},
                 {"totalShare", " 1234567 "},
                 {"lockedShare", 12.9},
                 {"type", "mutualFund"}});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->id, "x");
  EXPECT_EQ(r->lockInEndDateDisplay(), "2025-03-02");
  EXPECT_EQ(r->allotmentDate, r->lockInEndDate);  // no allotment: the end date
  // Text is accepted as a number once the spaces around it are dropped, and a fraction is cut, not
  // rounded: 12.9 gives 12.
  EXPECT_EQ(r->totalShare, 1234567);
  EXPECT_EQ(r->lockedShare, 12);
  EXPECT_EQ(r->type, PromoterUnlockType::promoter);  // only "mutual_fund" is a mutual fund
  EXPECT_EQ(r->name, "");
  EXPECT_FALSE(r->createdBy.has_value());
  EXPECT_EQ(r->totalShareDisplay(), "1,234,567");

  // 1740873600 seconds is midnight UTC on 2 March 2025. The same instant in milliseconds is read
  // further down.
  auto mf = read({{"lockInEndDate", Timestamp::fromSeconds(1740873600).toJson()},
                  {"type", "mutual_fund"},
                  {"totalShare", "1,234"},
                  {"createdBy", "ops"}});
  ASSERT_TRUE(mf.has_value());
  EXPECT_EQ(mf->type, PromoterUnlockType::mutualFund);
  // Grouped text is not parsed up to its comma: "1,234" gives 0, not 1. An absent count gives 0 as
  // well.
  EXPECT_EQ(mf->totalShare, 0);
  EXPECT_EQ(mf->lockedShare, 0);
  EXPECT_EQ(mf->createdBy, "ops");
  // Epoch milliseconds are a date too.
  EXPECT_TRUE(read({{"lockInEndDate", 1740873600000LL}}).has_value());

  // Null, a map, a fraction and text that is no date: each makes the record unreadable, without
  // throwing.
  for (const CloudJson& end :
       {CloudJson(), CloudJson::object(), CloudJson(1.5), CloudJson("soon")}) {
    EXPECT_FALSE(read({{"symbol", "X"}, {"lockInEndDate", end}}).has_value()) << end.dump();
  }
  EXPECT_FALSE(read({{"symbol", "X"}}).has_value());

  // What is written back: the stored type text, server times where the record has none.
  const CloudJson stored = r->toFirestore();
  EXPECT_EQ(stored["type"], "promoter");
  EXPECT_EQ(stored["updatedAt"], FieldValue::serverTimestamp());
  EXPECT_EQ(stored["createdAt"], FieldValue::serverTimestamp());
  // The id is the document's name and is not repeated among its fields.
  EXPECT_FALSE(stored.contains("id"));
  // Pins the number of stored fields, so adding one to toFirestore() means changing this count
  // too.
  EXPECT_EQ(stored.size(), 10u);
  // The two written forms spell the type differently. toJson() gives "mutualFund", which the
  // document reader above takes for a promoter, so its output must not be stored as a document.
  EXPECT_EQ(mf->toJson()["type"], "mutualFund");
}

// Nepal is 5 hours 45 minutes ahead of UTC, so its date changes at 18:15 UTC.
TEST(PromoterUnlockModel, DaysCountFromTodaysDateInNepal) {
  // At 23:00 UTC on 1 March it is already 2 March in Nepal.
  const std::int64_t now = utcMicros("2025-03-01T23:00:00Z");
  // Whole dates are subtracted, not hours: from 2 March to 1 April is 30 days, and to 27 February
  // is -3. This display keeps the plural for one day, unlike the pill labels.
  const struct {
    const char* end;
    int days;
    const char* shown;
  } cases[] = {{"2025-03-02", 0, "Today"},
               {"2025-03-03", 1, "1 days"},
               {"2025-02-27", -3, "3 days ago"},
               {"2025-04-01", 30, "30 days"}};
  for (const auto& c : cases) {
    const auto r = lock(c.end);
    EXPECT_EQ(r.remainingDays(now), c.days) << c.end;
    EXPECT_EQ(r.remainingDaysDisplay(now), c.shown) << c.end;
    // A lock is open from the start of its end date, so a count of 0 is already unlocked.
    EXPECT_EQ(r.isUnlocked(now), c.days < 1) << c.end;
  }
  // At 18:14 UTC it is still 1 March there.
  EXPECT_EQ(lock("2025-03-02").remainingDays(utcMicros("2025-03-01T18:14:00Z")), 1);
}

TEST(PromoterUnlockModel, DaysCountOnNepalDatesWhateverTheDevicesZone) {
  // Stored end dates: midnight in Nepal and midnight UTC of 5 January 2027, both that day there.
  const std::int64_t ends[] = {utcMicros("2027-01-04T18:15:00Z"),
                               utcMicros("2027-01-05T00:00:00Z")};
  // The times stand in pairs one second apart, on either side of 18:15 UTC, so the count must drop
  // exactly at midnight in Nepal. From 30 December to 5 January is 6 days.
  const struct {
    const char* now;
    int days;
  } cases[] = {{"2026-12-29T18:14:59Z", 7},  // 23:59:59 on 29 December in Nepal
               {"2026-12-29T18:15:00Z", 6},  // midnight: 30 December there
               {"2027-01-04T18:14:59Z", 1}, {"2027-01-04T18:15:00Z", 0},
               {"2027-01-05T18:14:59Z", 0}, {"2027-01-05T18:15:00Z", -1}};
  // Los Angeles is the telling zone: there both end instants fall on 4 January, at 10:15 and at
  // 16:00, so code that used the device's local date would show the wrong day and count.
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kathmandu"}) {
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the checks run.
    test::ScopedProcessZone inZone(zone);
    for (const std::int64_t end : ends) {
      // The timestamp takes whole seconds, and both ends fall on a whole second, so the division
      // loses nothing.
      auto r = read({{"lockInEndDate", Timestamp::fromSeconds(end / 1000000).toJson()}});
      ASSERT_TRUE(r.has_value());
      for (const auto& c : cases) {
        EXPECT_EQ(r->remainingDays(utcMicros(c.now)), c.days) << zone << " " << end << " " << c.now;
      }
      // The dates shown are the same Nepal day the count ends on.
      EXPECT_EQ(r->lockInEndDateDisplay(), "2027-01-05") << zone << " " << end;
      EXPECT_EQ(lockInDateLabel(r->lockInEndDate), "Jan 5, 2027") << zone << " " << end;
    }
  }
}

TEST(LockInLabels, UrgencyPillsLengthsAndShares) {
  // The rows sit on both sides of the group limits: 1 to 7 days is this week, 8 to 30 this month,
  // 31 and more later. Today belongs with the past 30 days as recent, and -31 is the first that
  // counts as earlier.
  const struct {
    int d;
    LockInUrgency urgency;
    const char* pill;
    const char* when;
  } days[] = {{0, LockInUrgency::recent, "Today", "today"},
              {1, LockInUrgency::thisWeek, "1 day", "tomorrow"},
              {7, LockInUrgency::thisWeek, "7 days", "in 7 days"},
              {8, LockInUrgency::thisMonth, "8 days", "in 8 days"},
              {30, LockInUrgency::thisMonth, "30 days", "in 30 days"},
              {31, LockInUrgency::later, "31 days", "in 31 days"},
              {-1, LockInUrgency::recent, "1 day ago", "yesterday"},
              {-30, LockInUrgency::recent, "30 days ago", "30 days ago"},
              {-31, LockInUrgency::earlier, "31 days ago", "31 days ago"}};
  for (const auto& c : days) {
    EXPECT_EQ(lockInUrgencyOf(c.d), c.urgency) << c.d;
    EXPECT_EQ(lockInPillLabel(c.d), c.pill) << c.d;
    EXPECT_EQ(lockInWhenLabel(c.d), c.when) << c.d;
  }
  EXPECT_EQ(lockInUrgencyColor(LockInUrgency::recent), 0xFF009E72u);

  // The limits fit months of 30 days and years of 365, rounded to the nearest: 45 / 30 is 1.5 and
  // gives 2 months, 548 / 365 is just over 1.5 and gives 2 years. Years take over at 330 days,
  // where 11 months would otherwise be shown, and no length falls below 1 month, not even a
  // negative one.
  const struct {
    int days;
    const char* length;
  } lengths[] = {{0, "1 month"},    {44, "1 month"}, {45, "2 months"}, {329, "11 months"},
                 {330, "1 year"},   {365, "1 year"}, {547, "1 year"},  {548, "2 years"},
                 {1095, "3 years"}, {-20, "1 month"}};
  for (const auto& c : lengths) {
    PromoterUnlockModel r = lock("2025-01-01T00:00:00Z");
    // The LL constants make the product 64 bits wide; 1095 days in microseconds is about 9.5e13,
    // far beyond an int.
    r.lockInEndDate.microsecondsSinceEpoch += c.days * 86400LL * 1000000LL;
    EXPECT_EQ(lockInLockLength(r), c.length) << c.days;
  }

  // A total of 0 gives "0%" whatever is locked, so nothing is divided by zero. 4 of 1000 is 0.4%
  // and must not look like none, 995 of 1000 is 99.5% and rounds up, and 2 of 1 is held at 100%.
  const struct {
    std::int64_t locked, total;
    const char* percent;
  } shares[] = {{0, 0, "0%"},        {5, 0, "0%"},       {4, 1000, "Under 1%"}, {2, 1, "100%"},
                {995, 1000, "100%"}, {250, 1000, "25%"}, {0, 1000, "0%"}};
  for (const auto& c : shares) {
    PromoterUnlockModel r = lock("2025-03-02");
    r.lockedShare = c.locked;
    r.totalShare = c.total;
    EXPECT_EQ(lockInPercentLabel(r), c.percent) << c.locked << "/" << c.total;
  }

  // Grouped by thousands, not by lakhs, and the sign stays in front of the first group.
  EXPECT_EQ(formatGroupedWhole(999), "999");
  EXPECT_EQ(formatGroupedWhole(1000), "1,000");
  EXPECT_EQ(formatGroupedWhole(-1234567), "-1,234,567");
  EXPECT_EQ(lockInDateLabel(parseDateTimeText("2025-03-07")), "Mar 7, 2025");

  // 1,250,000 / 100,000 gives the 12.5L in the sentence, and 1,250,000 of 5,000,000 gives its 25%.
  PromoterUnlockModel r = lock("2025-03-02");
  r.lockedShare = 1250000;
  r.totalShare = 5000000;
  EXPECT_EQ(lockInSentence(r, 0),
            "The lock ended today. 12.5L shares held by the promoters, 25% of the company, can "
            "now be sold.");
  // The end date is unchanged while the day count goes from 0 to 1: the sentence follows the count
  // passed in, so the caller must work it out for the same moment as the rest of the screen.
  r.type = PromoterUnlockType::mutualFund;
  EXPECT_EQ(lockInSentence(r, 1),
            "In 1 day, 12.5L shares held by the mutual funds, 25% of the company, become free to "
            "sell. Holders may or may not sell, but prices often move around the unlock date.");
}

TEST(LockInLabels, StatusesSplitEachTypeAndOrderByTheNearestDay) {
  const std::int64_t now = utcMicros("2025-03-01T23:00:00Z");  // 2 March in Nepal
  // Counted from 2 March, r0 to r4 end in 8, 1, -10, 0 and 3 days. They are out of order, so the
  // results below cannot come from keeping the input order.
  std::vector<PromoterUnlockModel> all = {
      lock("2025-03-10"), lock("2025-03-03"), lock("2025-02-20"), lock("2025-03-02"),
      lock("2025-03-05", nullptr, PromoterUnlockType::mutualFund)};
  // Ids follow the position in the list, which lets the checks name records briefly.
  for (std::size_t i = 0; i < all.size(); ++i) all[i].id = "r" + std::to_string(i);
  auto ids = [](const std::vector<PromoterUnlockModel>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.id);
    return out;
  };
  using S = intel::LockInStatus;
  using T = PromoterUnlockType;
  // Nearest first means ascending days here, 1 before 8. Among the unlocked ones it runs the other
  // way, 0 before -10, so the latest to open leads.
  EXPECT_EQ(ids(lockInFilter(all, T::promoter, S::upcoming, now)),
            (std::vector<std::string>{"r1", "r0"}));
  // Ending today is unlocked, and first.
  EXPECT_EQ(ids(lockInFilter(all, T::promoter, S::unlocked, now)),
            (std::vector<std::string>{"r3", "r2"}));
  // The mutual fund record was absent from the promoter lists above and appears only under its own
  // type.
  EXPECT_EQ(ids(lockInFilter(all, T::mutualFund, S::upcoming, now)),
            (std::vector<std::string>{"r4"}));
  EXPECT_TRUE(lockInFilter(all, T::mutualFund, S::unlocked, now).empty());
  EXPECT_EQ(lockInCount(all, T::promoter, S::upcoming, now), 2);
  EXPECT_EQ(lockInCount(all, T::mutualFund, S::unlocked, now), 0);
  EXPECT_EQ(lockInEmptyText(T::mutualFund, S::unlocked), "No unlocked Mutual Fund shares");
  EXPECT_EQ(lockInEmptyText(T::promoter, S::upcoming), "No upcoming Promoter shares");
}

class PromoterUnlockStoreTest : public ::testing::Test {
 protected:
  // Lock-ins are written by operators.
  void SetUp() override {
    // The claim is set on an account that already exists, and the token is fetched afterwards and
    // checked for it; without it the set-up stops here.
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
    // Shares the document store with the provider container built in the list test, so what is
    // written through one can be read through the other.
    repo = std::make_shared<PromoterUnlockRepository>(env.cloud.services.documents);
  }
  test::AuthTestEnv env;
  std::shared_ptr<PromoterUnlockRepository> repo;
};

// Five records go in, two of them with an end date the model cannot read. The read must still
// succeed with the other three and report the loss in the log.
TEST_F(PromoterUnlockStoreTest, ListsInEndDateOrderSkippingUnreadableOnes) {
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/a", {{"symbol", "LATE"}, {"lockInEndDate", "2025-06-01"}})
          .ok());
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/b", {{"symbol", "SOON"}, {"lockInEndDate", "2025-04-01"}})
          .ok());
  // The store itself accepts this value; it is the model that rejects it when the list is read.
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/c", {{"symbol", "BAD"}, {"lockInEndDate", 2.5}}).ok());
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/d", {{"symbol", "MAP"}, {"lockInEndDate", {{"day", 1}}}})
          .ok());
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/e", {{"symbol", "MID"}, {"lockInEndDate", "2025-05-01"}})
          .ok());
  auto lines = std::make_shared<test::LogText>();
  // The sink is set just before the read and taken off before the first ASSERT that follows,
  // because a failing ASSERT leaves the test at once and would leave the sink in place for later
  // tests.
  AppLogger::setSinkForTesting(lines);
  auto all = awaitOutcome<std::vector<PromoterUnlockModel>>([&](auto done) { repo->getAll(done); });
  AppLogger::setSinkForTesting(nullptr);
  ASSERT_TRUE(all.ok());
  std::vector<std::string> symbols;
  for (const auto& r : all.value()) symbols.push_back(r.symbol);
  // Written as June, April, May and returned as April, May, June, so the order comes from the end
  // date and not from the ids.
  EXPECT_EQ(symbols, (std::vector<std::string>{"SOON", "MID", "LATE"}));
  EXPECT_NE(lines->all.find("Skipped 2 unreadable promoter unlock record(s) out of 5"),
            std::string::npos)
      << lines->all;
}

TEST_F(PromoterUnlockStoreTest, WritesGoThroughTheListWhichReloadsAfterEach) {
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(promoterUnlockProvider, [](const auto&) {});
  // A null value means the list has not loaded yet; an empty list is a loaded one, which is why
  // the two are checked apart.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return container.read(promoterUnlockProvider).value() != nullptr; }, 30000));
  EXPECT_TRUE(container.read(promoterUnlockProvider).value()->empty());

  PromoterUnlockModel r = lock("2025-05-01T00:00:00Z");
  r.id = "given-id";
  r.totalShare = 100;
  // Created through the repository and not the notifier, so the list is not reloaded by this write
  // and needs the explicit refresh below.
  auto created = awaitOutcome<PromoterUnlockModel>([&](auto done) { repo->create(r, done); });
  ASSERT_TRUE(created.ok());
  // The id set by the caller is not used. The new one has 36 characters, the length of a UUID in
  // text form.
  EXPECT_NE(created.value().id, "given-id");
  EXPECT_EQ(created.value().id.size(), 36u);

  auto& notifier = container.notifier(promoterUnlockProvider);
  bool refreshed = false;
  notifier.refresh([&] { refreshed = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return refreshed; }, 30000));
  ASSERT_EQ(container.read(promoterUnlockProvider).value()->size(), 1u);
  // A copy, since the list it comes from is replaced by the reloads that follow.
  const PromoterUnlockModel stored = container.read(promoterUnlockProvider).value()->front();
  EXPECT_EQ(stored.id, created.value().id);
  EXPECT_TRUE(stored.updatedAt.has_value());

  PromoterUnlockModel edited = stored;
  edited.lockedShare = 40;
  auto updated = awaitOutcome<void>([&](auto done) { notifier.updateItem(edited, done); });
  ASSERT_TRUE(updated.ok());
  // The outcome of updateItem covers the write alone; the changed record may reach the list later,
  // so the test waits for it separately.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return container.read(promoterUnlockProvider).value()->front().lockedShare == 40; },
      30000));

  // A failed write is the caller's and reloads nothing.
  auto missing = awaitOutcome<void>([&](auto done) { notifier.remove("no/such", done); });
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(describeError(missing.error()).rfind("Failed to delete promoter unlock record: ", 0),
            0u)
      << describeError(missing.error());

  auto removed = awaitOutcome<void>([&](auto done) { notifier.remove(stored.id, done); });
  ASSERT_TRUE(removed.ok());
  // As after the update, the outcome is not proof that the list has reloaded, so the test waits
  // until it is empty.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return container.read(promoterUnlockProvider).value()->empty(); }, 30000));
}

TEST_F(PromoterUnlockStoreTest, TheSampleLockInsCoverBothTypesAndEveryUrgencyOnce) {
  const long long today = CalendarDay{2025, 3, 2}.serial();
  std::set<std::pair<PromoterUnlockType, LockInUrgency>> seen;
  // 06:15 UTC is 12:00 in Nepal on the same date as today, so the records' day counts start from
  // the day they were built for.
  const std::int64_t nepalNoon = utcMicros("2025-03-02T06:15:00Z");
  for (const auto& r : samplePromoterUnlocks(today)) {
    // insert() reports false for a pair already present, so two samples with the same type and
    // urgency fail here.
    EXPECT_TRUE(seen.insert({r.type, lockInUrgencyOf(r.remainingDays(nepalNoon))}).second)
        << r.symbol;
    EXPECT_GT(r.lockedShare, 0);
    EXPECT_LT(r.allotmentDate.microsecondsSinceEpoch, r.lockInEndDate.microsecondsSinceEpoch);
  }
  // Two types times five urgencies; with no repeats allowed, ten pairs means that no combination
  // is left out.
  EXPECT_EQ(seen.size(), 10u);

  // Loaded once into an empty collection, readable by the store.
  const std::string file = cloudDatabaseFile(env.dir.path());
  // Returns how many records were written. The second call finds the collection filled and writes
  // none, so running it again does not double the samples.
  EXPECT_EQ(seedPromoterUnlocks(file, today).value(), 10);
  EXPECT_EQ(seedPromoterUnlocks(file, today).value(), 0);
  auto all = awaitOutcome<std::vector<PromoterUnlockModel>>([&](auto done) { repo->getAll(done); });
  ASSERT_TRUE(all.ok());
  // Unreadable records are skipped by getAll, so a full ten also shows that the seeded form can be
  // read by the model.
  EXPECT_EQ(all.value().size(), 10u);
}

}  // namespace
}  // namespace veltaro
