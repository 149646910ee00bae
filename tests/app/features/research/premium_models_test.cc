// The research records' strict readers, their texts and documents, the store over an embedded
// cloud, and the notifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/research/models/weekly_summary_model.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/test_paths.h"
#include "tools/cloud_admin/premium_picks_seed.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

// Checks the research records from the inside out. Plain JSON goes through the readers and display
// texts first; then a repository and the notifiers work over a cloud embedded in the test fixture,
// and finally the sample research is seeded there and read back. Store calls answer through
// callbacks, so a test starts a call, pumps until the answer is there and only then looks at it.
// The fixture makes its user an administrator before anything is written. Wrappers around the
// document store hold back, fail or enlarge its answers to reach states a plain store would not
// show.
TEST(PremiumFieldsTest, FixedPointTextsAndDates) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Exact halves round away from zero, so 0.125 gives 0.13. 2.675 has no exact binary form and is
  // stored slightly below the half, which gives 2.67. Negative zero is not less than zero and
  // prints without a sign, while -0.001 rounds to nothing and still keeps its own.
  const Case cases[] = {
      {452.5, 2, "452.50"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},  // exact halves
      {2.675, 2, "2.67"},
      {15.456, 2, "15.46"},
      {-3.2, 2, "-3.20"},  // stored below the half
      {249.6, 0, "250"},
      {500, 0, "500"},
      {-0.001, 2, "-0.00"},  // a negative value keeps its sign
      {-0.004, 0, "-0"},
      {-0.0, 2, "0.00"},
      {0.001, 2, "0.00"},
      {99.999, 2, "100.00"},
      {1234567.891, 2, "1234567.89"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(premium_fields::fixed(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(premium_fields::money(0), "Rs. 0.00");
  // The time of day is dropped, and the day of the month has no leading zero.
  EXPECT_EQ(premium_fields::dateDisplay(parseDateTimeText("2024-12-09T10:00:00")), "Dec 9, 2024");
  EXPECT_EQ(premium_fields::dateDisplay(parseDateTimeText("2025-01-05")), "Jan 5, 2025");
}

// A complete record that the strict reader accepts. It is built anew on every call, so a case can
// remove or spoil one field without touching the next case.
CloudJson supportSetup() {
  return {{"id", "s1"},
          {"date", "2025-01-05T00:00:00.000"},
          {"stockSymbol", "NABIL"},
          {"stockName", "Nabil Bank"},
          {"immediateSupport", 452.5},
          {"immediateResistance", 480},
          {"majorSupport", 430},
          {"majorResistance", 510},
          {"nextSupport", 410},
          {"nextResistance", 540},
          {"supportType", "Swing Low Support"},
          {"trendDirection", "Uptrend"},
          {"entryPrice", 460},
          {"remarks", "Holding the zone"},
          {"isPublished", true},
          {"publishedAt", "2025-01-05T09:00:00"},
          {"createdAt", "2025-01-04T18:00:00"},
          {"createdBy", "analyst"}};
}

TEST(PremiumRecordsTest, SupportSetupReadsDefaultsAndRefusesWrongTypes) {
  using M = StocksNearSupportModel;
  struct Case {
    const char* name;
    std::function<void(CloudJson&)> change;
    std::function<bool(const M&)> holds;  // null: the reading must fail
  };
  // The immediate and major levels, the symbol, the date and the creation fields are required; the
  // next levels and the entry price read 0 when absent or null. An unreadable `publishedAt`
  // becomes none, but an unreadable `date` refuses the whole record. Numbers and flags are not
  // converted from text, so "430" and "yes" both fail.
  const Case cases[] = {
      {"as written", [](CloudJson&) {},
       [](const M& m) {
         // `remarks` and `publishedAt` are optionals, so this tests that they are present, not
         // what they hold.
         return m.id == "s1" && m.immediateSupport == 452.5 && m.isPublished && m.remarks &&
                m.publishedAt && m.immediateSupportDisplay() == "Rs. 452.50" &&
                m.dateDisplay() == "Jan 5, 2025";
       }},
      {"optional levels missing or null read 0",
       [](CloudJson& j) {
         j.erase("nextSupport");
         j["nextResistance"] = nullptr;
         j.erase("entryPrice");
       },
       [](const M& m) {
         // The display shows an absent level as an amount of zero, not as a blank.
         return m.nextSupport == 0 && m.nextResistance == 0 && m.entryPrice == 0 &&
                m.nextSupportDisplay() == "Rs. 0.00";
       }},
      {"texts and flag missing",
       [](CloudJson& j) {
         j.erase("supportType");
         j.erase("trendDirection");
         j.erase("isPublished");
         j.erase("remarks");
       },
       [](const M& m) {
         return m.supportType.empty() && m.trendDirection.empty() && !m.isPublished && !m.remarks;
       }},
      {"a support type outside the list is kept",
       [](CloudJson& j) { j["supportType"] = "Round Number"; },
       [](const M& m) { return m.supportType == "Round Number"; }},
      {"a whole number is a decimal", [](CloudJson& j) { j["immediateSupport"] = 450; },
       [](const M& m) { return m.immediateSupport == 450.0; }},
      {"an unreadable published date is none",
       [](CloudJson& j) { j["publishedAt"] = "not a date"; },
       [](const M& m) { return !m.publishedAt; }},
      {"missing immediate support", [](CloudJson& j) { j.erase("immediateSupport"); }, nullptr},
      {"missing major resistance", [](CloudJson& j) { j.erase("majorResistance"); }, nullptr},
      {"missing symbol", [](CloudJson& j) { j.erase("stockSymbol"); }, nullptr},
      {"missing createdAt", [](CloudJson& j) { j.erase("createdAt"); }, nullptr},
      {"missing createdBy", [](CloudJson& j) { j.erase("createdBy"); }, nullptr},
      {"date that is no date", [](CloudJson& j) { j["date"] = "someday"; }, nullptr},
      {"a level as text", [](CloudJson& j) { j["majorSupport"] = "430"; }, nullptr},
      {"published as text", [](CloudJson& j) { j["isPublished"] = "yes"; }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloudJson j = supportSetup();
    c.change(j);
    // A null `holds` makes an empty function, and calling that would throw, so such a case has to
    // end here.
    if (!c.holds) {
      EXPECT_THROW(M::fromJson(j), std::invalid_argument);
      continue;
    }
    EXPECT_TRUE(c.holds(M::fromJson(j)));
  }
}

TEST(PremiumRecordsTest, OtherPickKindsRequiredFieldsListsAndTexts) {
  // The fields the first three kinds below have in common. On its own it satisfies none of the
  // readers it is given to, because each kind also requires levels of its own.
  CloudJson base = {{"id", "x"},
                    {"date", "2025-02-01T00:00:00"},
                    {"stockSymbol", "HIDCL"},
                    {"stockName", "Hydro"},
                    {"createdAt", "2025-02-01T00:00:00"},
                    {"createdBy", "a"}};
  // Merges the extra fields into a copy, so `base` stays as it is for the next record. A key
  // present in both takes the new value.
  auto with = [&](CloudJson more) {
    CloudJson j = base;
    j.update(more);
    return j;
  };

  // Next breakouts: the breakable level is required, lists hold numbers only.
  const CloudJson resistance = with({{"breakableResistanceLevel", 210}});
  // A list that is absent reads as empty, but one text among its numbers refuses the whole record
  // instead of being skipped.
  EXPECT_TRUE(BreakableResistanceModel::fromJson(resistance).targetLevels.empty());
  EXPECT_EQ(BreakableResistanceModel::fromJson(
                with({{"breakableResistanceLevel", 210}, {"targetLevels", {220, 235.5}}}))
                .targetLevels,
            (std::vector<double>{220, 235.5}));
  EXPECT_THROW(BreakableResistanceModel::fromJson(
                   with({{"breakableResistanceLevel", 210}, {"targetLevels", {220, "235"}}})),
               std::invalid_argument);
  EXPECT_THROW(BreakableResistanceModel::fromJson(base), std::invalid_argument);

  // Consolidation: four required levels, counts cut to whole numbers, the width.
  CloudJson box = with({{"consolidationRangeUpper", 450},
                        {"consolidationRangeLower", 400},
                        {"nextSupport", 380},
                        {"nextResistance", 470},
                        {"consolidationDays", 12.7}});
  auto c = StrongConsolidationModel::fromJson(box);
  // 12.7 is cut, not rounded, and a touch count that is absent reads 0.
  EXPECT_EQ(c.consolidationDays, 12);
  EXPECT_EQ(c.upperRangeTouches, 0);
  // The width is measured against the lower bound: (450 - 400) / 400 = 12.5 %.
  EXPECT_EQ(c.rangeWidthDisplay(), "12.50%");
  EXPECT_EQ(c.consolidationRangeDisplay(), "Rs. 400.00 - Rs. 450.00");
  c.consolidationRangeLower = 500;
  // Bounds in the wrong order give a negative width rather than an error: (450 - 500) / 500 = -10
  // %.
  EXPECT_EQ(c.rangeWidthDisplay(), "-10.00%");
  // A lower bound of 0 would be the divisor, so the width reads 0.00% instead.
  c.consolidationRangeLower = 0;
  EXPECT_EQ(c.rangeWidthDisplay(), "0.00%");
  box.erase("nextSupport");
  EXPECT_THROW(StrongConsolidationModel::fromJson(box), std::invalid_argument);

  // Tradable breakouts: next levels required, others 0, confirmations counted.
  CloudJson breakout = with({{"nextSupport", 190},
                             {"nextResistance", 240},
                             {"volumeConfirmation", true},
                             {"emaConfirmation", true},
                             {"trendConfirmation", nullptr}});
  auto b = BreakoutStockModel::fromJson(breakout);
  EXPECT_EQ(b.breakoutLevel, 0);
  EXPECT_EQ(b.breakoutType, "");
  // Strength is the number of confirmations that are true. Volume and EMA count; the null one and
  // those absent do not.
  EXPECT_EQ(b.strength(), 2);
  EXPECT_EQ(b.nextResistanceDisplay(), "Rs. 240.00");
  // Null passes as unconfirmed, but the text "true" is a wrong type and refuses the record.
  breakout["candleClosingConfirmation"] = "true";
  EXPECT_THROW(BreakoutStockModel::fromJson(breakout), std::invalid_argument);
  // The next support alone is not enough, as the next resistance is required too.
  EXPECT_THROW(BreakoutStockModel::fromJson(with({{"nextSupport", 190}})), std::invalid_argument);

  // SIP picks: amounts, duration and creation required; reasons a list of texts.
  CloudJson sip = {{"id", "p"},
                   {"stockSymbol", "NLIC"},
                   {"stockName", "Life"},
                   {"suggestedSipAmount", 249.6},
                   {"targetPrice", 812},
                   {"targetDuration", "3 years"},
                   {"reasons", {"Steady dividends", "Low debt"}},
                   {"createdAt", "2025-01-01"},
                   {"createdBy", "a"}};
  auto s = SipStockModel::fromJson(sip);
  // The monthly amount has no decimals, so 249.6 shows as 250, while the target price keeps two.
  EXPECT_EQ(s.suggestedSipAmountDisplay(), "Rs. 250/month");
  EXPECT_EQ(s.targetPriceDisplay(), "Rs. 812.00");
  EXPECT_EQ(s.reasons.size(), 2u);
  EXPECT_FALSE(s.publishedAt);
  // A single text is not taken as a list of one.
  sip["reasons"] = "Steady dividends";
  EXPECT_THROW(SipStockModel::fromJson(sip), std::invalid_argument);
  // A stored document's reasons read as the text of each element, whatever was typed in.
  sip["reasons"] = {"Steady dividends", 5, true, nullptr};
  // The stored reader is the lenient one of the two, so the same list with a number, a flag and a
  // null would not suit `fromJson`. The document's id "doc" also wins over the "p" inside its
  // data.
  const auto stored = SipStockModel::fromFirestore({.id = "doc", .exists = true, .data = sip});
  EXPECT_EQ(stored.id, "doc");
  EXPECT_EQ(stored.reasons, (std::vector<std::string>{"Steady dividends", "5", "true", "null"}));

  // Investment picks: fundamentals required and shown with two decimals.
  CloudJson inv = {{"id", "i"},
                   {"stockSymbol", "NTC"},
                   {"stockName", "Telecom"},
                   {"eps", 25},
                   {"pe", 15.456},
                   {"divYield", 3.5},
                   {"reason", "Cash rich"},
                   {"createdAt", "2025-01-01T00:00:00"},
                   {"createdBy", "a"}};
  auto i = InvestmentStockModel::fromJson(inv);
  // A whole number in the JSON still shows two decimals, and 15.456 is rounded to 15.46.
  EXPECT_EQ(i.epsDisplay(), "25.00");
  EXPECT_EQ(i.peDisplay(), "15.46");
  EXPECT_EQ(i.divYieldDisplay(), "3.50%");
  inv["eps"] = "25";
  EXPECT_THROW(InvestmentStockModel::fromJson(inv), std::invalid_argument);
}

// Gives each test its own embedded cloud with a signed-in administrator, plus helpers to store
// support setups and read their ids back in listed order.
class PremiumStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the account must exist before the claim can be given to it, and the token
    // is asked for last so that it carries the claim. A fatal failure here keeps the test body
    // from running.
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // A support setup stored as the editor writes it: dates as cloud timestamps.
  void put(const std::string& id, int day, bool published, CloudJson extra = {}) {
    CloudJson data = supportSetup();
    // The id belongs to the document's path, so it is not stored among the fields unless `extra`
    // puts one there.
    data.erase("id");
    const DateTime at = parseDateTimeText("2025-01-01T10:00:00");
    // `day` counts days after 1 January 2025. The LL suffixes keep the product in 64 bits, since a
    // single day is already 86,400,000,000 microseconds.
    data["date"] = Timestamp{at.microsecondsSinceEpoch + day * 86400LL * 1000000LL}.toJson();
    data["createdAt"] = Timestamp{at.microsecondsSinceEpoch}.toJson();
    data["isPublished"] = published;
    // The default `extra` is a null value, which cannot be merged, hence the check. Merging last
    // lets a caller replace any field set above, such as the date by a text.
    if (extra.is_object()) data.update(extra);
    // A failure leaves only this helper, not the test that called it.
    ASSERT_TRUE(env.cloud.set(premiumItemsPath("stocks_near_support") + "/" + id, data).ok());
  }
  // Returns the ids in the order the repository lists them. A list that fails or never answers
  // comes back as the single id "failed", so the caller's comparison shows it.
  std::vector<std::string> read(bool publishedOnly) {
    PremiumContentRepository repo(env.cloud.services.documents);
    std::optional<CloudResult<std::vector<StocksNearSupportModel>>> out;
    // The callback writes to a local by reference, so the pumping below has to finish before this
    // function returns.
    repo.getStocksNearSupport(publishedOnly, [&](auto list) { out.emplace(std::move(list)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    std::vector<std::string> ids;
    if (!out || !out->ok()) return {"failed"};
    for (const auto& m : out->value()) ids.push_back(m.id);
    return ids;
  }
  test::AuthTestEnv env;
};

TEST_F(PremiumStoreTest, NewestPublishedFirstAtMostTwentyAndABadDocumentIsLeftOut) {
  put("old", 1, true, {{"id", "stored-id"}});  // the document's own id wins
  put("new", 3, true);
  put("draft", 2, false);
  // The documents were stored as old, new, draft, so this order can only come from their dates.
  EXPECT_EQ(read(true), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(read(false), (std::vector<std::string>{"new", "draft", "old"}));

  // Days 10 to 29 are all later than "new" on day 3, so the limit of twenty pushes both earlier
  // published documents out and leaves n19 down to n0.
  for (int i = 0; i < 20; ++i) put("n" + std::to_string(i), 10 + i, true);
  const auto newest = read(true);
  ASSERT_EQ(newest.size(), 20u);
  EXPECT_EQ(newest.front(), "n19");
  EXPECT_EQ(newest.back(), "n0");

  // A date kept as text still reads; a document without a required field is left out, the
  // others still listed.
  put("text-date", 40, true, {{"date", "2025-03-01T00:00:00"}});
  EXPECT_EQ(read(true).front(), "text-date");  // the store orders text after time stamps
  // A null in a required field counts as missing. The store's twenty are now the text-dated one,
  // this one and n19 to n2, so nineteen remain once it is dropped.
  put("broken", 50, true, {{"createdBy", nullptr}});
  const auto withBroken = read(true);
  EXPECT_EQ(withBroken.size(), 19u);  // the broken one took a place of the twenty and was dropped
  EXPECT_EQ(withBroken.front(), "text-date");
}

TEST_F(PremiumStoreTest, DatesKeptAsTextOrderByTheirInstant) {
  put("new", 3, true);
  // The store puts texts after time stamps, so newest first it would hand this one over at the
  // top. Its instant is the earliest of the three, so the repository has to sort again after
  // reading.
  put("older-text", 0, true, {{"date", "2024-12-25T00:00:00"}});
  put("mid", 2, true);
  EXPECT_EQ(read(true), (std::vector<std::string>{"new", "mid", "older-text"}));
}

TEST_F(PremiumStoreTest, ReaderNotifierLoadsAndRefreshKeepsTheListWhileLoading) {
  put("a", 1, true);
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(stocksNearSupportProvider, [](const auto&) {});
  // The first load answers while pumping, so the list is not there right after listening.
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(stocksNearSupportProvider).hasData(); }));
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 1u);

  put("b", 2, true);
  bool done = false;
  // The callback runs once the refresh has ended. Until then the state is loading and still holds
  // the earlier list, which is why the size is 1 although "b" is already stored.
  container.notifier(stocksNearSupportProvider).refresh([&] { done = true; });
  EXPECT_TRUE(container.read(stocksNearSupportProvider).isLoading());
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 1u);
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 2u);
}

// Runs one store call and pumps until it answers.
template <typename R, typename Start>
R answer(Start start) {
  // An optional marks whether the answer has come and spares R a default constructor. R is named
  // by the caller, as it cannot be deduced from `start`.
  std::optional<R> out;
  start([&out](R r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
  return std::move(*out);
}

// Builds a complete alert. The publication time also decides the flag, so an alert without one is
// a draft; everything else is fixed, which keeps two alerts with the same arguments equal.
BreakoutAlertModel alertOn(const std::string& id, std::optional<DateTime> publishedAt) {
  BreakoutAlertModel a;
  a.id = id;
  a.symbol = "NABIL";
  a.stockName = "Nabil";
  a.pattern = "Cup";
  a.buyLevel = 400;
  a.stopLoss = 380;
  a.reasoning = "Volume";
  a.isPublished = publishedAt.has_value();
  a.publishedAt = publishedAt;
  a.createdAt = parseDateTimeText("2025-01-01T00:00:00");
  a.createdBy = "admin";
  return a;
}

TEST_F(PremiumStoreTest, ByIdWritesAndTheServersUpdateTime) {
  PremiumContentRepository repo(env.cloud.services.documents);
  using Status = CloudStatus;
  using Item = CloudResult<std::optional<BreakoutAlertModel>>;
  // The answer has two layers: the result says whether the store could be asked, and the optional
  // inside it whether there is such a record. The checks below look at the inner one through
  // `value()`.
  auto byId = [&](const std::string& id) {
    return answer<Item>([&](auto done) { repo.getBreakoutAlertById(id, done); });
  };

  // Missing, or not a document id at all: none, not a failure.
  EXPECT_TRUE(byId("nothing").ok());
  EXPECT_FALSE(byId("nothing").value());
  EXPECT_FALSE(byId("a/b").value());

  // A create keeps the record's own "updatedAt"; an unpublished alert reads by id like any.
  const DateTime edited = parseDateTimeText("2024-06-01T12:00:00");
  auto draft = alertOn("draft", std::nullopt);
  // An old, fixed time, so that a server time written in its place is easy to tell apart.
  draft.updatedAt = edited;
  ASSERT_TRUE(answer<Status>([&](auto done) { repo.createBreakoutAlert(draft, done); }).ok());
  auto read = byId("draft");
  ASSERT_TRUE(read.ok() && read.value());
  // Compares the whole record, so a field lost or changed on the way to the store and back shows
  // up here.
  EXPECT_EQ(*read.value(), draft);

  // An update stores the server's time whatever the record held; a missing document fails.
  const auto before = DateTime::now().microsecondsSinceEpoch;
  // `draft` still holds the time from 2024, so a result at or after `before` can only come from
  // the store.
  ASSERT_TRUE(answer<Status>([&](auto done) { repo.updateBreakoutAlert(draft, done); }).ok());
  const auto updated = byId("draft").value();
  ASSERT_TRUE(updated && updated->updatedAt);
  // Leaves one second of slack between the two clock readings.
  EXPECT_GE(updated->updatedAt->microsecondsSinceEpoch, before - 1000000);
  // An update does not create: no document "gone" exists, so the call has to fail.
  EXPECT_FALSE(answer<Status>([&](auto done) { repo.update(alertOn("gone", {}), done); }).ok());

  // A document that does not read as a record is none, and logged.
  ASSERT_TRUE(env.cloud.set(premiumItemsPath("breakout_alerts") + "/bad", {{"status", 3}}).ok());
  // The stored document has none of an alert's required fields. Reading by id answers none for it,
  // just as for a missing document.
  EXPECT_FALSE(byId("bad").value());

  ASSERT_TRUE(answer<Status>([&](auto done) { repo.deleteBreakoutAlert("draft", done); }).ok());
  // After the delete the id reads as none again, not as a failure.
  EXPECT_FALSE(byId("draft").value());
}

TEST_F(PremiumStoreTest, AdminAlertsListDraftsWithoutAPublicationTimeAfterTheDatedOnes) {
  PremiumContentRepository repo(env.cloud.services.documents);
  const DateTime t0 = parseDateTimeText("2025-01-01T09:00:00");
  for (int i = 0; i < 21; ++i) {
    // One hour is 3,600,000,000 microseconds, so p0 is the oldest and p20 the newest of twenty-one
    // dated alerts.
    auto a = alertOn("p" + std::to_string(i),
                     DateTime::fromMicros(t0.microsecondsSinceEpoch + i * 3600000000LL));
    ASSERT_TRUE(answer<CloudStatus>([&](auto done) { repo.create(a, done); }).ok());
  }
  auto never = alertOn("never", std::nullopt);  // "publishedAt" held as null
  ASSERT_TRUE(answer<CloudStatus>([&](auto done) { repo.create(never, done); }).ok());
  CloudJson lacking = never.toFirestore();
  lacking.erase("publishedAt");  // written before the field existed
  // Goes to the store directly, because the repository would write the field as null instead of
  // leaving it out.
  ASSERT_TRUE(env.cloud.set(premiumItemsPath("breakout_alerts") + "/lacking", lacking).ok());

  auto list = answer<CloudResult<std::vector<BreakoutAlertModel>>>(
      [&](auto done) { repo.getBreakoutAlerts(done); });
  ASSERT_TRUE(list.ok());
  std::vector<std::string> ids;
  for (const auto& a : list.value()) ids.push_back(a.id);
  // The limit of twenty applies to the dated alerts alone: p0 falls out and p1 is the last of
  // them. Both kinds of draft, with a null time and with no such field, come on top of the twenty.
  ASSERT_EQ(ids.size(), 22u);  // the twenty newest dated, then the two drafts
  EXPECT_EQ(ids.front(), "p20");
  EXPECT_EQ(ids[19], "p1");
  EXPECT_EQ((std::vector<std::string>{ids[20], ids[21]}),
            (std::vector<std::string>{"lacking", "never"}));
}

// A store whose query answers are held until the test lets them go, in any order.
class HeldQueries : public test::FaultyDocuments {
 public:
  using FaultyDocuments::FaultyDocuments;
  void query(const Query& q, CloudCallback<QuerySnapshot> done) override {
    // Shared between the callback and the held entry, because the answer may arrive long after
    // this call has returned.
    auto answer = std::make_shared<std::optional<CloudResult<QuerySnapshot>>>();
    // The query goes on to the real store at once; only the handing over of its answer waits.
    FaultyDocuments::query(
        q, [answer](CloudResult<QuerySnapshot> r) { answer->emplace(std::move(r)); });
    held.push_back({answer, done});
  }
  // Answers the `i`-th query made.
  void release(std::size_t i) {
    ASSERT_LT(i, held.size());
    // A copy on purpose: `done` may lead to a further query, whose `push_back` could move the
    // vector's storage away from under a reference.
    auto [answer, done] = held[i];
    ASSERT_TRUE(test::pumpUntil([&] { return answer->has_value(); }));
    // Moves the answer out, so each index can be released only once.
    done(std::move(**answer));
  }
  // Entries are appended in the order the queries were made and never removed, so an index keeps
  // its meaning after others were released.
  std::vector<std::pair<std::shared_ptr<std::optional<CloudResult<QuerySnapshot>>>,
                        CloudCallback<QuerySnapshot>>>
      held;
};

TEST_F(PremiumStoreTest, OnlyTheNewestRefreshLandsAndAFailedOneEndsInError) {
  auto held = std::make_shared<HeldQueries>(env.cloud.services.documents);
  CloudServices services = env.cloud.services;
  // Only the container sees the wrapper. The test's own writes go through `env.cloud` and are not
  // held.
  services.documents = held;
  ProviderContainer container({cloudServicesProvider.overrideWithValue(services)});
  auto sub = container.listen(weeklySummaryProvider, [](const auto&) {});
  auto put = [&](const std::string& id, const char* end) {
    WeeklySummaryModel w;
    w.id = id;
    w.weekStartDate = parseDateTimeText(end);
    w.weekEndDate = parseDateTimeText(end);
    w.majorNews = "News";
    w.isPublished = true;
    w.createdAt = w.weekEndDate;
    ASSERT_TRUE(env.cloud.set(premiumItemsPath("weekly_summary") + "/" + id, w.toFirestore()).ok());
  };
  auto size = [&] {
    const auto* list = container.read(weeklySummaryProvider).value();
    // 99 stands for no list at all, so a missing list cannot pass for an empty one.
    return list ? list->size() : 99u;
  };
  put("w1", "2025-01-10");
  // The load must have made its query before there is anything to release.
  ASSERT_TRUE(test::pumpUntil([&] { return held->held.size() == 1; }));
  held->release(0);
  ASSERT_TRUE(container.read(weeklySummaryProvider).hasData());
  EXPECT_EQ(size(), 1u);

  // Two refreshes overlap; the newer answers first, the older one later must not land.
  auto& notifier = container.notifier(weeklySummaryProvider);
  put("w2", "2025-01-17");
  notifier.refresh();
  put("w3", "2025-01-24");
  notifier.refresh();
  // No pumping is needed here, as each refresh makes its query before it returns. Index 0 was the
  // first load, 1 the older refresh and 2 the newer.
  ASSERT_EQ(held->held.size(), 3u);
  held->release(2);
  EXPECT_EQ(size(), 3u);
  // The older answer arrives last. It must neither replace the three summaries nor change the
  // state.
  held->release(1);
  EXPECT_TRUE(container.read(weeklySummaryProvider).hasData());
  EXPECT_EQ(size(), 3u);

  // A refresh the store cannot read ends in the error state, not loading or an empty list.
  held->failQueries = true;
  bool done = false;
  notifier.refresh([&] { done = true; });
  // The fourth query made, so index 3. The callback has to run for a failed refresh too, or
  // whoever waits for it would wait for ever.
  held->release(3);
  ASSERT_TRUE(done);
  EXPECT_TRUE(container.read(weeklySummaryProvider).hasError());
  EXPECT_FALSE(container.read(weeklySummaryProvider).isLoading());
}

TEST_F(PremiumStoreTest, AdminWritesReloadTheListAndAFailedWriteLeavesIt) {
  auto faulty = std::make_shared<test::FaultyDocuments>(env.cloud.services.documents);
  CloudServices services = env.cloud.services;
  services.documents = faulty;
  ProviderContainer container({cloudServicesProvider.overrideWithValue(services)});
  auto sub = container.listen(adminBreakoutAlertsProvider, [](const auto&) {});
  // No list and an empty list both give no ids, so the first load is waited for before these are
  // compared.
  auto ids = [&] {
    std::vector<std::string> out;
    if (const auto* list = container.read(adminBreakoutAlertsProvider).value())
      for (const auto& a : *list) out.push_back(a.id);
    return out;
  };
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(adminBreakoutAlertsProvider).hasData(); }));
  auto& admin = container.notifier(adminBreakoutAlertsProvider);
  // Wraps `answer` for calls on the notifier, so each write has answered before its result is
  // checked.
  auto write = [&](auto call) { return answer<CloudStatus>([&](auto done) { call(done); }); };
  EXPECT_TRUE(write([&](auto done) { admin.create(alertOn("a1", std::nullopt), done); }).ok());
  // Nothing pumps between the write's answer and this check, so the reload has to be finished
  // before the callback runs.
  EXPECT_EQ(ids(), (std::vector<std::string>{"a1"}));  // the draft, reloaded after the write

  // `failWrite` is the number of the write to fail, so the count so far plus one picks the next
  // one. Later writes pass again, which the delete below relies on.
  faulty->failWrite = faulty->writes + 1;
  EXPECT_FALSE(write([&](auto done) { admin.create(alertOn("a2", std::nullopt), done); }).ok());
  // The failed write must leave the list as it was, without "a2" and without losing "a1".
  EXPECT_EQ(ids(), (std::vector<std::string>{"a1"}));

  EXPECT_TRUE(write([&](auto done) { admin.deleteItem("a1", done); }).ok());
  EXPECT_TRUE(ids().empty());
}

TEST_F(PremiumStoreTest, SampleResearchOfTheSampleMarketReadsBackInEveryList) {
  const auto stocks = sampleCloseStocks(test::sourceDir() + "/data/sample-backend");
  ASSERT_GT(stocks.size(), 20u);
  const auto kinds =
      sampleResearch(stocks, Timestamp::now().micros,
                     sampleMarketHistory(test::sourceDir() + "/data/sample-backend"));
  // One kind for each of the eleven lists read below.
  ASSERT_EQ(kinds.size(), 11u);
  std::map<std::string, std::size_t> written;
  for (const auto& [segment, writes] : kinds) {
    auto n =
        seedWhenEmpty(cloudDatabaseFile(env.dir.path()), premiumItemsPath(segment.c_str()), writes);
    ASSERT_TRUE(n.ok()) << n.error().toString();
    // Seeding writes into an empty collection only. This test has stored nothing before, so each
    // kind must report all of its documents as written.
    EXPECT_EQ(n.value(), static_cast<int>(writes.size())) << segment;
    written[segment] = writes.size();
  }
  PremiumContentRepository repo(env.cloud.services.documents);
  std::map<std::string, std::size_t> counts;
  // Makes one callback per list that notes its length under `kind`. A failed list leaves no entry,
  // so the wait below would run out instead of passing.
  auto keep = [&](const char* kind) {
    return [&counts, kind](auto result) {
      ASSERT_TRUE(result.ok()) << kind;
      const auto& list = result.value();
      counts[kind] = list.size();
      // Levels lie around the stock's close: supports below resistances.
      if constexpr (requires { list.front().immediateSupport; }) {
        // Compiled only for records that have an `immediateSupport`. The `front()` in the
        // condition is checked as a type and never run, so an empty list does no harm.
        for (const auto& m : list) EXPECT_LT(m.immediateSupport, m.immediateResistance);
      }
    };
  };
  repo.getStocksNearSupport(true, keep("support"));
  repo.getBreakableResistance(true, keep("resistance"));
  repo.getStrongConsolidation(true, keep("consolidation"));
  repo.getBreakoutStocks(true, keep("breakout"));
  repo.getSipStocks(true, keep("sip"));
  repo.getInvestmentStocks(true, keep("investment"));
  repo.getWeeklyTradeSetups(true, keep("setups"));
  repo.getWeeklySummaries(true, keep("summaries"));
  repo.getNepseNews(keep("news"));
  repo.getBreakoutAlerts(keep("alerts"));
  repo.getWeeklyWatchlists(keep("watchlists"));
  // All eleven calls are under way at once and may answer in any order; each adds its own key, so
  // eleven keys mean that all have answered.
  ASSERT_TRUE(test::pumpUntil([&] { return counts.size() == 11; }));
  // Every sample reads (one that did not would be missing); drafts stay out of the reader lists.
  EXPECT_EQ(counts["support"], 7u);
  EXPECT_EQ(counts["resistance"], 7u);
  EXPECT_EQ(counts["consolidation"], 7u);
  EXPECT_EQ(counts["breakout"], 8u);
  EXPECT_EQ(counts["sip"], 6u);
  EXPECT_EQ(counts["investment"], 6u);
  EXPECT_EQ(counts["setups"], 6u);
  EXPECT_EQ(counts["summaries"], 10u);  // eleven published, the list's limit is ten
  EXPECT_EQ(counts["news"], 4u);        // the administrator's lists hold the drafts
  EXPECT_EQ(counts["alerts"], 4u);      // the one without a publication time included
  EXPECT_EQ(counts["watchlists"], 2u);
}

// The sample weekly summaries are the sample market's own last whole weeks: one Sunday to Thursday
// each, none overlapping; the NEPSE Index's closes chain from week to week and the latest is the
// index's close that Thursday; movers' points and percentages agree with their closes.
TEST_F(PremiumStoreTest, SampleWeeklySummariesAreTheSampleMarketsOwnWeeks) {
  // The history is loaded once and used both to make the summaries and to check them, so the
  // expected closes are not copied into the test.
  const std::string dir = test::sourceDir() + "/data/sample-backend";
  const SampleMarketHistory history = sampleMarketHistory(dir);
  ASSERT_GT(history.nepse.size(), 100u);
  ASSERT_GT(history.stocks.size(), 50u);
  ASSERT_GT(history.sectors.size(), 5u);
  // Wednesday 2027-01-06, 12:00 in Nepal: the Thursday before closed four sessions back.
  const std::int64_t wednesdayNoon = (1799193600LL + 12 * 3600 - 20700) * 1000000;
  for (const auto& [segment, writes] :
       sampleResearch(sampleCloseStocks(dir), wednesdayNoon, history)) {
    // The other kinds are not needed here and are not seeded.
    if (segment != "weekly_summary") continue;
    ASSERT_TRUE(
        seedWhenEmpty(cloudDatabaseFile(env.dir.path()), premiumItemsPath(segment.c_str()), writes)
            .ok());
  }
  std::vector<WeeklySummaryModel> weeks;
  bool read = false;
  // The repository is a temporary that is gone after this statement, so the callback depends only
  // on the locals it captures.
  PremiumContentRepository(env.cloud.services.documents).getWeeklySummaries(true, [&](auto result) {
    ASSERT_TRUE(result.ok());
    weeks = result.value();
    read = true;
  });
  ASSERT_TRUE(test::pumpUntil([&] { return read; }));
  ASSERT_EQ(weeks.size(), 10u);  // the latest first
  // The day number in Nepal, counted from 1 January 1970. Nepal is 5 h 45 min ahead of UTC, which
  // is 20,700 seconds.
  auto nepalDay = [](const DateTime& t) {
    return (t.microsecondsSinceEpoch / 1000000 + 20700) / 86400;
  };
  // 1799193600 / 86400 is day 20824, a Wednesday; six days earlier is Thursday, 31 December 2026.
  const std::int64_t lastThursday = 1799193600LL / 86400 - 6;
  EXPECT_EQ(nepalDay(weeks[0].weekEndDate), lastThursday);
  // Sunday, Monday, Tuesday and Wednesday have each added a session since that Thursday, so its
  // close is the fifth from the end.
  EXPECT_DOUBLE_EQ(weeks[0].closingIndex,
                   std::round(history.nepse[history.nepse.size() - 5] * 100) / 100);
  std::set<double> topGains;
  for (std::size_t w = 0; w < weeks.size(); ++w) {
    const WeeklySummaryModel& s = weeks[w];
    // Day 0 was a Thursday, so adding 4 makes every Sunday a multiple of 7.
    EXPECT_EQ((nepalDay(s.weekStartDate) + 4) % 7, 0) << w;  // a Sunday
    EXPECT_EQ(nepalDay(s.weekEndDate) - nepalDay(s.weekStartDate), 4) << w;
    if (w + 1 < weeks.size()) {
      // The list runs from the latest back, so `w + 1` is the earlier week and must end before
      // this one starts.
      EXPECT_LT(nepalDay(weeks[w + 1].weekEndDate), nepalDay(s.weekStartDate)) << w;
      // From a Thursday to the next Sunday is three days, so the closes are chained only where no
      // week lies between the two.
      if (nepalDay(s.weekStartDate) - nepalDay(weeks[w + 1].weekEndDate) == 3) {
        // This week's close minus its change is the close before. Three figures rounded to two
        // decimals can miss each other by one cent, and 0.011 allows that and no more.
        EXPECT_NEAR(s.closingIndex - s.nepseIndexChange, weeks[w + 1].closingIndex, 0.011) << w;
      }
    }
    // The percentage is taken of the close the week started from, not of the one it ended on.
    EXPECT_NEAR(s.nepseIndexChangePercent,
                s.nepseIndexChange / (s.closingIndex - s.nepseIndexChange) * 100, 0.01)
        << w;
    EXPECT_GT(s.weeklyTurnover, 1e8) << w;
    // Figures as an analyst writes them, so the editor's entries read "29.43", not
    // "29.425000000000004".
    for (const double figure : {s.closingIndex, s.nepseIndexChange, s.nepseIndexChangePercent}) {
      // Rounding a second time must change nothing, so exact equality is meant here, not a
      // tolerance.
      EXPECT_EQ(std::round(figure * 100) / 100, figure) << w;
    }
    EXPECT_EQ(std::round(s.weeklyTurnover), s.weeklyTurnover) << w;
    for (const auto* movers : {&s.topGainers, &s.topLosers}) {
      for (const StockSummary& m : *movers) {
        // A mover may have no last price, and then there is no earlier close to work out.
        if (!m.ltp) continue;
        // The last price minus the change is the earlier close, which the percentage refers to.
        // The tolerance covers the rounding of the three figures.
        EXPECT_NEAR(m.changePercent, m.change / (*m.ltp - m.change) * 100, 0.02) << m.symbol;
      }
    }
    if (!s.topGainers.empty()) {
      topGains.insert(s.topGainers.front().changePercent);
      EXPECT_GT(s.topGainers.front().changePercent, 0);
      EXPECT_LT(s.topLosers.front().changePercent, 0);
      EXPECT_FALSE(s.sectorPerformance.empty());
    }
  }
  // The set keeps equal values once, so more than five entries among at most ten weeks shows that
  // the movers were not repeated from week to week.
  EXPECT_GT(topGains.size(), 5u);  // every week its own movers
}

// Each week's figures are its own sessions' however the sample backend's clock dates them: an
// open market holds a session on a Saturday too, and the week before keeps its Thursday's close.
TEST(PremiumSampleWeeks, EachWeekIsItsOwnSessionsInEveryMarketMode) {
  const std::string dir = test::sourceDir() + "/data/sample-backend";
  const SampleMarketHistory history = sampleMarketHistory(dir);
  const std::vector<double>& nepse = history.nepse;
  // The furthest close used below is 1 + 4 + 5 * 3 = 20 places from the end, in the Wednesday
  // cases with the third week.
  ASSERT_GT(nepse.size(), 20u);
  // Noon in Nepal on 2027-01-02 (a Saturday) and 2027-01-06 (a Wednesday); the latest whole week
  // is Sunday 27 to Thursday 31 December.
  auto nepalNoon = [](std::int64_t day) { return (day * 86400 + 12 * 3600 - 20700) * 1000000; };
  // Days since 1 January 1970. `nepalNoon` turns them into microseconds in UTC by taking off
  // Nepal's 20,700 seconds.
  const std::int64_t saturday = 20820, wednesday = 20824;
  struct Case {
    std::int64_t now;
    SampleMarketMode mode;
    std::size_t thursdayBack;  // sessions after that Thursday's, as the backend dates them
  };
  // On Wednesday the sessions after that Thursday are Sunday to Wednesday, four in all, or three
  // when the mode is closed. On Saturday there are none, unless an open market adds one for the
  // day itself.
  const Case cases[] = {
      {nepalNoon(saturday), SampleMarketMode::automatic, 0},
      {nepalNoon(saturday), SampleMarketMode::closed, 0},
      {nepalNoon(saturday), SampleMarketMode::open, 1},  // Saturday's session
      {nepalNoon(wednesday), SampleMarketMode::automatic, 4},
      {nepalNoon(wednesday), SampleMarketMode::open, 4},
      {nepalNoon(wednesday), SampleMarketMode::closed, 3},  // Wednesday's has not closed
  };
  auto cents = [](double v) { return std::round(v * 100) / 100; };
  for (const Case& c : cases) {
    std::vector<CloudJson> weeks;
    for (const auto& [segment, writes] :
         sampleResearch(sampleCloseStocks(dir), c.now, history, c.mode)) {
      // Only the weekly summaries depend on these sessions. They are read from the writes
      // themselves, so no store is involved.
      if (segment != "weekly_summary") continue;
      for (const auto& w : writes) weeks.push_back(w.data);
    }
    ASSERT_GE(weeks.size(), 3u);
    const int mode = static_cast<int>(c.mode);
    for (std::size_t w = 0; w < 3; ++w) {
      // The week's Thursday close against the Thursday close of the week before.
      const double close = nepse[nepse.size() - 1 - c.thursdayBack - 5 * w];
      // A week has five sessions, so the week before lies five places further back. For Wednesday
      // in automatic mode and `w` = 0, `close` is fifth from the end and `before` tenth.
      const double before = nepse[nepse.size() - 1 - c.thursdayBack - 5 * (w + 1)];
      EXPECT_DOUBLE_EQ(weeks[w]["closingIndex"].get<double>(), cents(close)) << mode << " " << w;
      // The change is rounded once, from the unrounded closes; the difference of two rounded
      // closes could be a cent off.
      EXPECT_DOUBLE_EQ(weeks[w]["nepseIndexChange"].get<double>(), cents(close - before))
          << mode << " " << w;
    }
  }
}

// The sample notifications that open a news story or a breakout alert name one the research
// seed writes and the reader lists show.
TEST_F(PremiumStoreTest, SampleNotificationsOpenResearchTheSeedWrites) {
  const std::string dir = test::sourceDir() + "/data/sample-backend";
  std::ifstream csv(dir + "/notifications.csv");
  ASSERT_TRUE(csv) << dir;
  std::map<std::string, std::vector<std::string>> opened;  // type -> docIds
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> cells;
    // A plain split at commas, which needs the first five cells to hold no comma of their own.
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // The fourth cell is the type and the fifth the target. Short rows and rows whose target does
    // not start with "docId=" are passed over.
    if (cells.size() < 5 || cells[4].rfind("docId=", 0) != 0) continue;
    // "docId=" is six characters long, so what follows is the bare id.
    opened[cells[3]].push_back(cells[4].substr(6));
  }
  // Without these two checks the loop at the end would pass with nothing to compare. Asking for an
  // absent type adds an empty entry, which then fails here.
  ASSERT_FALSE(opened["nepse_news"].empty());
  ASSERT_FALSE(opened["breakout_alert"].empty());

  for (const auto& [segment, writes] :
       sampleResearch(sampleCloseStocks(dir), Timestamp::now().micros, sampleMarketHistory(dir))) {
    // Every kind is seeded, though only two of the lists are read below.
    ASSERT_TRUE(
        seedWhenEmpty(cloudDatabaseFile(env.dir.path()), premiumItemsPath(segment.c_str()), writes)
            .ok());
  }
  PremiumContentRepository repo(env.cloud.services.documents);
  std::map<std::string, std::set<std::string>> listed;
  auto keep = [&](const char* type) {
    return [&listed, type](auto result) {
      ASSERT_TRUE(result.ok()) << type;
      auto& ids = listed[type];
      ids.insert("");  // marks the list as answered, even when empty
      for (const auto& item : result.value()) ids.insert(item.id);
    };
  };
  repo.getNepseNews(keep("nepse_news"));
  repo.getBreakoutAlerts(keep("breakout_alert"));
  ASSERT_TRUE(test::pumpUntil([&] { return listed.size() == 2; }));
  for (const char* type : {"nepse_news", "breakout_alert"}) {
    for (const std::string& id : opened[type]) {
      // The lists may hold more than the notifications name; only the opposite, a named id that is
      // not listed, is an error.
      EXPECT_TRUE(listed[type].contains(id)) << type << " " << id;
    }
  }
}

// A store that hands back its documents as if stored before the bounds: remarks of 1 MB.
class OversizedReads : public test::FaultyDocuments {
 public:
  using FaultyDocuments::FaultyDocuments;
  // Changes the answer on its way back and leaves the stored documents as they are. A failed
  // answer has no documents and passes through untouched.
  void query(const Query& q, CloudCallback<QuerySnapshot> done) override {
    FaultyDocuments::query(q, [done](CloudResult<QuerySnapshot> r) {
      if (r.ok()) {
        // 1 << 20 is 1,048,576 characters, far above the 20,000 that a record may hold.
        for (auto& d : r.value().docs) d.data["remarks"] = std::string(1 << 20, 'r');
      }
      done(std::move(r));
    });
  }
};

TEST_F(PremiumStoreTest, AnOversizedRecordReadsCutAndAWriteOutsideTheBoundsIsRefused) {
  put("a", 1, true);
  auto documents = std::make_shared<OversizedReads>(env.cloud.services.documents);
  PremiumContentRepository repo(documents);
  using List = CloudResult<std::vector<StocksNearSupportModel>>;
  const List list = answer<List>([&](auto done) { repo.getStocksNearSupport(true, done); });
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value().size(), 1u);
  ASSERT_TRUE(list.value()[0].remarks);
  // The cut text is 20,000 characters long including the ellipsis, which counts as one character
  // although it takes three bytes in UTF-8.
  EXPECT_EQ(*list.value()[0].remarks, std::string(19999, 'r') + "\u2026");

  // The repository refuses before it writes, whatever the store behind it checks.
  auto alert = alertOn("long", std::nullopt);
  // One character over the limit; the same text at exactly 20,000 is accepted further down.
  alert.reasoning = std::string(20001, 'x');
  const CloudStatus refused =
      answer<CloudStatus>([&](auto done) { repo.createBreakoutAlert(alert, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Research field \"reasoning\": at most 20,000 characters");
  // The support setup was stored through `env.cloud`, not through this wrapper, so a count of 0
  // shows that the refused alert never reached the store.
  EXPECT_EQ(documents->writes, 0);
  alert.reasoning = std::string(20000, 'x');
  EXPECT_TRUE(answer<CloudStatus>([&](auto done) { repo.createBreakoutAlert(alert, done); }).ok());
}

}  // namespace
}  // namespace veltaro
