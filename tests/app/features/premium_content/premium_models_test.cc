// The research records' strict readers, their texts, and the store's list reads over an
// embedded cloud.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/test_paths.h"
#include "tools/cloud_admin/premium_picks_seed.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

// The whole text is compared, so rounding, sign and number of decimals are all pinned. The table
// has no trace; the value streamed after the check tells which row failed.
TEST(PremiumFieldsTest, FixedPointTextsAndDates) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 0.125 has an exact binary form, so it is a true half at two decimals, and both signs move away
  // from zero. 2.675 is stored a little below the half and becomes 2.67. With 0 decimals the point
  // goes too, so 249.6 reads 250. -0.001 rounds to zero and loses its minus.
  const Case cases[] = {
      {452.5, 2, "452.50"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},  // exact halves
      {2.675, 2, "2.67"},
      {15.456, 2, "15.46"},
      {-3.2, 2, "-3.20"},  // stored below the half
      {249.6, 0, "250"},
      {500, 0, "500"},
      {-0.001, 2, "0.00"},
      {99.999, 2, "100.00"},
      {1234567.891, 2, "1234567.89"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(premium_fields::fixed(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(premium_fields::money(0), "Rs. 0.00");
  // A text with a time and a bare date both parse, and the day has no leading zero: 2025-01-05
  // becomes Jan 5.
  EXPECT_EQ(premium_fields::dateDisplay(parseDateTimeText("2024-12-09T10:00:00")), "Dec 9, 2024");
  EXPECT_EQ(premium_fields::dateDisplay(parseDateTimeText("2025-01-05")), "Jan 5, 2025");
}

// A complete record that reads without error. Each call builds a new object, so a caller may erase
// or overwrite fields without touching another case. The levels mix the decimal 452.5 with whole
// numbers, so both number kinds pass through the reader even when nothing is changed.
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
  // Absence and a wrong type are treated apart: a missing isPublished reads false, but "yes" is
  // refused. publishedAt is lenient, as a text that is no date leaves it empty, while the same
  // fault in date makes the reading throw.
  const Case cases[] = {
      {"as written", [](CloudJson&) {},
       [](const M& m) {
         return m.id == "s1" && m.immediateSupport == 452.5 && m.isPublished && m.remarks &&
                m.publishedAt && m.immediateSupportDisplay() == "Rs. 452.50" &&
                m.dateDisplay() == "Jan 5, 2025";
       }},
      {"optional levels missing or null read 0",
       [](CloudJson& j) {
         // One level is erased and another set to null: two different documents that must give the
         // same 0.
         j.erase("nextSupport");
         j["nextResistance"] = nullptr;
         j.erase("entryPrice");
       },
       [](const M& m) {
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
    // A row given nullptr holds an empty std::function, which tests false here. The continue
    // matters: the last check would read the bad record again outside EXPECT_THROW, and the
    // exception would end the test.
    if (!c.holds) {
      // The exception type is part of the rule: EXPECT_THROW also fails when something else is
      // thrown, such as an error of the JSON library.
      EXPECT_THROW(M::fromJson(j), std::invalid_argument);
      continue;
    }
    EXPECT_TRUE(c.holds(M::fromJson(j)));
  }
}

TEST(PremiumRecordsTest, OtherPickKindsRequiredFieldsListsAndTexts) {
  // Holds the fields shared by the dated picks and none of their levels, so on its own it also
  // serves as the record that lacks a required level.
  CloudJson base = {{"id", "x"},
                    {"date", "2025-02-01T00:00:00"},
                    {"stockSymbol", "HIDCL"},
                    {"stockName", "Hydro"},
                    {"createdAt", "2025-02-01T00:00:00"},
                    {"createdBy", "a"}};
  // Adds or overwrites fields on a copy; base stays as it is for the next record.
  auto with = [&](CloudJson more) {
    CloudJson j = base;
    j.update(more);
    return j;
  };

  // Next breakouts: the breakable level is required, lists hold numbers only.
  const CloudJson resistance = with({{"breakableResistanceLevel", 210}});
  EXPECT_TRUE(BreakableResistanceModel::fromJson(resistance).targetLevels.empty());
  EXPECT_EQ(BreakableResistanceModel::fromJson(
                with({{"breakableResistanceLevel", 210}, {"targetLevels", {220, 235.5}}}))
                .targetLevels,
            (std::vector<double>{220, 235.5}));
  // One text among the numbers makes the whole record unreadable; "235" is not skipped to keep
  // 220.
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
  // 12.7 is cut to 12, where rounding would give 13. The touches are not in the data and read 0.
  EXPECT_EQ(c.consolidationDays, 12);
  EXPECT_EQ(c.upperRangeTouches, 0);
  // The width is measured against the lower bound: (450 - 400) / 400 is 12.50%. With the lower
  // bound moved to 500 it is (450 - 500) / 500, so the minus is kept.
  EXPECT_EQ(c.rangeWidthDisplay(), "12.50%");
  EXPECT_EQ(c.consolidationRangeDisplay(), "Rs. 400.00 - Rs. 450.00");
  c.consolidationRangeLower = 500;
  EXPECT_EQ(c.rangeWidthDisplay(), "-10.00%");
  // A lower bound of 0 would be the divisor; the text falls back to 0.00% instead.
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
  // Volume and EMA are true. The trend confirmation is null and the candle one is absent, and
  // neither adds to the count.
  EXPECT_EQ(b.strength(), 2);
  EXPECT_EQ(b.nextResistanceDisplay(), "Rs. 240.00");
  breakout["candleClosingConfirmation"] = "true";
  EXPECT_THROW(BreakoutStockModel::fromJson(breakout), std::invalid_argument);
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
  // The monthly amount is shown in whole rupees, so 249.6 becomes 250, while the target price
  // keeps two decimals.
  EXPECT_EQ(s.suggestedSipAmountDisplay(), "Rs. 250/month");
  EXPECT_EQ(s.targetPriceDisplay(), "Rs. 812.00");
  EXPECT_EQ(s.reasons.size(), 2u);
  EXPECT_FALSE(s.publishedAt);
  // A lone text is not taken as a list of one.
  sip["reasons"] = "Steady dividends";
  EXPECT_THROW(SipStockModel::fromJson(sip), std::invalid_argument);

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
  EXPECT_EQ(i.epsDisplay(), "25.00");
  EXPECT_EQ(i.peDisplay(), "15.46");
  EXPECT_EQ(i.divYieldDisplay(), "3.50%");
  inv["eps"] = "25";
  EXPECT_THROW(InvestmentStockModel::fromJson(inv), std::invalid_argument);
}

// Each test gets its own env with a signed-up admin. put writes documents under the path the
// repository reads from, and read runs one repository call to its end and reduces the answer to
// ids in order, which is enough to check filtering and sorting.
class PremiumStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the account must exist before the claim can be set on it, and the token
    // is asked for after the claim is in the database file, so that it can carry it.
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // A support setup stored as the editor writes it: dates as cloud timestamps.
  void put(const std::string& id, int day, bool published, CloudJson extra = {}) {
    // day counts from 2025-01-01T10:00, so day 1 is January 2. The LL factors keep the
    // microseconds in 64 bits; one day is already 86400000000. The id is dropped because the path
    // names the document, and extra is merged last so that it can replace any field set here.
    CloudJson data = supportSetup();
    data.erase("id");
    const DateTime at = parseDateTimeText("2025-01-01T10:00:00");
    data["date"] = Timestamp{at.microsecondsSinceEpoch + day * 86400LL * 1000000LL}.toJson();
    data["createdAt"] = Timestamp{at.microsecondsSinceEpoch}.toJson();
    data["isPublished"] = published;
    if (extra.is_object()) data.update(extra);
    ASSERT_TRUE(env.cloud.set(premiumItemsPath("stocks_near_support") + "/" + id, data).ok());
  }
  // The optional tells an empty answer from no answer yet. A read that never answers fails the
  // EXPECT_TRUE and then yields no ids; ASSERT_TRUE could not be used, as it needs a function
  // returning void.
  std::vector<std::string> read(bool publishedOnly) {
    PremiumContentRepository repo(env.cloud.services.documents);
    std::optional<std::vector<StocksNearSupportModel>> out;
    repo.getStocksNearSupport(publishedOnly, [&](auto list) { out = std::move(list); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    std::vector<std::string> ids;
    for (const auto& m : out.value_or(std::vector<StocksNearSupportModel>{})) ids.push_back(m.id);
    return ids;
  }
  test::AuthTestEnv env;
};

TEST_F(PremiumStoreTest, NewestPublishedFirstAtMostTwentyAndOneBadDocumentEmptiesTheList) {
  put("old", 1, true, {{"id", "stored-id"}});  // the document's own id wins
  put("new", 3, true);
  put("draft", 2, false);
  EXPECT_EQ(read(true), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(read(false), (std::vector<std::string>{"new", "draft", "old"}));

  // The new ones fall on days 10 to 29, all later than "new" on day 3. That makes 22 published
  // documents, and the limit of twenty pushes out exactly "new" and "old", leaving n0 last.
  for (int i = 0; i < 20; ++i) put("n" + std::to_string(i), 10 + i, true);
  const auto newest = read(true);
  ASSERT_EQ(newest.size(), 20u);
  EXPECT_EQ(newest.front(), "n19");
  EXPECT_EQ(newest.back(), "n0");

  // A date kept as text still reads; one document without a required field empties the read.
  put("text-date", 40, true, {{"date", "2025-03-01T00:00:00"}});
  EXPECT_EQ(read(true).front(), "text-date");  // the store orders text after time stamps
  // Day 50 sorts it right behind "text-date", well inside the twenty that are read. Further down
  // it would be cut off by the limit and spoil nothing.
  put("broken", 50, true, {{"createdBy", nullptr}});
  EXPECT_TRUE(read(true).empty());
}

TEST_F(PremiumStoreTest, ReaderNotifierLoadsAndRefreshKeepsTheListWhileLoading) {
  put("a", 1, true);
  // The override points the provider at this fixture's cloud, so the notifier reads what put has
  // written.
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(stocksNearSupportProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(stocksNearSupportProvider).hasData(); }));
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 1u);

  put("b", 2, true);
  bool done = false;
  container.notifier(stocksNearSupportProvider).refresh([&] { done = true; });
  // Checked before anything is pumped: the state is loading but still carries the old list of one,
  // so a page can keep showing it.
  EXPECT_TRUE(container.read(stocksNearSupportProvider).isLoading());
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 1u);
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  // Nothing is pumped after done, so the new list must already be in the state when the callback
  // runs.
  EXPECT_EQ(container.read(stocksNearSupportProvider).value()->size(), 2u);
}

TEST_F(PremiumStoreTest, SamplePicksOfTheSampleMarketReadBackInEveryList) {
  const auto stocks = sampleCloseStocks(test::sourceDir() + "/data/sample-backend");
  ASSERT_GT(stocks.size(), 20u);
  const auto kinds = samplePremiumPicks(stocks, Timestamp::now().micros);
  ASSERT_EQ(kinds.size(), 6u);
  for (const auto& [segment, writes] : kinds) {
    // The count returned must equal the number of writes, which also proves that the path was
    // empty before.
    auto n =
        seedWhenEmpty(cloudDatabaseFile(env.dir.path()), premiumItemsPath(segment.c_str()), writes);
    ASSERT_TRUE(n.ok()) << n.error().toString();
    EXPECT_EQ(n.value(), static_cast<int>(writes.size())) << segment;
  }
  PremiumContentRepository repo(env.cloud.services.documents);
  std::map<std::string, std::size_t> counts;
  // Makes a callback that notes the list size under its kind. kind is captured by value because
  // the callback runs after keep has returned; counts is shared by reference with the test. The
  // requires check compiles the level comparison only for records that have an immediateSupport.
  auto keep = [&](const char* kind) {
    return [&counts, kind](auto list) {
      counts[kind] = list.size();
      // Levels lie around the stock's close: supports below resistances.
      if constexpr (requires { list.front().immediateSupport; }) {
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
  // The six reads are started together. An empty answer also adds its key, so the wait ends on
  // answers and the sizes are judged afterwards.
  ASSERT_TRUE(test::pumpUntil([&] { return counts.size() == 6; }));
  // Every sample reads (an unreadable one would empty its list); one support setup is a draft.
  EXPECT_EQ(counts["support"], 7u);
  EXPECT_EQ(counts["resistance"], 7u);
  EXPECT_EQ(counts["consolidation"], 7u);
  EXPECT_EQ(counts["breakout"], 8u);
  EXPECT_EQ(counts["sip"], 6u);
  EXPECT_EQ(counts["investment"], 6u);
}

}  // namespace
}  // namespace veltaro
