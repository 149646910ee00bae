/*
 * Checks how buys, sales, bonuses and dividends turn into a holding, first as plain calculations
 * and then through the repository and the providers above it. The fixture signs a user up in an
 * embedded store and gives the repository a wrapped copy of the documents service, so a test can
 * make a chosen commit, transaction or query fail. Holdings and record counts are then read from
 * the environment itself, past that wrapper, which shows what was really stored. Provider tests
 * build on the same fixture with a fixed stock list, and wait by pumping until a callback or a
 * state arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services/app_logger.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

constexpr auto kBuy = TransactionType::buy;
constexpr auto kSell = TransactionType::sell;
constexpr auto kDividend = TransactionType::dividend;
constexpr auto kBonus = TransactionType::bonus;

// Portfolio and date are the same for each transaction built here, so cases differ in the
// arguments alone. The id is left unset, since the repository's add gives the record its own. An
// empty customWacc means the sale is taxed against the holding's average cost.
StockTransaction tx(TransactionType type, double units, double price, double commission = 0,
                    std::optional<double> customWacc = std::nullopt,
                    const std::string& symbol = "NABIL") {
  StockTransaction t;
  t.symbol = symbol;
  t.portfolioId = "p1";
  t.type = type;
  t.units = units;
  t.price = price;
  t.commission = commission;
  t.customWacc = customWacc;
  t.date = DateTime{1700000000000000};
  return t;
}

// The list must not be empty, because its first entry founds the holding and the rest are folded
// into it in order. Order matters: each step works on the average left by the one before.
PortfolioItem applyAll(const std::vector<StockTransaction>& list) {
  PortfolioItem h = PortfolioRepository::newHoldingFromTransaction(list.front());
  for (std::size_t i = 1; i < list.size(); ++i) {
    h = PortfolioRepository::updatePortfolioItemWithTransaction(h, list[i]);
  }
  return h;
}

TEST(HoldingRules, IncrementalAndNewHolding) {
  // Buy 10 at 100, sell 5 at 150, buy 5 at 200, one by one: the sale is taxed at the average of
  // its moment, the later buy averaged into the units still held.
  const std::vector<StockTransaction> road = {tx(kBuy, 10, 100), tx(kSell, 5, 150),
                                              tx(kBuy, 5, 200)};
  // After the first buy the average is 100, so the sale gains 5 * (150 - 100) = 250 and is taxed
  // at 7.5 %, giving 18.75. The 5 units left cost 500; the later buy adds 1000, so 10 units cost
  // 1500 and average 150.
  PortfolioItem a = applyAll(road);
  EXPECT_DOUBLE_EQ(a.currentUnits, 10);
  EXPECT_DOUBLE_EQ(a.soldUnits, 5);
  EXPECT_DOUBLE_EQ(a.wacc, 150);
  EXPECT_DOUBLE_EQ(a.investment, 1500);
  EXPECT_DOUBLE_EQ(a.soldValue, 750);
  EXPECT_DOUBLE_EQ(a.totalCgt, 18.75);
  // The rebuild of the same three: one average over every unit acquired.
  PortfolioItem c = *PortfolioRepository::holdingFromTransactions("p1", "NABIL", road);
  // The rebuild spreads 1000 + 1000 over 15 acquired units, which is 133.33 each, and the 10 units
  // held cost 1333.33. The sale's gain is then 750 - 666.67 = 83.33, taxed at 6.25. The two
  // methods disagree by design of these expectations, so a change to one must not be copied
  // blindly to the other.
  EXPECT_NEAR(c.wacc, 133.33, 0.005);
  EXPECT_NEAR(c.investment, 1333.33, 0.005);
  EXPECT_NEAR(c.totalCgt, 6.25, 1e-9);

  // Rows are filled by position, so the six figures must keep this order: units, investment,
  // average, sold value, dividend, tax.
  struct Case {
    const char* name;
    std::vector<StockTransaction> road;
    double currentUnits, investment, wacc, soldValue, dividend, totalCgt;
  };
  // Commission raises the cost of a buy (10 * 100 + 50 = 1050, or 105 a unit) and lowers the
  // proceeds of a sale (4 * 120 - 25 = 455). A bonus adds units at no cost, so 1050 over 20 units
  // averages 52.5. A sale's own cost of 90 changes its tax, 4 * (100 - 90) * 0.075 = 3, but the
  // units still leave the investment at 120 each: 1200 - 480 = 720. A dividend counts units times
  // price.
  const Case cases[] = {
      {"new buy carries its charges", {tx(kBuy, 10, 100, 50)}, 10, 1050, 105, 0, 0, 0},
      {"bonus after a buy", {tx(kBuy, 10, 100, 50), tx(kBonus, 10, 0)}, 20, 1050, 52.5, 0, 0, 0},
      {"new bonus costs nothing", {tx(kBonus, 10, 0)}, 10, 0, 0, 0, 0, 0},
      {"sale at its cost pays no tax",
       {tx(kBuy, 10, 120), tx(kSell, 4, 120, 25)},
       6,
       720,
       120,
       455,
       0,
       0},
      {"own cost per unit",
       {tx(kBuy, 10, 120), tx(kSell, 4, 100, 0, 90.0)},
       6,
       720,
       120,
       400,
       0,
       4 * 10 * 0.075},
      {"dividend adds only itself",
       {tx(kBuy, 10, 100), tx(kDividend, 1, 200)},
       10,
       1000,
       100,
       0,
       200,
       0},
      {"dividend of a symbol not held is counted", {tx(kDividend, 10, 5)}, 0, 0, 0, 0, 50, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case's first transaction goes through the new-holding path, so the single-entry rows
    // test that path alone and the two-entry rows test the update as well.
    PortfolioItem h = applyAll(k.road);
    EXPECT_EQ(h.symbol, "NABIL");
    EXPECT_EQ(h.portfolioId, "p1");
    EXPECT_DOUBLE_EQ(h.currentUnits, k.currentUnits);
    EXPECT_DOUBLE_EQ(h.investment, k.investment);
    EXPECT_DOUBLE_EQ(h.wacc, k.wacc);
    EXPECT_DOUBLE_EQ(h.soldValue, k.soldValue);
    EXPECT_DOUBLE_EQ(h.dividend, k.dividend);
    EXPECT_DOUBLE_EQ(h.totalCgt, k.totalCgt);
  }
}

TEST(HoldingRules, WhatMayBeRecorded) {
  struct Case {
    StockTransaction t;
    bool ok;
  };
  // Units must be above zero, fractions included, and the price must be above zero except for a
  // bonus, whose price must be zero. Commission and a sale's own cost may not be negative. NAN has
  // its own row because every ordered comparison with it is false, so a check written as "units <=
  // 0" would let it through.
  const Case cases[] = {
      {tx(kBuy, 10, 100), true},      {tx(kBuy, 0, 100), false},
      {tx(kBuy, -1, 100), false},     {tx(kBuy, 10, 0), false},
      {tx(kSell, 10, -5), false},     {tx(kDividend, 10, 0), false},
      {tx(kBonus, 10, 0), true},      {tx(kBonus, 10, 50), false},
      {tx(kBuy, 10, 100, -1), false}, {tx(kSell, 1, 100, 0, -2.0), false},
      {tx(kBuy, NAN, 100), false},    {tx(kBuy, 0.5, 100), true},
  };
  for (const Case& c : cases) {
    // The repository returns the reason for a refusal, so an empty optional means the transaction
    // may be recorded.
    EXPECT_EQ(!PortfolioRepository::invalidTransaction(c.t).has_value(), c.ok)
        << c.t.units << " @ " << c.t.price << " " << transactionTypeWord(c.t.type);
  }
}

// ----- against the embedded store, with faults on demand -----

using test::FaultyDocuments;

class PortfolioWritesTest : public ::testing::Test {
 protected:
  // The order is fixed: the environment needs the directory, the wrapper needs the environment's
  // documents, and the repository needs the wrapper.
  void SetUp() override {
    env.emplace(dir.path());
    auto user = env->signUp("sita@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    docs = std::make_shared<FaultyDocuments>(env->services.documents);
    // The services are copied before the documents are swapped, so the environment keeps the
    // unwrapped one and its own reads are not touched by the faults set on docs.
    CloudServices services = env->services;
    services.documents = docs;
    repo = std::make_shared<PortfolioRepository>(services);
  }

  // Turns a callback call into a plain return value: start receives the callback, and the loop is
  // pumped until it has run. T has to be named by the caller, as it cannot be deduced from a
  // generic lambda.
  template <typename T, typename Start>
  Outcome<T> run(Start start) {
    std::optional<Outcome<T>> out;
    start([&](Outcome<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    // On a timeout the expectation above has already failed the test; the empty failure lets the
    // caller's own checks run on instead of reading an empty optional.
    return out ? std::move(*out) : Outcome<T>::failure(nullptr);
  }
  // Takes a std::function rather than a template parameter, so calls of different repository
  // methods can also be kept in one table and passed in turn.
  Outcome<void> write(std::function<void(std::function<void(Outcome<void>)>)> start) {
    return run<void>(start);
  }
  Outcome<StockTransaction> add(const StockTransaction& t) {
    return run<StockTransaction>([&](auto done) { repo->addTransaction(t, done); });
  }
  // Reads through the repository, so unlike holding and count it is subject to failQueries. A
  // failed read marks the test as failed and gives an empty list.
  std::vector<StockTransaction> transactions(const std::string& symbol = "NABIL") {
    auto r = run<std::vector<StockTransaction>>(
        [&](auto done) { repo->getTransactions("p1", symbol, done); });
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::vector<StockTransaction>{};
  }
  // A holding's document id is the portfolio id and the symbol joined by an underscore, such as
  // p1_NABIL, so there is one per symbol in a portfolio. A failed read and a missing document both
  // give nullopt, and a caller that dereferences the result must know the holding exists.
  std::optional<PortfolioItem> holding(const std::string& symbol = "NABIL") {
    auto doc = env->get("users/" + uid + "/holdings/p1_" + symbol);
    if (!doc.ok() || !doc.value().exists) return std::nullopt;
    return PortfolioItem::fromJson(doc.value().data);
  }
  // A failed query gives 9999, not 0, so it cannot pass for an empty collection in the checks that
  // expect nothing to be left.
  std::size_t count(const char* collection) {
    auto q = env->query(Query::collection("users/" + uid + "/" + collection));
    return q.ok() ? q.value().size() : 9999;
  }

  // Members are destroyed in reverse order, so the repository and the wrapper go before the
  // environment, and the directory it was opened on goes last.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<FaultyDocuments> docs;
  std::shared_ptr<PortfolioRepository> repo;
};

TEST_F(PortfolioWritesTest, AddEditDeleteKeepTheHoldingExact) {
  StockTransaction first = tx(kBuy, 10, 100);
  first.id = "1700000000000";  // a caller's id is not used
  auto bought = add(first);
  ASSERT_TRUE(bought.ok()) << describeError(bought.error());
  EXPECT_NE(bought.value().id, "1700000000000");
  EXPECT_EQ(bought.value().id.size(), 20u);
  ASSERT_TRUE(add(tx(kSell, 5, 150)).ok());
  ASSERT_TRUE(add(tx(kBuy, 5, 200)).ok());
  // Added one by one: the incremental rule.
  EXPECT_DOUBLE_EQ(holding()->wacc, 150);
  EXPECT_DOUBLE_EQ(holding()->totalCgt, 18.75);

  std::vector<StockTransaction> list = transactions();
  ASSERT_EQ(list.size(), 3u);
  for (const StockTransaction& t : list) EXPECT_EQ(t.id.size(), 20u);

  // Over-selling is refused and changes nothing.
  auto over = add(tx(kSell, 11, 150));
  // At this point 10 - 5 + 5 = 10 units are held, so 11 is the smallest whole sale that must be
  // refused.
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(describeError(over.error()), "Cannot sell 11 units of NABIL: only 10 held");
  auto nothingHeld = add(tx(kSell, 1, 150, 0, std::nullopt, "NICA"));
  EXPECT_FALSE(nothingHeld.ok());
  EXPECT_FALSE(holding("NICA"));
  EXPECT_EQ(transactions().size(), 3u);

  // An edit rebuilds the holding from every transaction.
  StockTransaction sale =
      *std::find_if(list.begin(), list.end(), [](const auto& t) { return t.type == kSell; });
  sale.price = 160;
  ASSERT_TRUE(write([&](auto done) { repo->updateTransaction(sale, done); }).ok());
  PortfolioItem edited = *holding();
  // Only the sale's price changed, yet the average moves from 150 to 2000 / 15 = 133.33, because
  // the edit uses the rebuild and not the incremental rule. The tax is (800 - 666.67) * 0.075 =
  // 10.
  EXPECT_NEAR(edited.wacc, 2000.0 / 15, 1e-9);
  EXPECT_DOUBLE_EQ(edited.soldValue, 800);
  EXPECT_NEAR(edited.totalCgt, (800 - 5 * 2000.0 / 15) * 0.075, 1e-9);

  // Moving a transaction to another symbol rebuilds both holdings.
  StockTransaction moved = *std::find_if(
      list.begin(), list.end(), [](const auto& t) { return t.type == kBuy && t.units == 5; });
  moved.symbol = "NICA";
  ASSERT_TRUE(write([&](auto done) { repo->updateTransaction(moved, done); }).ok());
  // NABIL keeps the buy of 10 and the sale of 5; the 5 units bought at 200 now stand alone under
  // NICA.
  EXPECT_DOUBLE_EQ(holding()->currentUnits, 5);
  EXPECT_DOUBLE_EQ(holding("NICA")->currentUnits, 5);
  EXPECT_DOUBLE_EQ(holding("NICA")->wacc, 200);

  // An edit or delete that would leave more sold than held is refused and changes nothing.
  const PortfolioItem nabil = *holding();
  // The copy keeps the sale's id, so this is an edit of the same record: 11 sold against the 10
  // that were bought.
  StockTransaction bigger = sale;
  bigger.units = 11;
  EXPECT_FALSE(write([&](auto done) { repo->updateTransaction(bigger, done); }).ok());
  StockTransaction firstBuy = *std::find_if(
      list.begin(), list.end(), [](const auto& t) { return t.type == kBuy && t.units == 10; });
  // Without the first buy, the sale of 5 would have no units behind it.
  auto refused =
      write([&](auto done) { repo->deleteTransaction(firstBuy.id, "p1", "NABIL", done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(describeError(refused.error()),
            "This change would leave more NABIL units sold than held");
  EXPECT_EQ(*holding(), nabil);
  // The two left are the first buy and the edited sale; the moved buy is listed under NICA.
  EXPECT_EQ(transactions().size(), 2u);

  // Deleting a symbol's last transaction deletes its holding.
  ASSERT_TRUE(
      write([&](auto done) { repo->deleteTransaction(moved.id, "p1", "NICA", done); }).ok());
  // The document itself must be gone, not kept with zero units.
  EXPECT_FALSE(holding("NICA"));
}

TEST_F(PortfolioWritesTest, NobodySignedInIsRefusedWithAMessage) {
  ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  auto added = add(tx(kBuy, 10, 100));
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(describeError(added.error()), "Cannot add transaction: User not logged in");
  // Each write has its own wording, and the table pairs the exact text with the call that must
  // give it.
  const std::pair<const char*, std::function<void(std::function<void(Outcome<void>)>)>> writes[] = {
      {"Cannot update transaction: User not logged in",
       [&](auto d) { repo->updateTransaction(tx(kBuy, 1, 1), d); }},
      {"Cannot delete transaction: User not logged in",
       [&](auto d) { repo->deleteTransaction("t1", "p1", "NABIL", d); }},
      {"Cannot add transactions: User not logged in",
       [&](auto d) { repo->addTransactions({tx(kBuy, 1, 1)}, d); }},
      {"Cannot delete portfolio item: User not logged in",
       [&](auto d) { repo->deletePortfolioItem("p1", "NABIL", d); }},
      {"Cannot recalculate: User not logged in",
       [&](auto d) { repo->recalculateAllHoldings("p1", d); }},
      {"User not logged in", [&](auto d) { repo->deletePortfolio("p1", d); }},
      {"User not logged in", [&](auto d) { repo->updatePortfolio("p1", "x", d); }}};
  for (const auto& [message, start] : writes) {
    auto r = write(start);
    ASSERT_FALSE(r.ok()) << message;
    EXPECT_EQ(describeError(r.error()), message);
  }
  auto created = run<Portfolio>([&](auto d) { repo->createPortfolio("Main", 0xFF009E72, d); });
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(describeError(created.error()), "User not logged in");

  // Reads give the samples, never written anywhere.
  auto samples = run<std::vector<StockTransaction>>(
      [&](auto d) { repo->getTransactions("mock_portfolio_1", "NABIL", d); });
  ASSERT_TRUE(samples.ok());
  EXPECT_EQ(samples.value().size(), 4u);
  auto all = run<std::vector<StockTransaction>>([&](auto d) { repo->getAllTransactions("p1", d); });
  ASSERT_TRUE(all.ok());
  // Samples belong to the sample portfolio's id; another id gives an empty list as a success, not
  // an error.
  EXPECT_TRUE(all.value().empty());
  // The repository reaches the documents through this wrapper, so a commit made by one of the
  // refused writes would be counted here.
  EXPECT_EQ(docs->commits, 0);
}

TEST_F(PortfolioWritesTest, AFailureHalfWayLeavesNothingHalfWritten) {
  ASSERT_TRUE(add(tx(kBuy, 1000, 100)).ok());
  const PortfolioItem before = *holding();

  // 450 sales and their holding: two batches; the second fails, the first is undone.
  std::vector<StockTransaction> import;
  for (int i = 0; i < 450; ++i) import.push_back(tx(kSell, 1, 120));
  // The failing commit is chosen by its number, so the count starts again from zero before the
  // import; the buy above must not shift it.
  docs->commits = 0;
  docs->batchSizes.clear();
  docs->failCommit = 2;
  auto failed = write([&](auto d) { repo->addTransactions(import, d); });
  ASSERT_FALSE(failed.ok());
  // A search from the end limited to position 0 is a test for a prefix; the cause that follows it
  // is left open.
  EXPECT_EQ(describeError(failed.error()).rfind("Failed to bulk add transactions: ", 0), 0u);
  EXPECT_EQ(count("transactions"), 1u);
  EXPECT_EQ(*holding(), before);
  // 450 sales and one holding are 451 writes, so the first batch is filled to the limit of 400 and
  // 51 remain for the second.
  EXPECT_EQ(docs->batchSizes.at(0), PortfolioRepository::kMaxBatchWrites);

  docs->failCommit = 0;
  docs->batchSizes.clear();
  ASSERT_TRUE(write([&](auto d) { repo->addTransactions(import, d); }).ok());
  EXPECT_EQ(docs->batchSizes, (std::vector<std::size_t>{400, 51}));
  EXPECT_EQ(count("transactions"), 451u);
  // The earlier buy of 1000 less 450 single-unit sales leaves 550.
  EXPECT_DOUBLE_EQ(holding()->currentUnits, 550);
  EXPECT_DOUBLE_EQ(holding()->soldValue, 450 * 120);

  // A portfolio's delete: the same, all or nothing.
  ASSERT_TRUE(env->set("users/" + uid + "/portfolios/p1", {{"name", "Main"}}).ok());
  docs->commits = 0;
  // The delete covers 451 transactions, one holding and one portfolio, 453 records, which is more
  // than one batch holds, so there is a second commit to fail.
  docs->failCommit = 2;
  EXPECT_FALSE(write([&](auto d) { repo->deletePortfolio("p1", d); }).ok());
  EXPECT_EQ(count("transactions"), 451u);
  EXPECT_EQ(count("holdings"), 1u);
  EXPECT_EQ(count("portfolios"), 1u);
  docs->failCommit = 0;
  ASSERT_TRUE(write([&](auto d) { repo->deletePortfolio("p1", d); }).ok());
  // The three counts are added, so one record left in any of them, or a failed query, breaks the
  // check.
  EXPECT_EQ(count("transactions") + count("holdings") + count("portfolios"), 0u);

  // A single add is one store transaction: a failed one writes neither record.
  docs->failTransactions = true;
  EXPECT_FALSE(add(tx(kBuy, 1, 100)).ok());
  EXPECT_EQ(count("transactions") + count("holdings"), 0u);
}

TEST_F(PortfolioWritesTest, AFailedReadIsAnErrorAndNeverDeletesAHolding) {
  ASSERT_TRUE(add(tx(kBuy, 10, 100)).ok());
  const PortfolioItem before = *holding();
  // From here a read fails instead of returning an empty list. The difference matters because a
  // symbol without transactions loses its holding: a failed read taken for "none" would delete a
  // good one.
  docs->failQueries = true;
  auto read =
      run<std::vector<StockTransaction>>([&](auto d) { repo->getTransactions("p1", "NABIL", d); });
  EXPECT_FALSE(read.ok());
  EXPECT_FALSE(run<std::vector<Portfolio>>([&](auto d) { repo->getPortfolios(d); }).ok());
  EXPECT_FALSE(write([&](auto d) { repo->recalculateAllHoldings("p1", d); }).ok());
  EXPECT_FALSE(write([&](auto d) { repo->deleteTransaction("none", "p1", "NABIL", d); }).ok());
  EXPECT_EQ(*holding(), before);
  docs->failQueries = false;

  // Recalculation brings stale figures to the rebuild and drops holdings without transactions.
  ASSERT_TRUE(env->set("users/" + uid + "/holdings/p1_NABIL",
                       PortfolioItem{"NABIL", "NABIL", "p1", 99, 0, 1, 1}.toJson())
                  .ok());
  ASSERT_TRUE(env->set("users/" + uid + "/holdings/p1_HDL",
                       PortfolioItem{"HDL", "HDL", "p1", 3, 0, 300, 100}.toJson())
                  .ok());
  // The stored NABIL holding claims 99 units and HDL has no transactions at all. With a single buy
  // the rebuild and the incremental rule agree, so NABIL must come back exactly as it was before.
  ASSERT_TRUE(write([&](auto d) { repo->recalculateAllHoldings("p1", d); }).ok());
  EXPECT_EQ(*holding(), before);
  EXPECT_FALSE(holding("HDL"));
}

// The info lines of the store's changes, without the logger's name.
class InfoLines : public LogSink {
 public:
  void log(const std::string&) override {}
  // Cuts at the first ": " and keeps the rest, so a later colon survives: "Name: Holding
  // recalculated: NABIL" becomes "Holding recalculated: NABIL". It relies on each info line having
  // that separator.
  void info(const std::string& text) override { lines.push_back(text.substr(text.find(": ") + 2)); }
  void warning(const std::string&) override {}
  void error(const std::string&, const std::optional<std::string>&,
             const std::optional<std::string>&) override {}
  // Compares whole lines, so a message with extra text around the expected one does not count.
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> lines;
};

TEST_F(PortfolioWritesTest, RebuiltAndDeletedHoldingsAreLoggedBySymbol) {
  auto sink = std::make_shared<InfoLines>();
  AppLogger::setSinkForTesting(sink);
  // A failed ASSERT returns from the test at once, so the sink is reset by a destructor; a call at
  // the end would be skipped and later tests would log into this one.
  struct Restore {
    ~Restore() { AppLogger::setSinkForTesting(nullptr); }
  } restore;
  ASSERT_TRUE(
      write([&](auto d) {
        repo->addTransactions(
            {tx(kBuy, 10, 100), tx(kBuy, 5, 200, 0, std::nullopt, "NICA"), tx(kSell, 2, 120)}, d);
      }).ok());
  // The number is of transactions, three here, not of the two symbols they touch.
  EXPECT_TRUE(sink->has("Batch transactions added: 3"));

  const std::vector<StockTransaction> list = transactions();
  StockTransaction sale =
      *std::find_if(list.begin(), list.end(), [](const auto& t) { return t.type == kSell; });
  sale.price = 130;
  ASSERT_TRUE(write([&](auto d) { repo->updateTransaction(sale, d); }).ok());
  EXPECT_TRUE(sink->has("Holding recalculated: NABIL"));

  // The edit has already logged the NABIL line, which would satisfy the next check without any
  // recalculation.
  sink->lines.clear();
  ASSERT_TRUE(write([&](auto d) { repo->recalculateAllHoldings("p1", d); }).ok());
  EXPECT_TRUE(sink->has("Holding recalculated: NABIL"));
  EXPECT_TRUE(sink->has("Holding recalculated: NICA"));
  EXPECT_TRUE(sink->has("All holdings recalculated for portfolio: p1"));

  // The id is taken before the delete, since it is needed afterwards to match the log line. This
  // is NICA's one transaction, so its holding goes too.
  const std::string nica = transactions("NICA").front().id;
  ASSERT_TRUE(write([&](auto d) { repo->deleteTransaction(nica, "p1", "NICA", d); }).ok());
  EXPECT_TRUE(sink->has("Holding deleted (no transactions): NICA"));
  EXPECT_TRUE(sink->has("Transaction deleted: " + nica));
}

TEST_F(PortfolioWritesTest, PortfoliosAreLimitedAndTheFirstIsTheDefault) {
  auto first = run<Portfolio>([&](auto d) { repo->createPortfolio("Main", 0xFF123456, d); });
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value().isDefault);
  EXPECT_EQ(first.value().colorValue, 0xFF123456);
  // Eight more records are put straight into the store, which with the first makes nine; the next
  // create is the last one allowed and the one after it meets the limit.
  for (int i = 1; i < 9; ++i) {
    ASSERT_TRUE(env->set("users/" + uid + "/portfolios/x" + std::to_string(i),
                         {{"name", "P"}, {"createdAt", 1700000000000 + i}})
                    .ok());
  }
  auto tenth = run<Portfolio>([&](auto d) { repo->createPortfolio("Ten", 0xFF009E72, d); });
  ASSERT_TRUE(tenth.ok());
  EXPECT_FALSE(tenth.value().isDefault);
  auto eleventh = run<Portfolio>([&](auto d) { repo->createPortfolio("More", 0xFF009E72, d); });
  ASSERT_FALSE(eleventh.ok());
  EXPECT_EQ(describeError(eleventh.error()), "Maximum portfolio limit (10) reached");

  ASSERT_TRUE(write([&](auto d) { repo->updatePortfolio(first.value().id, "Core", d); }).ok());
  ASSERT_TRUE(
      write([&](auto d) { repo->updatePortfolioColor(first.value().id, 0xFF000000, d); }).ok());
  auto list = run<std::vector<Portfolio>>([&](auto d) { repo->getPortfolios(d); });
  ASSERT_TRUE(list.ok());
  // Looked up by id, so the check does not depend on the order of the list.
  auto main = std::find_if(list.value().begin(), list.value().end(),
                           [&](const Portfolio& p) { return p.id == first.value().id; });
  ASSERT_NE(main, list.value().end());
  // Name and colour were changed by separate calls, so finding both new values shows that the
  // second update left the first in place.
  EXPECT_EQ(main->name, "Core");
  EXPECT_EQ(main->colorValue, 0xFF000000);
}

// ----- the providers over the store -----

StockModel listed(const char* symbol, const char* sector, double ltp, double change) {
  StockModel s;
  s.symbol = symbol;
  s.sectorName = sector;
  s.ltp = ltp;
  s.change = change;
  return s;
}

// Supplies the stock list as an immediate success, so the live figures in the provider tests
// follow from fixed prices: NABIL stands at 120, up 2 on the day.
class FixedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{
            listed("NABIL", "Commercial Banks", 120, 2),
            listed("NICA", "Commercial Banks", 300, -1), listed("UPPER", "Hydro Power", 200, 0)}));
  }
};

class PortfolioProvidersTest : public PortfolioWritesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it makes the repository that the override hands to the
    // container.
    PortfolioWritesTest::SetUp();
    container.emplace(std::vector<Override>{
        portfolioRepositoryProvider.overrideWithValue(repo),
        stockProvider.overrideWith([] { return std::make_unique<FixedStocks>(); })});
  }
  // Waits for a success or an error, whichever comes. A success left from an earlier load
  // satisfies it as well, so a test that waits for changed data has to look at the data itself.
  template <typename P>
  bool settled(const P& provider) {
    return test::pumpUntil([&] {
      const auto& s = container->read(provider);
      return s.isSuccess() || s.errorValue() != nullptr;
    });
  }
  // Declared in the derived fixture, so it is destroyed before the repository and the environment
  // that its providers use.
  std::optional<ProviderContainer> container;
};

TEST_F(PortfolioProvidersTest, TransactionWritesReloadTheListAndTheHoldings) {
  container->notifier(selectedPortfolioIdProvider).select("p1");
  // The subscriptions are kept in named locals so they last until the test ends; an unnamed result
  // would be destroyed at the end of its statement.
  auto holdingsSub = container->listen(portfolioProvider, [](const auto&) {});
  auto listSub = container->listen(transactionsProvider("NABIL"), [](const auto&) {});
  ASSERT_TRUE(settled(transactionsProvider("NABIL")));
  EXPECT_TRUE(container->read(transactionsProvider("NABIL")).data()->empty());

  auto& notifier = container->notifier(transactionsProvider("NABIL"));
  std::optional<Outcome<StockTransaction>> added;
  notifier.addTransaction(tx(kBuy, 10, 100), [&](auto r) { added.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }));
  ASSERT_TRUE(added->ok());
  // The write's own outcome does not tell whether the list and the holdings have reloaded, so both
  // are awaited by content.
  ASSERT_TRUE(test::pumpUntil([&] {
    const auto* list = container->read(transactionsProvider("NABIL")).data();
    const auto* held = container->read(portfolioProvider).data();
    return list && list->size() == 1 && held && held->size() == 1;
  }));
  // Copied, since the writes below change the provider's state. Ten units at 120 are worth 1200,
  // the day's change of 2 gives a gain of 20, and the cost behind the receivable amount is 10 *
  // 100 = 1000.
  const PortfolioItem live = container->read(portfolioProvider).data()->front();
  EXPECT_DOUBLE_EQ(live.currentValue, 1200);
  EXPECT_DOUBLE_EQ(live.todaysGain, 20);
  EXPECT_DOUBLE_EQ(live.receivableAmount, calculateReceivableAmount(1200, 1000));

  // A refused write reaches the caller and the list shows the store as it is.
  std::optional<Outcome<StockTransaction>> refused;
  notifier.addTransaction(tx(kSell, 50, 100), [&](auto r) { refused.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return refused.has_value(); }));
  EXPECT_FALSE(refused->ok());
  ASSERT_TRUE(settled(transactionsProvider("NABIL")));
  EXPECT_EQ(container->read(transactionsProvider("NABIL")).data()->size(), 1u);

  std::optional<Outcome<void>> deleted;
  // Uses the transaction returned by the add, because that one carries the id it was stored under.
  notifier.deleteTransaction(added->value(), [&](auto r) { deleted.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] {
    const auto* list = container->read(transactionsProvider("NABIL")).data();
    const auto* held = container->read(portfolioProvider).data();
    return deleted && list && list->empty() && held && held->empty();
  }));
  EXPECT_TRUE(deleted->ok());
}

TEST_F(PortfolioProvidersTest, HoldingsAreReadOncePerPortfolioUntilARefresh) {
  ASSERT_TRUE(add(tx(kBuy, 10, 100)).ok());
  container->notifier(selectedPortfolioIdProvider).select("p1");
  auto holdingsSub = container->listen(portfolioProvider, [](const auto&) {});
  ASSERT_TRUE(settled(portfolioProvider));
  ASSERT_EQ(container->read(portfolioProvider).data()->size(), 1u);

  // With the store unreadable, another portfolio fails to load, but choosing the first again
  // shows its holdings from the cache, merged with the stock list of the moment.
  docs->failQueries = true;
  container->notifier(selectedPortfolioIdProvider).select("p2");
  ASSERT_TRUE(settled(portfolioProvider));
  EXPECT_NE(container->read(portfolioProvider).errorValue(), nullptr);
  container->notifier(selectedPortfolioIdProvider).select("p1");
  // Read straight after the selection with no pumping in between, so the state must be a success
  // at once; a trip to the store would fail while queries do.
  ASSERT_TRUE(container->read(portfolioProvider).isSuccess());
  ASSERT_EQ(container->read(portfolioProvider).data()->size(), 1u);
  EXPECT_DOUBLE_EQ(container->read(portfolioProvider).data()->front().currentValue, 1200);

  // A refresh drops the cache and reads the store.
  container->notifier(portfolioProvider).refresh();
  // Queries are still failing, so the error is the proof that the refresh went to the store and
  // did not fall back on the cached holdings.
  ASSERT_TRUE(settled(portfolioProvider));
  EXPECT_NE(container->read(portfolioProvider).errorValue(), nullptr);
}

TEST_F(PortfolioProvidersTest, SelectionSectorsAndAFailedRead) {
  ASSERT_TRUE(
      env->set("users/" + uid + "/portfolios/p1", {{"name", "Main"}, {"createdAt", 1700000000000}})
          .ok());
  ASSERT_TRUE(env->set("users/" + uid + "/portfolios/p2",
                       {{"name", "Paper"}, {"type", "paper"}, {"createdAt", 1700000000001}})
                  .ok());
  auto selectedSub = container->listen(selectedPortfolioProvider, [](const auto&) {});
  auto listSub = container->listen(portfoliosProvider, [](const auto&) {});
  ASSERT_TRUE(settled(portfoliosProvider));
  ASSERT_EQ(container->read(portfoliosProvider).data()->size(), 1u);  // paper left out
  // Nothing has selected a portfolio yet, so p1 is the default choice.
  EXPECT_EQ(container->read(selectedPortfolioProvider)->id, "p1");
  container->notifier(selectedPortfolioIdProvider).select("gone");
  // An id that matches no portfolio gives no selection; it does not fall back to the first one.
  EXPECT_FALSE(container->read(selectedPortfolioProvider).has_value());

  EXPECT_TRUE(sectorAllocation({}, {}).empty());
  PortfolioItem a{"NABIL", "NABIL", "p1", 10, 0, 1000, 100};
  a.currentValue = 1200;
  PortfolioItem b{"NICA", "NICA", "p1", 2, 0, 600, 300};
  b.currentValue = 600;
  PortfolioItem c{"HDL", "HDL", "p1", 1, 0, 200, 200};  // not listed, no value: its investment
  PortfolioItem closed{"UPPER", "UPPER", "p1", 0, 5, 0, 0};
  const std::vector<StockModel> stocks = {listed("NABIL", "Commercial Banks", 120, 0),
                                          listed("NICA", "Commercial Banks", 300, 0),
                                          listed("UPPER", "Hydro Power", 200, 0)};
  // Banks hold 1200 + 600 = 1800 and HDL counts its investment of 200 under "Unknown", so the
  // total is 2000 and the shares are 90 and 10 %. UPPER has no units left, so it adds neither a
  // row nor a count for its sector.
  const auto rows = sectorAllocation({a, b, c, closed}, stocks);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (SectorAllocation{"Commercial Banks", 1800, 90, 2}));
  EXPECT_EQ(rows[1], (SectorAllocation{"Unknown", 200, 10, 1}));
  EXPECT_TRUE(sectorAllocation({closed}, stocks).empty());

  // A failed read is an error state, not the samples.
  docs->failQueries = true;
  container->notifier(portfoliosProvider).refresh();
  ASSERT_TRUE(settled(portfoliosProvider));
  EXPECT_NE(container->read(portfoliosProvider).errorValue(), nullptr);
}

// The portfolio list read before anything asked for the selection (the home panel, then the
// Smart Portfolio page): the first portfolio is picked, so its holdings show under the portfolio
// the switcher marks as selected, not an empty list.
TEST_F(PortfolioProvidersTest, ASelectionAskedAfterTheListIsReadPicksTheFirstPortfolio) {
  ASSERT_TRUE(
      env->set("users/" + uid + "/portfolios/p1", {{"name", "Main"}, {"createdAt", 1700000000000}})
          .ok());
  ASSERT_TRUE(add(tx(kBuy, 10, 100)).ok());
  auto listSub = container->listen(portfoliosProvider, [](const auto&) {});
  ASSERT_TRUE(settled(portfoliosProvider));
  // Guards the order under test: had reading the list already created the selection, the rest
  // would pass without covering the late request.
  ASSERT_FALSE(container->exists(selectedPortfolioIdProvider));
  auto holdingsSub = container->listen(portfolioProvider, [](const auto&) {});
  // Listening to the holdings is what asks for the selection, so it is awaited first; the holdings
  // of p1 can load only once that id is known.
  ASSERT_TRUE(test::pumpUntil([&] {
    return container->read(selectedPortfolioIdProvider) == std::optional<std::string>("p1");
  }));
  ASSERT_TRUE(test::pumpUntil([&] {
    const PortfolioItems* items = container->read(portfolioProvider).data();
    return items != nullptr && items->size() == 1 && (*items)[0].symbol == "NABIL";
  }));
}

}  // namespace
}  // namespace veltaro
