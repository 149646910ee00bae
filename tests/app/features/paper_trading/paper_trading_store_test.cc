/*
 * Drives the paper trading repository, and then the providers built on it, against a test cloud
 * environment under a clock that the tests set by hand. A typical test creates a portfolio, places
 * orders, moves the clock to a later day, runs settlement and then compares balances, holdings and
 * leaderboard figures with what is stored. The repository writes through a wrapper that can be
 * told to fail, while the checks read documents back through the environment itself, so an
 * injected fault does not disturb them. One helper turns callback calls into plain return values
 * by pumping until the callback has run. A second fixture puts a provider container over the same
 * repository to test the order actions and how settled orders reach the values shown.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/test_paths.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

// std::tm counts years from 1900 and months from 0, so 2026-12-17 goes in as 126, 11 and 17. The
// cast comes before the multiplication so that the product, about 1.8e15, is worked out in 64
// bits. The hour defaults to 10, well into the day; settlement dates are compared with hour 0.
DateTime local(int year, int month, int day, int hour = 10) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000, false};
}

// Thursday 2026-12-17 and the days after it.
const DateTime kThursday = local(2026, 12, 17);
// Friday counts as a working day and Saturday does not: an order of Thursday the 17th settles two
// working days later, on Sunday the 20th, and one placed that Sunday settles on Tuesday the 22nd.
// The tests move between these days on that basis.
const DateTime kSaturday = local(2026, 12, 19);
const DateTime kSunday = local(2026, 12, 20);
const DateTime kTuesday = local(2026, 12, 22);

// Each test gets its own directory, cloud environment, user and repository. The helpers below take
// the Portfolio that was returned at creation; its virtualBalance is a snapshot, so the current
// figure has to come from balance().
class PaperStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed before anything is created, so that the dates written by later calls
    // count from Thursday and not from the day the test runs.
    setNow(kThursday);
    env.emplace(dir.path());
    auto user = env->signUp("sita@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    // Only the repository gets this wrapper. The environment keeps the plain store, so get, set
    // and query on env still work while a fault is armed and add nothing to the wrapper's
    // counters.
    docs = std::make_shared<test::FaultyDocuments>(env->services.documents);
    repo = repoOn(docs);
  }
  // The clock override is static and outlives the fixture; left in place, it would give the next
  // test this one's date.
  void TearDown() override { PaperClock::setForTesting(nullptr); }

  void setNow(DateTime now) {
    // The lambda holds its own copy of the date, because the parameter is gone by the time the
    // clock is asked.
    PaperClock::setForTesting([now] { return now; });
  }
  // Swaps the document store in a copy of the services, so env->services stays as it was and
  // several repositories can work on the same data.
  std::shared_ptr<PaperTradingRepository> repoOn(std::shared_ptr<CloudDocuments> documents) {
    CloudServices services = env->services;
    services.documents = std::move(documents);
    return std::make_shared<PaperTradingRepository>(services);
  }

  // Runs one callback operation to its end: start receives a callback that stores the result, and
  // the loop is pumped until something is stored. The optional lets T be a type without a default
  // constructor, and it works equally if the callback runs before start returns.
  template <typename T, typename Start>
  T wait(Start start) {
    std::optional<T> out;
    start([&](T r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    return std::move(*out);
  }
  Portfolio create(double capital) {
    auto made =
        wait<Outcome<Portfolio>>([&](auto done) { repo->createPaperPortfolio(capital, done); });
    EXPECT_TRUE(made.ok()) << describeError(made.error());
    return made.ok() ? made.value() : Portfolio{};
  }
  Outcome<PendingSettlement> buy(const Portfolio& p, double units, double price,
                                 const std::string& symbol = "NABIL") {
    // The order carries the balance of the Portfolio passed in, which may be older than the stored
    // one. Tests that buy repeatedly with the same p still see the stored balance fall by each
    // order, so the debit is not taken from this figure.
    return wait<Outcome<PendingSettlement>>([&](auto done) {
      repo->createBuySettlement({p.id, symbol, "Nabil Bank", units, price, p.virtualBalance}, done);
    });
  }
  double sellable(const Portfolio& p, const std::string& symbol = "NABIL") {
    return wait<double>([&](auto done) { repo->getSellableUnits(p.id, symbol, done); });
  }
  Outcome<PendingSettlement> sell(const Portfolio& p, double units, double price, double wacc) {
    // Asks for the sellable units afresh for each order, so units reserved by an earlier unsettled
    // sale are already left out of the figure sent along.
    const double available = sellable(p);
    return wait<Outcome<PendingSettlement>>([&](auto done) {
      repo->createSellSettlement({p.id, "NABIL", "Nabil Bank", units, price, available, wacc},
                                 done);
    });
  }
  // Gives the number of settlements this run completed, not the number still waiting. Passing
  // another repository runs the pass on that one in place of the fixture's own.
  int settle(const Portfolio& p, const std::shared_ptr<PaperTradingRepository>& on = nullptr) {
    return wait<int>([&](auto done) { (on ? on : repo)->processMaturedSettlements(p.id, done); });
  }
  // A missing document and a failed read both come back as null JSON, which is what lets a test
  // check for a removed holding with is_null().
  CloudJson doc(const std::string& path) {
    auto got = env->get(path);
    return got.ok() && got.value().exists ? got.value().data : CloudJson();
  }
  double balance(const Portfolio& p) {
    return doc("users/" + uid + "/portfolios/" + p.id).value("virtualBalance", -1.0);
  }
  // Holdings are keyed by portfolio id and symbol, joined by an underscore. The symbol is fixed to
  // NABIL here, so a test that trades another one has to build its path itself.
  CloudJson holding(const Portfolio& p) {
    return doc("users/" + uid + "/holdings/" + p.id + "_NABIL");
  }
  std::size_t count(const char* collection) {
    auto q = env->query(Query::collection("users/" + uid + "/" + collection));
    // A failed query gives 9999 and not 0, so it cannot pass for an empty collection where a test
    // expects that nothing was written.
    return q.ok() ? q.value().size() : 9999;
  }
  // A paper account written straight to the store: capital, balance and `trades` transactions.
  CloudStatus seedAccount(const std::string& user, double capital, double balance, int trades) {
    const std::string home = "users/" + user;
    auto made = env->set(
        home + "/portfolios/paper1",
        CloudJson{{"type", "paper"}, {"virtualCapital", capital}, {"virtualBalance", balance}});
    // Stops at the first write that fails and returns that status, so the caller's single check
    // covers the portfolio and every transaction.
    for (int i = 0; made.ok() && i < trades; ++i) {
      made = env->set(home + "/transactions/t" + std::to_string(i),
                      CloudJson{{"portfolioId", "paper1"}, {"symbol", "NABIL"}});
    }
    return made;
  }
  // Holds exactly the six keys the store accepts in an entry; the forging test adds a seventh and
  // expects a refusal.
  static CloudJson leaderboardEntry(double profit, double percentage, int trades, double capital) {
    return CloudJson{{"displayName", "T"},    {"showName", true},
                     {"totalProfit", profit}, {"profitPercentage", percentage},
                     {"totalTrades", trades}, {"initialCapital", capital}};
  }
  std::vector<PendingSettlement> pending(const Portfolio& p) {
    auto list = wait<Outcome<std::vector<PendingSettlement>>>(
        [&](auto done) { repo->getPendingSettlements(p.id, done); });
    return list.ok() ? list.value() : std::vector<PendingSettlement>{};
  }

  // Members are destroyed in reverse order, so the repository and its store go first, then the
  // environment, and the directory it works in goes last.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<test::FaultyDocuments> docs;
  std::shared_ptr<PaperTradingRepository> repo;
};

TEST_F(PaperStoreTest, BuySettlesTwoWorkingDaysLaterAndSellCreditsTheBalance) {
  // The capital is exactly the cost of the order below: 10 units at 500 make 5000, and 43.75 of
  // fees bring it to 5043.75.
  Portfolio p = create(5043.75);
  auto bought = buy(p, 10, 500);
  ASSERT_TRUE(bought.ok()) << describeError(bought.error());
  EXPECT_NEAR(bought.value().netAmount, 5043.75, 1e-9);
  EXPECT_EQ(bought.value().settlementDate, local(2026, 12, 20, 0));
  EXPECT_DOUBLE_EQ(balance(p), 0);  // an exact balance is enough, and left at 0
  const CloudJson tx =
      env->query(Query::collection("users/" + uid + "/transactions")).value().docs.at(0).data;
  EXPECT_EQ(tx["reason"], "T+2 Settlement pending");
  EXPECT_EQ(tx["settlementId"], bought.value().id);
  EXPECT_NEAR(tx["commission"].get<double>(), 43.75, 1e-9);
  EXPECT_EQ(sellable(p), 0);  // bought units are not sellable before settlement

  // Not before the settlement day; on it, once.
  setNow(kSaturday);
  // Saturday lies before the settlement date, so the pass completes nothing and the order stays
  // pending. Midnight at the start of Sunday is already enough, and a second pass at that same
  // moment finds nothing left to do.
  EXPECT_EQ(settle(p), 0);
  EXPECT_EQ(pending(p).size(), 1u);
  setNow(local(2026, 12, 20, 0));
  EXPECT_EQ(settle(p), 1);
  EXPECT_EQ(settle(p), 0);
  EXPECT_TRUE(pending(p).empty());
  EXPECT_DOUBLE_EQ(holding(p)["currentUnits"].get<double>(), 10);
  EXPECT_DOUBLE_EQ(holding(p)["wacc"].get<double>(), 500);
  EXPECT_DOUBLE_EQ(holding(p)["investment"].get<double>(), 5000);
  CloudJson entry = doc("paper_leaderboard/" + uid);
  // The loss is the fees alone: a balance of 0 plus 5000 invested, less the capital of 5043.75,
  // gives -43.75.
  EXPECT_EQ(entry["totalTrades"], 1);
  EXPECT_NEAR(entry["totalProfit"].get<double>(), -43.75, 1e-9);

  // Sells reserve their units until they settle.
  EXPECT_EQ(sellable(p), 10);
  ASSERT_TRUE(sell(p, 4, 600, 500).ok());
  // Of the 10 units held, 4 are reserved by the sale just placed, so 10 is refused with 6
  // available. Selling those 6 then passes; the gain is 6 times 100, or 600, and the tax on it 45.
  auto tooMany = sell(p, 10, 600, 500);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_EQ(paperErrorText(tooMany.error()),
            "Exception: Insufficient sellable units. Available: 6 units");
  auto rest = sell(p, 6, 600, 500);
  ASSERT_TRUE(rest.ok());
  EXPECT_NEAR(rest.value().capitalGainsTax, 45, 1e-9);
  EXPECT_DOUBLE_EQ(balance(p), 0);  // credited only at settlement

  setNow(kTuesday);
  EXPECT_EQ(settle(p), 2);
  EXPECT_TRUE(holding(p).is_null());  // every unit sold
  // The two sales are priced as separate orders and added up. The first one's result was not kept,
  // so its net amount is worked out again with the repository's own pricing.
  const double credited =
      PaperTradingRepository::pricedOrder(TransactionType::sell, 4, 600, 500).netAmount +
      rest.value().netAmount;
  EXPECT_NEAR(balance(p), credited, 1e-9);
}

// The log lines carry each figure whole: no exponent, no digits lost.
TEST_F(PaperStoreTest, LogLinesCarryEveryFigure) {
  auto lines = std::make_shared<test::LogText>();
  // The sink is shared by the whole process, so it is put back before the checks and later tests
  // do not log into this one's text.
  AppLogger::setSinkForTesting(lines);
  Portfolio p = create(1000000);
  ASSERT_TRUE(buy(p, 2000, 400).ok());
  setNow(kSunday);
  ASSERT_EQ(settle(p), 1);
  ASSERT_TRUE(sell(p, 2000, 450.5, 400).ok());
  setNow(kTuesday);
  ASSERT_EQ(settle(p), 1);
  ASSERT_TRUE(wait<Outcome<void>>([&](auto done) {
                repo->updateVirtualCapital(p.id, 999999.5, done);
              }).ok());
  AppLogger::setSinkForTesting(nullptr);
  // Each entry is searched for as a substring, so the text may go on after it: the two created
  // lines stop before the date, and the credited amount may have more digits.
  for (const char* line : {"Paper portfolio created with capital: 1000000.0",
                           "Buy settlement created: 2000.0 units of NABIL, settling on ",
                           "Buy settled: 2000.0 units of NABIL",
                           "Sell settlement created: 2000.0 units of NABIL, settling on ",
                           "Sell settled: 2000.0 units of NABIL, credited Rs. 890471.7",
                           "Paper portfolio reset with new capital: 999999.5"}) {
    EXPECT_NE(lines->all.find(line), std::string::npos) << line << "\n" << lines->all;
  }
}

// The refusals round their figures as the order ticket does, halves away from zero.
TEST_F(PaperStoreTest, AFractionalHoldingsRefusalRoundsHalvesUp) {
  Portfolio p = create(100000);
  // Holding 2.5 units and asking for 3 is refused on the exact figures, but the message rounds 2.5
  // up and so reports 3 available.
  ASSERT_TRUE(buy(p, 2.5, 100).ok());
  setNow(kSunday);
  ASSERT_EQ(settle(p), 1);
  auto tooMany = sell(p, 3, 100, 100);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_EQ(paperErrorText(tooMany.error()),
            "Exception: Insufficient sellable units. Available: 3 units");
}

// What can be spent after a buy has settled is the stored balance, the buy's fees taken off: the
// collateral left (the capital less the holdings' cost) leaves the fees out and is no such figure.
TEST_F(PaperStoreTest, WhatCanBeSpentAfterASettledBuyIsTheBalanceFeesTakenOff) {
  Portfolio p = create(300000);
  ASSERT_TRUE(buy(p, 10, 500).ok());
  setNow(kSunday);
  ASSERT_EQ(settle(p), 1);
  auto portfolio =
      wait<Outcome<std::optional<Portfolio>>>([&](auto done) { repo->getPaperPortfolio(done); });
  auto holdings = wait<Outcome<std::vector<PortfolioItem>>>(
      [&](auto done) { repo->getPaperHoldings(p.id, done); });
  // Takes the whole Outcome, because the fixture's helper turns a failed read into an empty list,
  // and the summary must rest on reads that succeeded.
  auto pending = wait<Outcome<std::vector<PendingSettlement>>>(
      [&](auto done) { repo->getPendingSettlements(p.id, done); });
  ASSERT_TRUE(portfolio.ok() && holdings.ok() && pending.ok());
  ASSERT_EQ(holdings.value().size(), 1u);
  const PaperTradingSummary summary =
      paperTradingSummary(portfolio.value(), holdings.value(), pending.value());
  EXPECT_EQ(westernMoney(spendableCash(summary)), "294,956.25");  // 3,00,000 less 5,043.75
  EXPECT_EQ(westernMoney(spendableCash(summary)), westernMoney(balance(p)));
  // The collateral is 300,000 less the 5,000 the units cost, so it is 43.75 higher than the cash
  // that can be spent.
  EXPECT_EQ(westernMoney(summary.availableCollateral), "295,000.00");
}

TEST_F(PaperStoreTest, RefusalsWriteNothing) {
  // One hundredth short of the 5043.75 the order costs, so the refusal shows that the fees count
  // and that the comparison is not rounded.
  Portfolio p = create(5043.74);
  auto poor = buy(p, 10, 500);
  ASSERT_FALSE(poor.ok());
  EXPECT_EQ(paperErrorText(poor.error()),
            "Exception: Insufficient balance. Required: Rs. 5043.75 (including fees)");
  EXPECT_EQ(count("paper_settlements"), 0u);
  EXPECT_EQ(count("transactions"), 0u);
  EXPECT_DOUBLE_EQ(balance(p), 5043.74);

  auto twice = wait<Outcome<Portfolio>>([&](auto done) { repo->createPaperPortfolio(100, done); });
  EXPECT_EQ(paperErrorText(twice.error()), "Exception: Paper trading portfolio already exists");
  // Just over the limit of 1000000. The limit itself is accepted, as the log test creates a
  // portfolio with that capital.
  auto over =
      wait<Outcome<void>>([&](auto done) { repo->updateVirtualCapital(p.id, 1000000.01, done); });
  EXPECT_EQ(paperErrorText(over.error()), "Exception: Maximum virtual capital is Rs. 1000000");
  EXPECT_EQ(count("portfolios"), 1u);

  ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  auto out = buy(p, 1, 1);
  EXPECT_EQ(paperErrorText(out.error()), "Exception: User not logged in");
  // Signed out, the sample stands in; it is never the signed-in user's.
  auto sample =
      wait<Outcome<std::optional<Portfolio>>>([&](auto done) { repo->getPaperPortfolio(done); });
  EXPECT_EQ(sample.value()->id, "mock_paper_portfolio");
}

TEST_F(PaperStoreTest, AFailedReadIsAnErrorNotTheSample) {
  Portfolio p = create(100000);
  docs->failQueries = true;
  auto portfolio =
      wait<Outcome<std::optional<Portfolio>>>([&](auto done) { repo->getPaperPortfolio(done); });
  EXPECT_FALSE(portfolio.ok());
  auto holdings = wait<Outcome<std::vector<PortfolioItem>>>(
      [&](auto done) { repo->getPaperHoldings(p.id, done); });
  EXPECT_FALSE(holdings.ok());
  // A second portfolio is refused too, but by the failure, not by a made-up one.
  auto again = wait<Outcome<Portfolio>>([&](auto done) { repo->createPaperPortfolio(100, done); });
  // The text must differ from the duplicate refusal: a repository that fell back to sample data on
  // a failed read would report an existing portfolio here.
  EXPECT_NE(paperErrorText(again.error()), "Exception: Paper trading portfolio already exists");
}

// Each write of an order, and of its settlement, fails in turn: the store holds either the
// whole change or none of it.
TEST_F(PaperStoreTest, AFailureAtAnyStepLeavesNothingHalfWritten) {
  Portfolio p = create(100000);
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    const std::size_t settlements = count("paper_settlements");
    const std::size_t transactions = count("transactions");
    const double before = balance(p);
    // Arms the step-th write counted from now. If the order makes fewer writes than that, the
    // fault never fires and the order succeeds, so it has to be disarmed afterwards or it would
    // hit a later write.
    docs->failWrite = docs->writes + step;
    auto order = buy(p, 10, 500);
    docs->failWrite = 0;
    const std::size_t added = order.ok() ? 1 : 0;
    EXPECT_EQ(count("paper_settlements"), settlements + added);
    EXPECT_EQ(count("transactions"), transactions + added);
    EXPECT_NEAR(balance(p), before - (order.ok() ? 5043.75 : 0), 1e-6);
  }
  const std::size_t orders = count("paper_settlements");
  // At least one order must have gone through, or the settlement half below would have nothing to
  // test.
  ASSERT_GE(orders, 1u);

  setNow(kTuesday);
  for (int step = 1; step <= 3; ++step) {
    docs->failWrite = docs->writes + step;
    settle(p);
    docs->failWrite = 0;
    const std::size_t left = pending(p).size();
    const CloudJson h = holding(p);
    const double held = h.is_null() ? 0 : h["currentUnits"].get<double>();
    // Holdings and pending settlements have to change together: with 3 orders and 1 still pending,
    // 20 units must be held. A unit credited without its settlement being closed, or the reverse,
    // breaks this equality.
    EXPECT_DOUBLE_EQ(held, 10.0 * static_cast<double>(orders - left)) << step;
  }
  // With no fault armed, an ordinary pass picks up whatever the failed ones left behind.
  settle(p);
  EXPECT_TRUE(pending(p).empty());
  EXPECT_DOUBLE_EQ(holding(p)["currentUnits"].get<double>(), 10.0 * static_cast<double>(orders));
}

TEST_F(PaperStoreTest, OverlappingSettlementRunsSettleOnce) {
  Portfolio p = create(100000);
  ASSERT_TRUE(buy(p, 10, 500).ok());
  setNow(kSunday);
  ASSERT_EQ(settle(p), 1);
  ASSERT_TRUE(sell(p, 10, 600, 500).ok());
  // Leaves two settlements due on Tuesday, a sale of NABIL and a purchase of NICA. The purchase is
  // debited when it is placed, so the balance read next already excludes it and only the sale
  // moves it later.
  ASSERT_TRUE(buy(p, 5, 400, "NICA").ok());
  const double before = balance(p);

  // Two runs of this store and one of another copy of the app, all at once.
  setNow(kTuesday);
  // A separate repository on the plain store shares no members with the first, so only the stored
  // data can keep the two from settling the same order.
  auto other = repoOn(env->services.documents);
  std::vector<int> counts;
  repo->processMaturedSettlements(p.id, [&](int n) { counts.push_back(n); });
  repo->processMaturedSettlements(p.id, [&](int n) { counts.push_back(n); });
  other->processMaturedSettlements(p.id, [&](int n) { counts.push_back(n); });
  ASSERT_TRUE(test::pumpUntil([&] { return counts.size() == 3; }, 30000));
  // It does not matter which run settles what, only that the three together report each of the two
  // settlements once. The balance must likewise rise by a single credit of 5877.5.
  EXPECT_EQ(counts[0] + counts[1] + counts[2], 2);
  EXPECT_TRUE(holding(p).is_null());
  EXPECT_DOUBLE_EQ(
      doc("users/" + uid + "/holdings/" + p.id + "_NICA")["currentUnits"].get<double>(), 5);
  EXPECT_NEAR(balance(p), before + 5877.5, 1e-9);
}

TEST_F(PaperStoreTest, ResetClearsOnlyThatPortfolio) {
  Portfolio p = create(100000);
  ASSERT_TRUE(buy(p, 10, 500).ok());
  // A transaction of another portfolio and a watchlist entry sit beside the data to be cleared;
  // both must survive the reset, which is why one transaction remains.
  ASSERT_TRUE(env->set("users/" + uid + "/transactions/real1",
                       CloudJson{{"portfolioId", "real"}, {"symbol", "NICA"}})
                  .ok());
  ASSERT_TRUE(env->set("users/" + uid + "/paper_watchlist/w1", CloudJson{{"symbol", "NICA"}}).ok());
  auto reset =
      wait<Outcome<void>>([&](auto done) { repo->updateVirtualCapital(p.id, 200000, done); });
  ASSERT_TRUE(reset.ok()) << describeError(reset.error());
  EXPECT_DOUBLE_EQ(balance(p), 200000);
  EXPECT_EQ(count("paper_settlements"), 0u);
  EXPECT_EQ(count("transactions"), 1u);
  EXPECT_EQ(count("paper_watchlist"), 1u);
  EXPECT_EQ(doc("paper_leaderboard/" + uid)["initialCapital"], 200000.0);
}

TEST_F(PaperStoreTest, ClearingSettlementsKeepsToTheWriteLimit) {
  Portfolio p = create(100000);
  const std::string settlements = "users/" + uid + "/paper_settlements/";
  WriteBatch seed;
  for (std::size_t i = 0; i < PaperTradingRepository::kMaxBatchWrites + 100; ++i) {
    seed.set(settlements + "s" + std::to_string(i), CloudJson{{"portfolioId", p.id}});
  }
  seed.set(settlements + "other", CloudJson{{"portfolioId", "real"}});
  // The seed goes to the plain store as one commit above the limit, so it does not appear in the
  // recorded batch sizes. The limit is checked on what the repository itself sends.
  ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) {
                env->services.documents->commit(seed, cb);
              }).ok());
  docs->batchSizes.clear();
  ASSERT_TRUE(
      wait<Outcome<void>>([&](auto done) { repo->clearPendingSettlements(p.id, done); }).ok());
  EXPECT_EQ(count("paper_settlements"), 1u);  // only the other portfolio's
  // Without this check the loop below would pass on an empty list and prove nothing.
  EXPECT_FALSE(docs->batchSizes.empty());
  for (std::size_t size : docs->batchSizes) {
    EXPECT_LE(size, PaperTradingRepository::kMaxBatchWrites);
  }
}

// A reset with more deletions than one commit takes goes in several commits; cut off after any
// of them, the next read of the portfolio finishes it, so no half reset is ever shown.
TEST_F(PaperStoreTest, AResetOverTheWriteLimitIsAppliedWhole) {
  Portfolio p = create(100000);
  const std::string home = "users/" + uid;
  // 0: nothing fails; 2 and 3: the second or the last of its three commits fails.
  for (int failing : {0, 2, 3}) {
    SCOPED_TRACE(failing);
    ASSERT_TRUE(buy(p, 10, 500).ok());
    WriteBatch seed;
    // The extra 300, together with the order's own records, push the deletions past what a single
    // commit may hold.
    for (std::size_t i = 0; i < PaperTradingRepository::kMaxBatchWrites + 300; ++i) {
      seed.set(home + "/transactions/old" + std::to_string(i),
               CloudJson{{"portfolioId", p.id}, {"symbol", "NABIL"}});
    }
    ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) {
                  env->services.documents->commit(seed, cb);
                }).ok());
    docs->batchSizes.clear();
    // Counts from the commits already made, as the loop reuses one store: with 7 made, failing 3
    // arms the tenth.
    docs->failCommit = failing == 0 ? 0 : docs->commits + failing;
    auto reset =
        wait<Outcome<void>>([&](auto done) { repo->updateVirtualCapital(p.id, 200000, done); });
    docs->failCommit = 0;
    EXPECT_EQ(reset.ok(), failing == 0);
    for (std::size_t size : docs->batchSizes)
      EXPECT_LE(size, PaperTradingRepository::kMaxBatchWrites);

    // This read does the finishing work after a cut-off reset, so it has to come before the checks
    // on the collections. The resetPending mark must be gone afterwards, or the reset would still
    // count as unfinished.
    auto read =
        wait<Outcome<std::optional<Portfolio>>>([&](auto done) { repo->getPaperPortfolio(done); });
    ASSERT_TRUE(read.ok() && read.value());
    EXPECT_DOUBLE_EQ(read.value()->virtualBalance, 200000);
    EXPECT_EQ(count("transactions"), 0u);
    EXPECT_EQ(count("paper_settlements"), 0u);
    EXPECT_FALSE(doc(home + "/portfolios/" + p.id).contains("resetPending"));
    EXPECT_EQ(doc("paper_leaderboard/" + uid)["initialCapital"], 200000.0);
    // The next round needs the balance after the reset, since buy() sends along the one held in p.
    p = *read.value();
  }
}

TEST_F(PaperStoreTest, LeaderboardNamesAndRanks) {
  Portfolio p = create(100000);
  // No display name: a neutral label, never the e-mail address.
  CloudJson entry = doc("paper_leaderboard/" + uid);
  const std::string name = entry["displayName"];
  EXPECT_EQ(name, "Trader " + uid.substr(0, 6));
  EXPECT_EQ(name.find("sita"), std::string::npos);
  EXPECT_EQ(entry["showName"], true);

  ASSERT_TRUE(
      wait<Outcome<void>>([&](auto d) { repo->updateLeaderboardVisibility(false, d); }).ok());
  EXPECT_EQ(doc("paper_leaderboard/" + uid)["displayName"], "Anonymous Trader");
  // A later rewrite keeps the choice.
  ASSERT_TRUE(
      wait<Outcome<void>>([&](auto d) { repo->updateVirtualCapital(p.id, 50000, d); }).ok());
  EXPECT_EQ(doc("paper_leaderboard/" + uid)["showName"], false);
  EXPECT_FALSE(wait<Outcome<bool>>([&](auto d) { repo->getLeaderboardVisibility(d); }).value());

  // Profits 900, 500, 500 and 100 rank 1, 2, 2 and 4.
  const double profits[] = {900, 500, 500, 100};
  std::vector<std::string> users;
  for (int i = 0; i < 4; ++i) {
    auto u = env->signUp("trader" + std::to_string(i) + "@example.com");
    ASSERT_TRUE(u.ok());
    users.push_back(u.value().uid);
    // The account comes before the entry because the store checks an entry against it: a balance
    // of 10900 on a capital of 10000 backs a profit of 900 and a percentage of 9.
    ASSERT_TRUE(seedAccount(users.back(), 10000, 10000 + profits[i], 1).ok());
    ASSERT_TRUE(env->set("paper_leaderboard/" + users.back(),
                         leaderboardEntry(profits[i], profits[i] / 100, 1, 10000))
                    .ok());
  }
  const int expected[] = {1, 2, 2, 4};
  for (int i = 0; i < 4; ++i) {
    // The rank query takes no user and answers for whoever is signed in, so each trader signs in
    // first. Equal profits share a rank and the next one skips ahead, so 100 comes fourth behind
    // 900 and two of 500.
    ASSERT_TRUE(env->signIn("trader" + std::to_string(i) + "@example.com").ok());
    EXPECT_EQ(wait<std::optional<int>>([&](auto d) { repo->getCurrentUserRank(d); }), expected[i]);
  }
  // The list shows only traders with trades, highest profit first.
  LeaderboardPage page =
      wait<LeaderboardPage>([&](auto d) { repo->getLeaderboard(std::nullopt, d); });
  // Five entries exist, but the fixture's own user has made no trade and is left out.
  ASSERT_EQ(page.entries.size(), 4u);
  EXPECT_EQ(page.entries[0].userId, users[0]);
  EXPECT_FALSE(page.hasMore);
}

// The store takes only leaderboard figures that follow from the owner's own paper account; the
// settlement's own recalculation, a name change and the true figures pass.
TEST_F(PaperStoreTest, TheLeaderboardRefusesFiguresTheAccountDoesNotHold) {
  Portfolio p = create(100000);
  ASSERT_TRUE(buy(p, 10, 500).ok());
  setNow(kSunday);
  ASSERT_EQ(settle(p), 1);
  const std::string path = "paper_leaderboard/" + uid;
  const CloudJson settled = doc(path);
  ASSERT_EQ(settled["totalTrades"], 1);
  EXPECT_NEAR(settled["totalProfit"].get<double>(), -43.75, 1e-9);

  const std::string denied = "permission-denied";
  struct Forged {
    const char* what;
    CloudJson data;
  };
  // These figures are the true ones, so the added key alone must cause the refusal.
  CloudJson extraKey = leaderboardEntry(-43.75, -0.04375, 1, 100000);
  extraKey["currentWorth"] = 1e15;
  // The first and third agree within themselves: 1e15 on 100000 is 1e12 percent, and -43.75 on
  // 10000000 is -0.0004375 percent. Checking the percentage alone would let them in; they fail
  // only against the account.
  const Forged forged[] = {
      {"a made-up profit", leaderboardEntry(1e15, 1e12, 1, 100000)},
      {"a made-up trade count", leaderboardEntry(-43.75, -0.04375, 50, 100000)},
      {"a made-up capital", leaderboardEntry(-43.75, -0.0004375, 1, 10000000)},
      {"a percentage that does not follow", leaderboardEntry(-43.75, 99, 1, 100000)},
      {"a key the entry does not have", extraKey},
      {"no figures", CloudJson{{"displayName", "T"}, {"showName", true}}},
  };
  for (const Forged& f : forged) {
    auto written = env->set(path, f.data);
    ASSERT_FALSE(written.ok()) << f.what;
    EXPECT_EQ(written.error().code, denied) << f.what;
  }
  // Changing a single field is held to the same rule as writing the whole entry, and the stored
  // profit must be left untouched.
  EXPECT_EQ(env->update(path, CloudJson{{"totalProfit", 1e15}}).error().code, denied);
  EXPECT_EQ(doc(path)["totalProfit"], settled["totalProfit"]);

  // The true figures, written by the owner, and a change of the name alone.
  EXPECT_TRUE(env->set(path, leaderboardEntry(-43.75, -0.04375, 1, 100000)).ok());
  ASSERT_TRUE(
      wait<Outcome<void>>([&](auto d) { repo->updateLeaderboardVisibility(false, d); }).ok());
  EXPECT_EQ(doc(path)["displayName"], "Anonymous Trader");
  // An order since the last run moves the account, not the entry; the name still changes.
  ASSERT_TRUE(buy(p, 1, 500).ok());
  ASSERT_TRUE(
      wait<Outcome<void>>([&](auto d) { repo->updateLeaderboardVisibility(true, d); }).ok());
  EXPECT_EQ(doc(path)["showName"], true);
}

// ----- the order actions -----

class PaperActionsTest : public PaperStoreTest {
 protected:
  // The base set-up runs first because the override needs the repository it creates. Tearing down
  // goes the other way, so the container is gone before the clock is restored.
  void SetUp() override {
    PaperStoreTest::SetUp();
    container.emplace(
        std::vector<Override>{paperTradingRepositoryProvider.overrideWithValue(repo)});
  }
  void TearDown() override {
    container.reset();
    PaperStoreTest::TearDown();
  }
  // Waits for the slot that an action's callback fills and returns a copy, so the same slot can be
  // read again.
  Outcome<PendingSettlement> placed(std::optional<Outcome<PendingSettlement>>& slot) {
    EXPECT_TRUE(test::pumpUntil([&] { return slot.has_value(); }, 30000));
    return slot ? *slot : Outcome<PendingSettlement>::failure(nullptr);
  }
  std::optional<ProviderContainer> container;
};

TEST_F(PaperActionsTest, OneOrderAtATimeAndRefusalsClearTheFlag) {
  auto& actions = container->notifier(paperTradingActionsProvider);
  std::optional<Outcome<PendingSettlement>> none;
  // No portfolio exists yet, so the order is refused. The executing flag must drop on this path as
  // well, or every later order would be turned away as already in progress.
  actions.executeBuy("Nabil Bank", "NABIL", 500, 10, [&](auto r) { none.emplace(r); });
  EXPECT_EQ(paperErrorText(placed(none).error()),
            "Exception: Paper trading not initialized. Please set your capital first.");
  EXPECT_FALSE(actions.isExecuting());

  std::optional<Outcome<Portfolio>> made;
  container->notifier(paperPortfolioProvider).createPortfolio(100000, [&](auto r) {
    made.emplace(r);
  });
  ASSERT_TRUE(test::pumpUntil([&] { return made.has_value(); }, 30000));
  ASSERT_TRUE(made->ok());
  EXPECT_EQ(*container->read(paperPortfolioProvider).value(), made->value());

  std::optional<Outcome<PendingSettlement>> first, second, third;
  // Both orders start without pumping in between, so the first is still under way when the second
  // arrives. The second is refused at once and not queued, which is why one settlement exists at
  // the end.
  actions.executeBuy("Nabil Bank", "NABIL", 500, 10, [&](auto r) { first.emplace(r); });
  actions.executeBuy("Nabil Bank", "NABIL", 500, 10, [&](auto r) { second.emplace(r); });
  EXPECT_EQ(paperErrorText(placed(second).error()),
            "Bad state: An order is already being placed. Please wait.");
  ASSERT_TRUE(placed(first).ok());
  actions.executeSell("Nabil Bank", "NABIL", 500, 1, 500, [&](auto r) { third.emplace(r); });
  EXPECT_EQ(paperErrorText(placed(third).error()),
            "Exception: Insufficient sellable units. Available: 0 units");
  EXPECT_FALSE(actions.isExecuting());
  EXPECT_EQ(count("paper_settlements"), 1u);
}

// A pass that settles brings along what it changed: the holdings and the portfolio's balance
// show the settled orders without another refresh (they once waited for a restart).
TEST_F(PaperActionsTest, PendingSettlementsSettleWhenReadAndTheHoldingsAndBalanceFollow) {
  Portfolio p = create(100000);
  ASSERT_TRUE(buy(p, 10, 500).ok());
  // The callbacks ignore their values because the test polls with read(); the handles are kept
  // until the test ends.
  auto sub = container->listen(pendingSettlementsProvider, [](const auto&) {});
  auto held = container->listen(paperHoldingsProvider, [](const auto&) {});
  // Gives 0 while loading, on an error and unless exactly one holding is shown, so waiting for 10
  // can only end on real data. The balance reader below uses -1 in the same way.
  auto heldUnits = [&]() -> double {
    const auto& h = container->read(paperHoldingsProvider);
    return h.hasData() && h.value()->size() == 1 ? h.value()->front().currentUnits : 0;
  };
  auto shownBalance = [&]() -> double {
    const auto& s = container->read(paperPortfolioProvider);
    return s.hasData() && *s.value() ? (*s.value())->virtualBalance : -1;
  };
  ASSERT_TRUE(
      test::pumpUntil([&] { return container->read(pendingSettlementsProvider).hasData(); }));
  EXPECT_EQ(container->read(pendingSettlementsProvider).value()->size(), 1u);
  ASSERT_TRUE(test::pumpUntil([&] { return container->read(paperHoldingsProvider).hasData(); }));
  EXPECT_TRUE(container->read(paperHoldingsProvider).value()->empty());

  setNow(kSunday);
  // Nothing here calls the settlement pass directly: reading this provider again runs it. The
  // holdings provider is not invalidated by the test, so its change has to come from that pass.
  container->invalidate(pendingSettlementsProvider);
  ASSERT_TRUE(
      test::pumpUntil([&] { return container->read(pendingSettlementsProvider).hasData(); }));
  EXPECT_TRUE(container->read(pendingSettlementsProvider).value()->empty());
  EXPECT_DOUBLE_EQ(holding(p)["currentUnits"].get<double>(), 10);
  ASSERT_TRUE(test::pumpUntil([&] { return heldUnits() == 10; }));

  // A sale's proceeds reach the balance shown once it settles.
  ASSERT_TRUE(sell(p, 10, 600, 500).ok());
  const double before = balance(p);
  // Waits until the balance shown has caught up with the stored 94956.25 before the clock moves,
  // so the later rise to 100833.75 can only come from the settled sale.
  ASSERT_TRUE(test::pumpUntil([&] { return shownBalance() == before; }));
  setNow(kTuesday);
  container->invalidate(pendingSettlementsProvider);
  ASSERT_TRUE(test::pumpUntil([&] { return shownBalance() == before + 5877.5; }));
  ASSERT_TRUE(test::pumpUntil([&] { return container->read(paperHoldingsProvider).hasData(); }));
  EXPECT_TRUE(container->read(paperHoldingsProvider).value()->empty());

  // A failed read of the portfolio is an error downstream, not the sample.
  docs->failQueries = true;
  container->notifier(paperPortfolioProvider).refresh();
  ASSERT_TRUE(
      test::pumpUntil([&] { return container->read(pendingSettlementsProvider).hasError(); }));
}

}  // namespace
}  // namespace veltaro
