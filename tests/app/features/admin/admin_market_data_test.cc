// The market-data editors' decisions: the website rule, share counts and percentages as typed,
// the linked percentages, the records a holding, IPO or lock-in save writes, the lock-in status,
// reordering; and, over an embedded cloud, the broker directory as listed and the store refusing
// every write of these editors from an account without the operator claim.
#include "app/features/admin/models/admin_market_data.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/brokers/repositories/holding_info_repository.h"
#include "app/features/brokers/repositories/promoter_unlock_repository.h"
#include "app/features/depository/repositories/ipo_pipeline_repository.h"
#include "app/features/stock/repositories/broker_directory.h"
#include "tests/app/features/auth/auth_test_env.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

TEST(AdminMarketDataTest, WebsiteRule) {
  struct Case {
    std::string stored;
    std::optional<std::string> opens;
  };
  const std::vector<Case> cases = {
      {"www.example.com.np", "https://www.example.com.np"},
      {"http://broker.np/path?a=1", "http://broker.np/path?a=1"},
      {"https://broker.np:8443", "https://broker.np:8443"},
      // A scheme in capitals gets "https://" in front, which opens nothing.
      {"HTTPS://broker.np", std::nullopt},
      {"ftp://broker.np", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"user@broker.np", std::nullopt},
      {"broker .np", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brokerWebsiteLink(c.stored), c.opens) << c.stored;
    // A save refuses what would not open; an empty website is allowed.
    EXPECT_EQ(brokerWebsiteProblem(c.stored).has_value(), !c.opens && !c.stored.empty())
        << c.stored;
  }
  // Outer spaces are trimmed before the check, so this passes while "broker .np", with its space
  // inside, does not.
  EXPECT_FALSE(brokerWebsiteProblem("  www.broker.np  "));
}

TEST(AdminMarketDataTest, BrokerFormTrimsAndChecksTheRequiredFields) {
  // The texts are given by position: name, code, e-mail, phone, address and one more that stays
  // empty in this test.
  const BrokerFormTexts blanks{"  ", "", " a@b.np ", "01-1 ", "", ""};
  EXPECT_TRUE(brokerRequiredFilled(blanks));  // blanks count as filled
  // Code and address are empty in the accepted form above as well, so it is the empty e-mail that
  // fails here.
  EXPECT_FALSE(brokerRequiredFilled({"Name", "", "", "01", "", ""}));
  const BrokerModel b = brokerFromForm("doc-1", {" Alpha ", " 42", "a@b.np", " 01 ", " Ktm ", ""});
  EXPECT_EQ(b.id, "doc-1");
  EXPECT_EQ(b.name, "Alpha");
  EXPECT_EQ(b.brokerCode, "42");
  EXPECT_EQ(b.phone, "01");
  EXPECT_EQ(b.address, "Ktm");
  // None of the texts passed in carries a status; the record gets "A" by itself.
  EXPECT_EQ(b.activeStatus, "A");
  EXPECT_EQ(brokerFromForm(std::nullopt, blanks).name, "");
}

TEST(AdminMarketDataTest, ShareCountsAndPercentages) {
  // An empty value means the text is refused as a whole; no leading part of it is used, so "12abc"
  // does not read as 12.
  struct Count {
    std::string text;
    std::optional<std::int64_t> value;
  };
  // Grouping by thousands and in the lakh style both give 1234567, but a short, long or empty
  // group is refused. The highest count read is 10,000,000,000: one share more gives no value, as
  // does a number too long for 64 bits. Signs and decimals are refused too.
  for (const Count& c : std::vector<Count>{{"1234567", 1234567},
                                           {" 1,234,567 ", 1234567},
                                           {"12,34,567", 1234567},
                                           {"1,00,000", 100000},
                                           {"0", 0},
                                           {"12,5", std::nullopt},
                                           {"1,2345", std::nullopt},
                                           {",123", std::nullopt},
                                           {"1,,234", std::nullopt},
                                           {"2.5", std::nullopt},
                                           {"-5", std::nullopt},
                                           {"12abc", std::nullopt},
                                           {"10,00,00,00,000", 10000000000},
                                           {"10000000001", std::nullopt},
                                           {"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(readShareCount(c.text), c.value) << c.text;
  }
  // Blank text and text of spaces get the same message, which differs from the one for a malformed
  // count. Passing false as the second argument makes a blank field acceptable.
  EXPECT_EQ(shareCountCheck(""), "Required");
  EXPECT_EQ(shareCountCheck("   "), "Required");
  EXPECT_EQ(shareCountCheck("1,2"), "Invalid");
  EXPECT_EQ(shareCountCheck("1,200"), std::nullopt);
  EXPECT_EQ(shareCountCheck("", false), std::nullopt);

  EXPECT_EQ(percentCheck(""), "Required");
  EXPECT_EQ(percentCheck("abc"), "Invalid");
  EXPECT_EQ(percentCheck("12,5"), "Invalid");
  // A number that reads well but lies outside the range gets its own message, so "-1" and "100.5"
  // are told apart from "abc". Both ends, 0 and 100, are allowed.
  EXPECT_EQ(percentCheck("100.5"), "Must be 0 to 100");
  EXPECT_EQ(percentCheck("-1"), "Must be 0 to 100");
  EXPECT_EQ(percentCheck(" 0 "), std::nullopt);
  EXPECT_EQ(percentCheck("100"), std::nullopt);
  EXPECT_EQ(percentCheck("33.33"), std::nullopt);
  // Two decimals are the limit: 33.33 passes, and a third digit makes the text invalid even though
  // the number is in range.
  EXPECT_EQ(percentCheck("33.333"), "Invalid");

  // Amounts take grouping and up to two decimals. A sign, an exponent or a third decimal makes
  // them invalid, so the three decimals of "100.125" are refused rather than rounded.
  EXPECT_EQ(ipoAmountCheck("1,50,000.50", true), std::nullopt);
  EXPECT_EQ(ipoAmountCheck("1,5.0", true), "Invalid");
  EXPECT_EQ(ipoAmountCheck("-100", true), "Invalid");
  EXPECT_EQ(ipoAmountCheck("100.125", true), "Invalid");
  EXPECT_EQ(ipoAmountCheck("1e9", true), "Invalid");
  EXPECT_EQ(ipoAmountCheck("", false), std::nullopt);
  EXPECT_EQ(ipoAmountCheck("", true), "Required");
}

TEST(AdminMarketDataTest, LinkedPercentages) {
  // The other percentage is 100 minus the typed one, written with two decimals: 35.5 gives
  // "64.50". Text that is blank, unreadable or outside 0 to 100 gives no value instead of a
  // number, so 120 never turns into -20.
  struct Case {
    std::string typed;
    std::optional<std::string> other;
  };
  for (const Case& c : std::vector<Case>{{"35", "65.00"},
                                         {"35.5", "64.50"},
                                         {"0", "100.00"},
                                         {"100", "0.00"},
                                         {"120", std::nullopt},
                                         {"-3", std::nullopt},
                                         {"", std::nullopt},
                                         {"3x", std::nullopt}}) {
    EXPECT_EQ(linkedPercentText(c.typed), c.other) << c.typed;
  }
  // 12.25 is exact in binary and therefore a true tie. It is expected to round up to 12.3, while
  // printf with "%.1f" in the usual rounding mode gives 12.2, so the formatter cannot simply be
  // replaced by that call.
  EXPECT_EQ(holdingPercentText(12.25), "12.3");
  EXPECT_EQ(holdingPercentText(40.0), "40.0");
  EXPECT_EQ(holdingPercentText(std::nullopt), "-");
}

TEST(AdminMarketDataTest, TheHoldingRecordHasTheSevenKeysAndRefusesWhatItCannotRead) {
  const DateTime listed = parseDateTimeText("2020-03-04T10:00:00");
  // The order is public shares, public percent, promoter shares, promoter percent.
  const HoldingFormTexts texts{"1,20,000", "60", "80,000", "40.0"};
  auto record = holdingRecord("NABIL", listed, texts, std::nullopt);
  // The record is dereferenced below, so the test has to stop here if the texts were refused.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->size(), 7u);
  EXPECT_EQ((*record)["symbol"], "NABIL");
  EXPECT_EQ((*record)["holdingPublicShares"], 120000);
  EXPECT_EQ((*record)["holdingPromoterShares"], 80000);
  EXPECT_EQ((*record)["holdingPublicSharePercent"], 60.0);
  // A holding without an unlocking date reads as null under this key, not as a substitute date.
  EXPECT_TRUE((*record)["holdingUnlockingDate"].is_null());
  // Read back through DateTime, so the check does not depend on the form in which the date is
  // written to JSON.
  EXPECT_EQ(DateTime::fromJsonValue((*record)["holdingListedDate"]), listed);
  // One bad text out of four is enough to get no record at all: a count with a letter, a
  // percentage of 160, and a blank promoter count.
  for (const HoldingFormTexts& bad : std::vector<HoldingFormTexts>{
           {"12a", "60", "1", "40"}, {"1", "160", "1", "40"}, {"1", "60", "", "40"}}) {
    EXPECT_FALSE(holdingRecord("NABIL", listed, bad, std::nullopt));
  }

  // Only the public half is set. The missing promoter count shows as an empty field rather than 0,
  // and the count is shown without grouping. A holding with some of its values counts as present;
  // one with none does not.
  StoredHolding stored;
  stored.publicShares = 1200;
  stored.publicPercent = 40;
  const HoldingFormTexts shown = holdingFormTexts(stored);
  EXPECT_EQ(shown.publicShares, "1200");
  EXPECT_EQ(shown.publicPercent, "40.0");
  EXPECT_EQ(shown.promoterShares, "");
  EXPECT_TRUE(stored.present());
  EXPECT_FALSE(StoredHolding{}.present());
}

TEST(AdminMarketDataTest, AnIpoEditKeepsWhatTheFormDoesNotShow) {
  // The values from minApplyUnits to categories have no text in the form. They must survive an
  // edit, or saving a corrected name would wipe them.
  IpoPipelineModel stored;
  stored.id = "issue-1";
  stored.minApplyUnits = 10;
  stored.maxApplyUnits = 1000;
  stored.eps = 4.5;
  stored.registrar = "Registrar Ltd";
  stored.categories = CloudJson{{"general", 70}};
  stored.createdAt = parseDateTimeText("2025-01-01T00:00:00");
  stored.createdBy = "ops-1";
  stored.openingDate = parseDateTimeText("2025-02-01T00:00:00");
  const DateTime now = parseDateTimeText("2025-03-01T12:00:00");
  // The third and fourth dates are opening and closing. Both are left out here although the stored
  // issue has an opening date.
  const IpoFormDates dates{now, now, std::nullopt, std::nullopt};
  // In order: symbol, company name, sector, units, amount, issue price, highest price, manager.
  // The issue price is left blank on purpose.
  const IpoFormTexts texts{" nabil ",    "Nabil Bank", "Banking", "1,00,000",
                           "10,000,000", "",           "110.5",   "Manager"};
  IpoPipelineModel r = ipoRecordFromForm(&stored, texts, dates, IpoPipelineType::fpo, now);
  EXPECT_EQ(r.id, "issue-1");
  // The symbol is trimmed and put in capitals, so " nabil " and "NABIL" end up the same.
  EXPECT_EQ(r.symbol, "NABIL");
  EXPECT_EQ(r.units, 100000);
  EXPECT_EQ(r.amount, 10000000.0);
  // A blank price is saved as 0, and ipoFormTexts below shows that 0 as blank again, so an
  // untouched field stays blank over repeated edits.
  EXPECT_EQ(r.issuePrice, 0.0);
  EXPECT_EQ(r.priceMax, 110.5);
  EXPECT_EQ(r.type, IpoPipelineType::fpo);
  EXPECT_EQ(r.minApplyUnits, 10);
  EXPECT_EQ(r.maxApplyUnits, 1000);
  EXPECT_EQ(r.eps, 4.5);
  EXPECT_EQ(r.registrar, "Registrar Ltd");
  EXPECT_EQ(r.categories, stored.categories);
  // Creation time and author come from the stored issue; only updatedAt takes the time of the
  // save.
  EXPECT_EQ(r.createdAt, stored.createdAt);
  EXPECT_EQ(r.createdBy, "ops-1");
  EXPECT_EQ(r.updatedAt, now);
  EXPECT_FALSE(r.openingDate);  // removed in the form

  // With no stored issue there is nothing to carry over: createdAt is the save time, the author is
  // absent and the unit limits are 0.
  const IpoPipelineModel added =
      ipoRecordFromForm(nullptr, texts, dates, IpoPipelineType::ipo, now);
  EXPECT_EQ(added.createdAt, now);
  EXPECT_FALSE(added.createdBy);
  EXPECT_EQ(added.minApplyUnits, 0);
  stored.amount = 500000000;
  stored.priceMax = 12.25;
  EXPECT_EQ(ipoFormTexts(stored).issuePrice, "");
  EXPECT_EQ(ipoFormTexts(stored).amount, "500000000.0");  // never "5e+08"
  EXPECT_EQ(ipoFormTexts(stored).priceMax, "12.25");

  const DateTime day1 = parseDateTimeText("2025-04-10T09:00:00");
  const DateTime day2 = parseDateTimeText("2025-04-11T08:00:00");
  // Opening on 11 April and closing on 10 April is refused with a message the form can show.
  EXPECT_EQ(ipoDateProblem({now, now, day2, day1}),
            "Closing date must be on or after opening date");
  // Closing at 01:00 is eight hours before opening at 09:00, yet it passes: days are compared, not
  // moments. A check on the full times would refuse it.
  EXPECT_EQ(ipoDateProblem({now, now, day1, parseDateTimeText("2025-04-10T01:00:00")}),
            std::nullopt);  // the same day passes
  // With only one of the two dates known there is nothing to compare.
  EXPECT_EQ(ipoDateProblem({now, now, day1, std::nullopt}), std::nullopt);
}

TEST(AdminMarketDataTest, LockInFormRecordAndStatus) {
  const DateTime now = parseDateTimeText("2025-03-01T12:00:00");
  const LockInForm fresh = lockInFormOf(nullptr, now);
  EXPECT_EQ(fresh.allotmentDate, now);
  // A new lock-in is proposed for a fixed 365 days, 365 x 86,400 = 31,536,000 seconds, and not for
  // a calendar year, which can be a day longer.
  EXPECT_EQ(fresh.lockInEndDate.microsecondsSinceEpoch - now.microsecondsSinceEpoch,
            std::int64_t{31536000} * 1000000);
  EXPECT_EQ(fresh.type, PromoterUnlockType::promoter);

  PromoterUnlockModel stored;
  stored.id = "lock-1";
  stored.createdAt = parseDateTimeText("2024-01-01T00:00:00");
  stored.createdBy = "ops-1";
  LockInForm form = lockInFormOf(&stored, now);
  // The symbol comes out in capitals. The name keeps its outer spaces, unlike a broker's name,
  // which is trimmed.
  form.symbol = "nica";
  form.name = " NIC Asia ";
  form.totalShares = "1,000,000";
  form.lockedShares = "5,00,000";
  form.type = PromoterUnlockType::mutualFund;
  // The form holds the edited values, while id, creation time and author are taken from the stored
  // record, so the same pointer has to be passed here as when the form was filled.
  const PromoterUnlockModel r = lockInRecordFromForm(&stored, form, now);
  EXPECT_EQ(r.id, "lock-1");
  EXPECT_EQ(r.symbol, "NICA");
  EXPECT_EQ(r.name, " NIC Asia ");
  EXPECT_EQ(r.totalShare, 1000000);
  EXPECT_EQ(r.lockedShare, 500000);
  EXPECT_EQ(r.createdAt, stored.createdAt);
  EXPECT_EQ(r.createdBy, "ops-1");
  EXPECT_EQ(r.updatedAt, now);

  // Days counted on Nepal's calendar: at 20:00 UTC it is already the next day there.
  const std::int64_t clock = parseDateTimeText("2025-05-10T20:00:00Z").microsecondsSinceEpoch;
  struct Case {
    std::string end;
    LockInStatus status;
  };
  // The flag is true only while the end lies on a later day. On the last day it is already false,
  // although the end at noon is still about ten hours ahead.
  for (const Case& c : std::vector<Case>{{"2025-05-11T12:00:00+05:45", {"Today", false}},
                                         {"2025-05-12T12:00:00+05:45", {"1 days", true}},
                                         {"2025-05-06T12:00:00+05:45", {"5 days ago", false}}}) {
    PromoterUnlockModel m;
    m.lockInEndDate = parseDateTimeText(c.end);
    EXPECT_EQ(lockInStatus(m, clock), c.status) << c.end;
  }
}

TEST(AdminMarketDataTest, ReorderPositions) {
  // The target is the position the item has after the move: taking "a" from 0 to 2 gives b, c, a,
  // d. An index counted before the removal would give b, a, c, d instead. A start past the end, 4
  // in a list of four, leaves the list as it was.
  struct Case {
    std::size_t from, to;
    std::vector<std::string> result;
  };
  for (const Case& c : std::vector<Case>{{0, 2, {"b", "c", "a", "d"}},
                                         {3, 0, {"d", "a", "b", "c"}},
                                         {1, 2, {"a", "c", "b", "d"}},
                                         {2, 2, {"a", "b", "c", "d"}},
                                         {4, 0, {"a", "b", "c", "d"}}}) {
    std::vector<std::string> list = {"a", "b", "c", "d"};
    moveListItem(list, c.from, c.to);
    EXPECT_EQ(list, c.result) << c.from << "->" << c.to;
  }
}

TEST(AdminMarketDataTest, BrokerRowsFollowTheStoredOrder) {
  QuerySnapshot docs;
  // Builds an existing document whose path and id agree, as a query would return it.
  auto doc = [](std::string id, CloudJson data) {
    return DocumentSnapshot{"my_brokers/" + id, id, true, std::move(data)};
  };
  // Given out of order on purpose. The text "1" is not read as the number 1, or "w" would come
  // before "z" with its 2. Documents without a numeric order are kept and follow the ordered ones,
  // and "w" precedes "y" although it comes later in the input.
  docs.docs = {doc("z", {{"name", "Last"}, {"order", 2}}), doc("y", {{"name", "No order"}}),
               doc("x", {{"name", "First"}, {"order", 0}, {"email", 5}}),
               doc("w", {{"name", "Odd order"}, {"order", "1"}})};
  const auto rows = brokerRowsOfDocuments(docs);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].id, "x");
  EXPECT_EQ(rows[0].email, "");  // a field of another kind reads as empty
  EXPECT_EQ(rows[1].id, "z");
  EXPECT_EQ(rows[2].id, "w");
  EXPECT_EQ(rows[3].id, "y");
}

// Over an embedded cloud: an operator's writes land, a plain account's are refused by the store.
class AdminMarketDataStoreTest : public ::testing::Test {
 protected:
  // The order matters: the account has to exist before the claim can be set on it, and the token
  // is asked for afterwards so that the session carries the claim. A fatal failure here keeps the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Takes the claim from the same signed-in account, so documents written earlier stay in place
  // and only the rights change. The token is asked for again for the same reason as in SetUp.
  void becomePlain() {
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", false).ok());
    ASSERT_FALSE(env.cloud.token(true).value().isAdmin());
  }
  // GoogleTest builds a new fixture object for each test, so each one gets its own environment.
  test::AuthTestEnv env;
};

TEST_F(AdminMarketDataStoreTest, TheBrokerListIsWatchedLive) {
  // Declared before the registration because the callback holds a reference to it: locals are
  // destroyed in reverse order, so the list outlives the registration.
  std::vector<std::vector<std::string>> seen;
  auto registration = watchBrokerDirectory(env.cloud.services.documents,
                                           [&](CloudResult<std::vector<BrokerModel>> rows) {
                                             ASSERT_TRUE(rows.ok());
                                             std::vector<std::string> names;
                                             for (const auto& b : rows.value())
                                               names.push_back(b.name);
                                             seen.push_back(names);
                                           });
  // Waits for the first delivery, the empty directory. The later checks call seen.back(), which
  // needs at least one entry.
  ASSERT_TRUE(test::pumpUntil([&] { return !seen.empty(); }, 30000));
  EXPECT_TRUE(seen.back().empty());
  // Beta is written first but has the higher order, so the expected Alpha, Beta cannot come from
  // the order of writing.
  ASSERT_TRUE(env.cloud.set("my_brokers/b", {{"name", "Beta"}, {"order", 1}}).ok());
  ASSERT_TRUE(env.cloud.set("my_brokers/a", {{"name", "Alpha"}, {"order", 0}}).ok());
  // Waits for the final list instead of counting deliveries, since a list with Beta alone may
  // arrive in between.
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        return seen.back() == std::vector<std::string>{"Alpha", "Beta"};
      },
      30000));
}

TEST_F(AdminMarketDataStoreTest, APlainAccountCannotWriteTheMarketData) {
  // The documents are written while the account is still an operator; after becomePlain the store
  // would refuse them.
  ASSERT_TRUE(env.cloud.set("stocks/NABIL", {{"holdingPublicShares", 10}}).ok());
  ASSERT_TRUE(env.cloud.set("ipo_pipeline/i1", {{"symbol", "ABC"}}).ok());
  ASSERT_TRUE(
      env.cloud.set("promoter_unlocks/p1", {{"symbol", "ABC"}, {"lockInEndDate", "2025-06-01"}})
          .ok());
  becomePlain();
  const std::string denied = "permission-denied";
  HoldingInfoRepository holdings(env.cloud.services.documents);
  // The texts are valid, so the record exists and the refusal below comes from the store, not from
  // the form.
  const auto record = holdingRecord("NABIL", DateTime::now(), {"1", "50", "1", "50"}, std::nullopt);
  ASSERT_TRUE(record);
  // Hands the repository a completion callback and waits for the result it reports.
  auto saved = awaitOutcome<void>([&](auto done) { holdings.save(*record, done); });
  ASSERT_FALSE(saved.ok());
  // The reason is checked as well, so a save that fails for another cause, such as a lost
  // connection, does not pass for a refusal.
  EXPECT_NE(describeError(saved.error()).find(denied), std::string::npos);
  EXPECT_FALSE(
      awaitOutcome<void>([&](auto done) { holdings.clearHoldingInfo("NABIL", done); }).ok());

  IpoPipelineRepository ipo(env.cloud.services);
  IpoPipelineModel issue;
  issue.symbol = "NEW";
  EXPECT_FALSE(awaitOutcome<IpoPipelineModel>([&](auto done) { ipo.create(issue, done); }).ok());
  // The issue exists, so the failure cannot be put down to a missing document.
  EXPECT_FALSE(awaitOutcome<void>([&](auto done) { ipo.remove("i1", done); }).ok());

  PromoterUnlockRepository locks(env.cloud.services.documents);
  PromoterUnlockModel lock;
  lock.symbol = "NEW";
  EXPECT_FALSE(
      awaitOutcome<PromoterUnlockModel>([&](auto done) { locks.create(lock, done); }).ok());
  EXPECT_FALSE(awaitOutcome<void>([&](auto done) { locks.remove("p1", done); }).ok());

  // Reading stays open to every signed-in account; nothing changed.
  EXPECT_EQ(env.cloud.get("stocks/NABIL").value().data, (CloudJson{{"holdingPublicShares", 10}}));
  EXPECT_TRUE(env.cloud.get("ipo_pipeline/i1").value().exists);
  EXPECT_TRUE(env.cloud.get("promoter_unlocks/p1").value().exists);
  // Still one issue, so the refused create left nothing behind.
  EXPECT_EQ(env.cloud.query(Query::collection("ipo_pipeline")).value().size(), 1u);
}

}  // namespace
}  // namespace veltaro
