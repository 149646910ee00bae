// The operators' tradable stocks: the record's strict reading, the store's read of the active
// entries, the writes the operators make through the notifier, and what a reader without the
// operator claim may do.

#include <gtest/gtest.h>

#include "app/core/errors/app_exception.h"
#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/market_lists/models/tradeable_stock.h"
#include "app/features/market_lists/notifiers/tradeable_stocks_notifier.h"
#include "app/features/market_lists/repositories/tradeable_stocks_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tools/cloud_admin/seed_command.h"
#include "tools/cloud_admin/tradeable_stocks_seed.h"

namespace veltaro {
namespace {

// Keys in extra replace the base ones or are added to them. The base leaves out isActive,
// createdBy and updatedAt, so reading it unchanged shows their defaults.
CloudJson entry(CloudJson extra = CloudJson::object()) {
  CloudJson j = {{"id", "t1"},
                 {"symbol", "NABIL"},
                 {"note", "Above its range"},
                 {"createdAt", "2025-03-05T10:00:00"}};
  j.update(extra);
  return j;
}

TEST(TradeableStock, ReadsDefaultsAndRefusesWhatDoesNotRead) {
  const auto s = TradeableStock::fromJson(entry());
  EXPECT_TRUE(s.isActive);
  EXPECT_EQ(s.createdBy, "");
  EXPECT_FALSE(s.updatedAt);
  EXPECT_EQ(tradeableAddedLine(s), "Added Mar 05, 2025");
  // Writing a record out and reading it back must lose nothing, including the defaults filled in
  // on the first read.
  EXPECT_EQ(TradeableStock::fromJson(s.toJson()), s);
  EXPECT_FALSE(TradeableStock::fromJson(entry({{"isActive", false}})).isActive);
  // A null updatedAt reads like a missing one, whereas a null note is refused below.
  EXPECT_TRUE(TradeableStock::fromJson(entry({{"updatedAt", nullptr}})).updatedAt == std::nullopt);

  // Each record spoils one key of a good entry, by a null, a wrong type or a text that is no date,
  // so a throw can be traced to that key. Even the text "true" is not taken for a flag.
  for (const CloudJson& bad :
       {entry({{"note", nullptr}}), entry({{"symbol", 5}}), entry({{"createdAt", "soon"}}),
        entry({{"isActive", "true"}}), entry({{"updatedAt", 7}})}) {
    EXPECT_THROW(TradeableStock::fromJson(bad), std::invalid_argument) << bad.dump();
  }
}

TEST(TradeableStock, TheSymbolIsTrimmedUpperCasedAndChecked) {
  EXPECT_EQ(tradeableSymbol("  nabil\t"), "NABIL");
  const struct {
    const char* typed;
    std::optional<std::string> problem;
  } cases[] = {{"nabil", std::nullopt},
               {" NIBD84 ", std::nullopt},
               {"", "Please enter a stock symbol"},
               {"   ", "Please enter a stock symbol"},
               {"NA BIL", "Please enter a valid stock symbol"},
               {"NABIL;DROP", "Please enter a valid stock symbol"},
               {"ABCDEFGHIJKLMNOPQRSTU", "Please enter a valid stock symbol"}};
  for (const auto& c : cases) EXPECT_EQ(tradeableSymbolProblem(c.typed), c.problem) << c.typed;
}

class TradeableStoreTest : public ::testing::Test {
 protected:
  // The claim is written straight to the database file, by email, once sign-up has made the
  // account. A token issued before that does not carry it, so token(true) asks for a fresh one
  // before isAdmin is checked. Tests in this fixture therefore start signed in as an operator.
  void SetUp() override {
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Stores an active entry created the given number of days after 1 January 2025, so a larger day
  // is newer: day 9 is 10 January. The id is taken out of the data because it is the last part of
  // the document's path. The extra keys go in last and can override the date and the flag.
  void put(const std::string& id, int day, CloudJson extra = CloudJson::object()) {
    CloudJson data = entry();
    data.erase("id");
    const DateTime at = parseDateTimeText("2025-01-01T10:00:00");
    // Time stamps count microseconds, and one day is 86,400,000,000 of them, more than 32 bits
    // hold; the LL suffixes keep the product in 64 bits.
    data["createdAt"] = Timestamp{at.microsecondsSinceEpoch + day * 86400LL * 1000000LL}.toJson();
    data["isActive"] = true;
    data.update(extra);
    ASSERT_TRUE(env.cloud.set(std::string(kTradeableStocksCollection) + "/" + id, data).ok());
  }
  // The listed ids once the notifier has data, or "error".
  std::vector<std::string> listed(ProviderContainer& container) {
    // Loading must have ended as well, so that a state still being refreshed is not taken for the
    // final one.
    EXPECT_TRUE(test::pumpUntil([&] {
      const auto& s = container.read(tradeableStocksProvider);
      return !s.isLoading() && (s.hasData() || s.hasError());
    }));
    const auto& s = container.read(tradeableStocksProvider);
    if (!s.hasData()) return {"error"};
    std::vector<std::string> ids;
    for (const auto& t : *s.value()) ids.push_back(t.id);
    return ids;
  }
  // Turns a callback-style write into a returned outcome: start receives the completion to pass
  // on, and the event loop is pumped until it has been called. If it never is, the expectation
  // fails and a failure is returned, so the empty optional is not read.
  Outcome<void> wait(const std::function<void(std::function<void(Outcome<void>)>)>& start) {
    std::optional<Outcome<void>> out;
    start([&](Outcome<void> r) { out = std::move(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return out ? *out : Outcome<void>::failure(nullptr);
  }
  test::AuthTestEnv env;
};

TEST_F(TradeableStoreTest, ActiveEntriesNewestFirstAndABadDocumentHidesOnlyItself) {
  put("old", 1);
  put("new", 9);
  put("mid-text-date", 5, {{"createdAt", "2025-01-05T12:00:00"}});
  put("removed", 7, {{"isActive", false}});
  put("no-flag", 8);
  // The flag is nulled in a second step because put sets it to true. The entry must then stay off
  // the list.
  ASSERT_TRUE(env.cloud.update("tradeable_stocks/no-flag", {{"isActive", nullptr}}).ok());
  // The strict reader refuses a null note; only this entry may vanish, and the rest of the list
  // still loads.
  put("no-note", 6, {{"note", nullptr}});
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(tradeableStocksProvider, [](const auto&) {});
  // Text dates do not order with time stamps in the store; the stamped ones are newest first.
  auto ids = listed(container);
  // The text-dated entry must be listed, but its place is not fixed, so it is checked for presence
  // and then taken out before the order is compared.
  ASSERT_NE(std::find(ids.begin(), ids.end(), "mid-text-date"), ids.end());
  ids.erase(std::remove(ids.begin(), ids.end(), "mid-text-date"), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"new", "old"}));
}

TEST_F(TradeableStoreTest, AnOperatorAddsEditsAndRemovesThroughTheNotifier) {
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(tradeableStocksProvider, [](const auto&) {});
  ASSERT_EQ(listed(container), std::vector<std::string>{});
  auto& notifier = container.notifier(tradeableStocksProvider);

  TradeableStock typed;
  // The id and the creator given here must not survive: the add makes its own id and records the
  // signed-in user's uid.
  typed.id = "ignored";
  typed.symbol = "NABIL";
  typed.note = "Holding its breakout";
  typed.createdBy = "someone-else";
  ASSERT_TRUE(wait([&](auto done) { notifier.addStock(typed, done); }).ok());
  // The list is read again before the write answers.
  const auto& afterAdd = *container.read(tradeableStocksProvider).value();
  ASSERT_EQ(afterAdd.size(), 1u);
  // Copied, not referenced, because the edit and the removal below replace the list it comes from.
  const TradeableStock added = afterAdd[0];
  EXPECT_NE(added.id, "ignored");
  EXPECT_EQ(added.createdBy, env.cloud.auth().currentUser()->uid);
  EXPECT_FALSE(added.updatedAt);

  // Starting from the stored record keeps its id, so the update changes that document. Creation
  // time and creator must come back unchanged, and updatedAt, absent after the add, must now be
  // set.
  TradeableStock edit = added;
  edit.symbol = "NABIL";
  edit.note = "Back above the range";
  ASSERT_TRUE(wait([&](auto done) { notifier.updateStock(edit, done); }).ok());
  const TradeableStock edited = container.read(tradeableStocksProvider).value()->at(0);
  EXPECT_EQ(edited.id, added.id);
  EXPECT_EQ(edited.createdAt, added.createdAt);
  EXPECT_EQ(edited.createdBy, added.createdBy);
  EXPECT_EQ(edited.note, "Back above the range");
  EXPECT_TRUE(edited.updatedAt.has_value());

  ASSERT_TRUE(wait([&](auto done) { notifier.deleteStock(added.id, done); }).ok());
  EXPECT_TRUE(container.read(tradeableStocksProvider).value()->empty());
  // Removal only clears the flag: the document stays in the store, and the list leaves it out
  // because it reads active entries. Reading the store directly is the one way here to see that.
  const auto doc = env.cloud.get("tradeable_stocks/" + added.id);
  ASSERT_TRUE(doc.ok() && doc.value().exists);
  EXPECT_EQ(doc.value().data["isActive"], false);
}

TEST_F(TradeableStoreTest, AReaderWithoutTheClaimIsRefusedAndNothingIsReadAgain) {
  put("kept", 3);
  // Signing up also switches the session to the new account, so the writes below are made without
  // the operator claim.
  ASSERT_TRUE(env.cloud.signUp("reader@example.com").ok());
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(tradeableStocksProvider, [](const auto&) {});
  ASSERT_EQ(listed(container), std::vector<std::string>{"kept"});
  auto& notifier = container.notifier(tradeableStocksProvider);
  TradeableStock s;
  s.symbol = "NTC";
  s.note = "n";
  EXPECT_FALSE(wait([&](auto done) { notifier.addStock(s, done); }).ok());
  EXPECT_FALSE(wait([&](auto done) { notifier.deleteStock("kept", done); }).ok());
  // Checked before listed runs, since listed pumps until loading ends and would hide a reload
  // started by a refused write.
  EXPECT_FALSE(container.read(tradeableStocksProvider).isLoading());
  EXPECT_EQ(listed(container), std::vector<std::string>{"kept"});
}

// A claim withdrawn since sign-in refuses the write before it reaches the store: the notifier asks
// for a fresh token first.
TEST_F(TradeableStoreTest, AWithdrawnClaimRefusesTheWriteWithTheSentence) {
  put("kept", 3);
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(tradeableStocksProvider, [](const auto&) {});
  ASSERT_EQ(listed(container), std::vector<std::string>{"kept"});
  // Only the stored claim changes here; the session stays signed in, with the token it got while
  // the claim was held.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", false).ok());
  auto& notifier = container.notifier(tradeableStocksProvider);
  TradeableStock s;
  s.symbol = "NTC";
  s.note = "n";
  // Both writes finish, the add first, before the loop body looks at either outcome.
  for (const auto& refused : {wait([&](auto done) { notifier.addStock(s, done); }),
                              wait([&](auto done) { notifier.deleteStock("kept", done); })}) {
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(safeErrorMessage(refused.error()),
              "You do not have permission to access this feature.");
  }
  // The store is read directly, since an unchanged list in the notifier could not show by itself
  // that the removal never reached the document.
  const auto doc = env.cloud.get("tradeable_stocks/kept");
  ASSERT_TRUE(doc.ok() && doc.value().exists);
  EXPECT_EQ(doc.value().data["isActive"], true);
  EXPECT_EQ(listed(container), std::vector<std::string>{"kept"});
}

TEST_F(TradeableStoreTest, SignedOutAnAddWritesNothingAndFails) {
  ASSERT_TRUE(
      test::awaitStatus([&](CloudStatusCallback cb) { env.cloud.auth().signOut(cb); }).ok());
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  TradeableStock s;
  s.symbol = "NTC";
  s.note = "n";
  // With nobody signed in there is no uid to record as the creator. The add must still answer with
  // a failure; if it stayed silent, the expectation inside wait would fail.
  EXPECT_FALSE(
      wait([&](auto done) { container.notifier(tradeableStocksProvider).addStock(s, done); }).ok());
}

TEST_F(TradeableStoreTest, SampleEntriesLoadOnceWithOneRemoved) {
  const auto writes = sampleTradeableStocks(Timestamp::now().micros);
  // The first call fills the empty collection and returns how many entries it wrote. The second
  // finds entries there and must return 0, so repeating the seeding adds no duplicates.
  auto n = seedWhenEmpty(cloudDatabaseFile(env.dir.path()), kTradeableStocksCollection, writes);
  ASSERT_TRUE(n.ok()) << n.error().toString();
  EXPECT_EQ(n.value(), static_cast<int>(writes.size()));
  EXPECT_EQ(
      seedWhenEmpty(cloudDatabaseFile(env.dir.path()), kTradeableStocksCollection, writes).value(),
      0);
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(tradeableStocksProvider, [](const auto&) {});
  // One sample is stored as removed, so the list is one shorter than the number of writes.
  EXPECT_EQ(listed(container).size(), writes.size() - 1);
}

}  // namespace
}  // namespace veltaro
