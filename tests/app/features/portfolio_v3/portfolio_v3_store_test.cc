#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/network/veltaro_api_client.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio_import/services/file_import_service.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The defaults let a test name just what it cares about. The id is left unset, so a test that
// needs one reads it back from a snapshot.
StockTransaction tx(const std::string& portfolioId, TransactionType type, double units,
                    double price, std::int64_t dateMicros = 1700000000000000,
                    const std::string& symbol = "NABIL") {
  StockTransaction t;
  t.symbol = symbol;
  t.portfolioId = portfolioId;
  t.type = type;
  t.units = units;
  t.price = price;
  t.date = DateTime{dateMicros};
  return t;
}

std::string errorText(const std::exception_ptr& e) {
  return describeError(e);
}

// Each test gets a fresh directory, environment, user and repository. Faults set on docs reach
// just the calls made through repo; env's own set and query go round it, so seeding and counting
// neither fail on demand nor add to the commit count.
class PortfolioV3StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.emplace(dir.path());
    auto user = env->signUp("gita@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    docs = std::make_shared<test::FaultyDocuments>(env->services.documents);
    // A copy of the services is changed, so env keeps the unwrapped document store while the
    // repository gets the one that can fail. Auth stays shared, which is why signing out through
    // env also signs the repository out.
    CloudServices services = env->services;
    services.documents = docs;
    repo = std::make_shared<PortfolioV3Repository>(services);
  }

  // Turns a callback call into a plain return value. The callback may run before start returns or
  // during the pump; both fill out. If it never runs, the expectation fails and a failure with a
  // null error is returned, so the caller still gets an Outcome to test.
  template <typename T, typename Start>
  Outcome<T> run(Start start) {
    std::optional<Outcome<T>> out;
    start([&](Outcome<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 60000));
    return out ? std::move(*out) : Outcome<T>::failure(nullptr);
  }
  // Uses EXPECT, since GoogleTest's ASSERT macros return without a value and so can't be used in a
  // function that returns one. A failed creation gives an empty Portfolio and the test goes on
  // with its failure recorded.
  Portfolio create(const std::string& name) {
    auto r = run<Portfolio>([&](auto d) { repo->createPortfolio(0xFF2563EB, name, d); });
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : errorText(r.error()));
    return r.ok() ? r.value() : Portfolio{};
  }
  // Opens a watch, waits for its first list and gives that up on return, so every call sees the
  // store as it is now. Errors are swallowed here: a failing watch shows up as the wait running
  // out, then an empty list.
  std::vector<Portfolio> portfolios() {
    std::optional<std::vector<Portfolio>> got;
    auto reg = repo->watchPortfolios([&](std::vector<Portfolio> l) { got = std::move(l); },
                                     [](const CloudError&) {});
    EXPECT_TRUE(test::pumpUntil([&] { return got.has_value(); }, 30000));
    return got.value_or(std::vector<Portfolio>{});
  }
  // Counts raw documents by their portfolioId field, so one the repository can't read would count
  // too. A failed query gives 9999, a count no test here expects, so it can't pass for an empty
  // portfolio.
  std::size_t stored(const std::string& portfolioId) {
    auto q = env->query(Query::collection("users/" + uid + "/transactions")
                            .whereEqualTo("portfolioId", portfolioId));
    return q.ok() ? q.value().size() : 9999;
  }
  // Builds n one-unit buys of the same symbol on the same date, told apart by price: for n = 3 the
  // prices are 100, 101 and 102.
  std::vector<StockTransaction> many(const std::string& portfolioId, int n) {
    std::vector<StockTransaction> list;
    for (int i = 0; i < n; ++i) list.push_back(tx(portfolioId, TransactionType::buy, 1, 100 + i));
    return list;
  }

  // Declared first so that it is destroyed last: members go in reverse order, and the environment
  // opened on this path has to be gone before the directory is.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<test::FaultyDocuments> docs;
  std::shared_ptr<PortfolioV3Repository> repo;
};

TEST_F(PortfolioV3StoreTest, PortfoliosAreCreatedRenamedAndOrdered) {
  // The first portfolio of a user becomes the default without being asked to, and the spaces round
  // its name are trimmed before it is stored.
  Portfolio a = create("  Long term  ");
  EXPECT_EQ(a.name, "Long term");
  EXPECT_TRUE(a.isDefault);
  Portfolio b = create("Trading");
  EXPECT_FALSE(b.isDefault);
  // Moves the environment's clock on so that the third portfolio gets a later time than the
  // second.
  env->advanceSeconds(5);
  Portfolio c = create("IPO");
  // Default first, then newest first (the store stamps its own time).
  std::vector<Portfolio> list = portfolios();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, a.id);
  EXPECT_EQ(list[0].name, "Long term");

  ASSERT_TRUE(run<void>([&](auto d) { repo->renamePortfolio(b.id, "  Swing ", d); }).ok());
  ASSERT_TRUE(run<void>([&](auto d) { repo->setPortfolioColor(b.id, 0xFFDC2626, d); }).ok());
  // Making one portfolio the default has to take the mark from the one that had it. The list below
  // checks both sides: b moves to the front, and neither of the other two still claims to be
  // default.
  ASSERT_TRUE(run<void>([&](auto d) { repo->setDefaultPortfolio(b.id, d); }).ok());
  list = portfolios();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, b.id);
  EXPECT_EQ(list[0].name, "Swing");
  EXPECT_EQ(list[0].colorValue, 0xFFDC2626);
  EXPECT_FALSE(list[1].isDefault);
  EXPECT_FALSE(list[2].isDefault);

  // Ten non-paper portfolios is the ceiling; paper ones are neither listed nor counted.
  ASSERT_TRUE(env->set("users/" + uid + "/portfolios/paper1",
                       {{"name", "Paper"}, {"type", "paper"}, {"isDefault", false}})
                  .ok());
  // Three portfolios plus these six make nine. The paper one is in the store as well but is not
  // listed; if it were counted, the next creation would be the eleventh and be refused.
  for (int i = 0; i < 6; ++i) create("P" + std::to_string(i));
  EXPECT_EQ(portfolios().size(), 9u);
  create("Ninth and last");
  // The ceiling is checked on creation: with ten listed, the call fails with a message fit for the
  // user and the list stays at ten.
  auto refused = run<Portfolio>([&](auto d) { repo->createPortfolio(0xFF009E72, "Eleventh", d); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(errorText(refused.error()), "You can have up to 10 portfolios.");
  EXPECT_EQ(portfolios().size(), 10u);
  (void)c;
}

TEST_F(PortfolioV3StoreTest, BatchesCommitInFourHundredsAndAStoreFailureIsReported) {
  Portfolio p = create("Main");
  // 401 is the smallest count that needs a second batch: 400 go in the first and one in the
  // second. The result is the total over both, and an empty list is a success with 0.
  auto added = run<int>([&](auto d) { repo->addTransactions(many(p.id, 401), d); });
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added.value(), 401);
  EXPECT_EQ(docs->batchSizes, (std::vector<std::size_t>{400, 1}));
  EXPECT_EQ(run<int>([&](auto d) { repo->addTransactions({}, d); }).value(), 0);

  // The second batch fails: the first stays whole, the failure says how far it got.
  docs->commits = 0;
  // Commits are counted from the last reset and failCommit names the one to fail, so the count
  // goes back to 0 before each scenario. Without that, earlier commits would shift which batch
  // breaks.
  docs->batchSizes.clear();
  docs->failCommit = 2;
  auto partial = run<int>([&](auto d) { repo->addTransactions(many(p.id, 549), d); });
  ASSERT_FALSE(partial.ok());
  // The outcome carries its error as an exception_ptr, so the type and fields can be read only by
  // throwing it again. The last handler turns any other error into a test failure instead of
  // letting it leave the test.
  try {
    std::rethrow_exception(partial.error());
  } catch (const PartialWriteError& e) {
    EXPECT_EQ(e.committed, 400u);
    EXPECT_EQ(e.total, 549u);
    EXPECT_STREQ(e.what(), "Saved 400 of 549 transactions; the rest were not saved.");
  } catch (...) {
    ADD_FAILURE() << "not a partial write: " << errorText(partial.error());
  }
  // 401 from the first call and 400 from the batch that went through; the 149 of the failed batch
  // left nothing behind.
  EXPECT_EQ(stored(p.id), 801u);

  // A failure in the first batch is the store's own error, and nothing was written.
  docs->commits = 0;
  docs->failCommit = 1;
  auto none = run<int>([&](auto d) { repo->addTransactions(many(p.id, 3), d); });
  ASSERT_FALSE(none.ok());
  EXPECT_NE(errorText(none.error()).find("connection lost"), std::string::npos);
  EXPECT_EQ(stored(p.id), 801u);

  // Deleting the portfolio: 801 transactions in 400, 400, 1; a failure at the second batch
  // leaves the portfolio and the unreached transactions, and a second call finishes.
  docs->commits = 0;
  docs->batchSizes.clear();
  docs->failCommit = 2;
  // Transactions go first and the portfolio last. That order is what makes a retry possible: after
  // the failure 801 - 400 = 401 transactions remain and the portfolio is still listed, so the user
  // can find it and delete again.
  auto stopped = run<void>([&](auto d) { repo->deletePortfolio(p.id, d); });
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(errorText(stopped.error()),
            "Deleted 400 of 801 transactions before the store failed; the portfolio is still "
            "there. Try again to finish.");
  EXPECT_EQ(stored(p.id), 401u);
  EXPECT_EQ(portfolios().size(), 1u);
  docs->commits = 0;
  docs->batchSizes.clear();
  docs->failCommit = 0;
  ASSERT_TRUE(run<void>([&](auto d) { repo->deletePortfolio(p.id, d); }).ok());
  // The second call starts from what is left, 401, and not from the first count. The two sizes add
  // up to just those transactions, so the removal of the portfolio itself is not among the
  // recorded batches.
  EXPECT_EQ(docs->batchSizes, (std::vector<std::size_t>{400, 1}));
  EXPECT_EQ(stored(p.id), 0u);
  EXPECT_TRUE(portfolios().empty());
}

TEST_F(PortfolioV3StoreTest, TransactionsAreEditedAndAnUnreadableOneIsLeftOut) {
  Portfolio p = create("Main");
  ASSERT_TRUE(run<void>([&](auto d) {
                repo->addTransaction(tx(p.id, TransactionType::buy, 10, 100, 2000), d);
              }).ok());
  ASSERT_TRUE(run<void>([&](auto d) {
                repo->addTransaction(tx(p.id, TransactionType::sell, 4, 120, 3000), d);
              }).ok());
  // Written straight to the store, since the repository takes a typed transaction and this one has
  // the type "swap" and no date. One bad document must not fail the watch or vanish silently: its
  // id is reported beside the two good ones.
  ASSERT_TRUE(env->set("users/" + uid + "/transactions/broken", {{"portfolioId", p.id},
                                                                 {"symbol", "NABIL"},
                                                                 {"type", "swap"},
                                                                 {"units", 1},
                                                                 {"price", 1}})
                  .ok());

  std::optional<TransactionSnapshot> got;
  std::optional<CloudError> failed;
  // The registration is kept in a variable so that the watch stays open for the whole test; the
  // edit and the deletion below are both seen through it.
  auto reg = repo->watchTransactions(
      p.id, [&](TransactionSnapshot s) { got = std::move(s); },
      [&](const CloudError& e) { failed = e; });
  ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }, 30000));
  EXPECT_FALSE(failed.has_value());
  ASSERT_EQ(got->transactions.size(), 2u);
  EXPECT_EQ(got->transactions[0].type, TransactionType::buy);
  EXPECT_EQ(got->unreadableIds, std::vector<std::string>{"broken"});

  // Taken from the snapshot because it carries the id the store gave it, which the update needs to
  // find the document.
  StockTransaction sale = got->transactions[1];
  sale.units = 5;
  // Drops the old snapshot so that the wait below can end only on one delivered from here on. The
  // predicate has to test got first, as it is empty until then.
  got.reset();
  ASSERT_TRUE(run<void>([&](auto d) { repo->updateTransaction(sale, d); }).ok());
  ASSERT_TRUE(test::pumpUntil(
      [&] { return got && got->transactions.size() == 2 && got->transactions[1].units == 5; },
      30000));
  const std::string buyId = got->transactions[0].id;
  ASSERT_TRUE(run<void>([&](auto d) { repo->deleteTransactions({buyId, sale.id}, d); }).ok());
  ASSERT_TRUE(test::pumpUntil([&] { return got && got->transactions.empty(); }, 30000));

  StockTransaction missing = sale;
  missing.id = "gone";
  // An update of an id that does not exist is a failure; it must not create the transaction.
  EXPECT_FALSE(run<void>([&](auto d) { repo->updateTransaction(missing, d); }).ok());
}

TEST_F(PortfolioV3StoreTest, SignedOutReadsAreEmptyAndWritesRefused) {
  ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  // A signed-out watch still delivers a list, an empty one, so a screen waiting on it doesn't
  // hang. Writes fail with an error instead of being dropped.
  EXPECT_TRUE(portfolios().empty());
  auto created = run<Portfolio>([&](auto d) { repo->createPortfolio(0xFF009E72, "Main", d); });
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(errorText(created.error()), "Not signed in");
  auto added = run<int>([&](auto d) { repo->addTransactions(many("p", 1), d); });
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(errorText(added.error()), "Not signed in");
  // The refusal comes before the store is touched: not one commit was tried.
  EXPECT_EQ(docs->commits, 0);
}

// No marker gives nullopt, while a marker with nothing after it gives an empty string, so the two
// cases stay distinct. Outer spaces are trimmed and inner ones kept, and a second marker is part
// of the text.
TEST(PortfolioV3Fingerprint, ReadsWhatFollowsTheFirstMarker) {
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint("meroshare #ms:  ab12 cd  "), "ab12 cd");
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint("bought on a tip"), std::nullopt);
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint("x #ms:one #ms:two"), "one #ms:two");
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint("#ms:"), "");
}

// ----- selection and price providers -----

// An import into the new style: all or nothing, and a row already brought in is left out.
TEST_F(PortfolioV3StoreTest, FileImportIsWholeAndSkipsRowsAlreadyImported) {
  Portfolio p = create("Main");
  ASSERT_EQ(run<int>([&](auto d) { repo->addTransactions(many(p.id, 2), d); }).value(), 2);
  // The second batch of 549 fails: the first one is taken back.
  docs->commits = 0;
  docs->failCommit = 2;
  // Unlike addTransactions, which keeps the batches that got through, this call removes the 400
  // already committed when the remaining 149 fail. The caller gets the store's own error and the
  // portfolio is back to its two transactions.
  auto failed = run<int>([&](auto d) { repo->importTransactions(many(p.id, 549), d); });
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(errorText(failed.error()).find("connection lost"), std::string::npos);
  EXPECT_EQ(stored(p.id), 2u);
  docs->failCommit = 0;

  FileImportService service(repo);
  // ADBL has a price of 0, so no buy can be valued for it: it is named in withoutPrice and not
  // written. The other two rows bring the stored count from 2 to 4.
  std::string csv = "Symbol,TMS Balance,LTP\nNABIL,10,500\nADBL,4,0\nHIDCL,20,200\n";
  auto preview = PortfolioImportService::parseCsv(csv, {}, p.id);
  auto first = run<FileImportPlan>([&](auto d) { service.import(preview, d); });
  ASSERT_TRUE(first.ok()) << errorText(first.error());
  EXPECT_EQ(first.value().transactions().size(), 2u);
  EXPECT_EQ(first.value().withoutPrice(), (std::vector<std::string>{"ADBL"}));
  // The reason text of an imported transaction holds a fingerprint made from the row's symbol,
  // balance and price, here HIDCL, 20 and 200. It is what later lets the same row be recognised.
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint(first.value().transactions()[0].reason),
            "file:HIDCL:20:200");
  EXPECT_EQ(stored(p.id), 4u);
  // The same file again writes nothing new; a changed row is a new buy.
  preview = PortfolioImportService::parseCsv(csv + "UPPER,3,310\n", {}, p.id);
  auto again = run<FileImportPlan>([&](auto d) { service.import(preview, d); });
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().alreadyImported, (std::vector<std::string>{"HIDCL", "NABIL"}));
  EXPECT_EQ(again.value().transactions().size(), 1u);
  EXPECT_EQ(stored(p.id), 5u);
}

// The plan a preview shows is worked out before anything is written and is the one written:
// less the stocks left out, and only while the portfolio still holds what it was planned over.
TEST_F(PortfolioV3StoreTest, FileImportWritesThePlanShownLessTheStocksLeftOut) {
  Portfolio p = create("Main");
  ASSERT_EQ(run<int>([&](auto d) {
              repo->addTransactions(
                  {tx(p.id, TransactionType::buy, 80, 400, 1700000000000000, "NTIN")}, d);
            }).value(),
            1);
  // The portfolio holds 80 NTIN and the file says 20, so the plan is to sell 80 - 20 = 60. HIDCL
  // is not held and becomes a buy. Preparing leaves the store at one transaction.
  FileImportService service(repo);
  const auto preview = PortfolioImportService::parseCsv(
      "Scrip,Current Balance,Last Closing Price\nNTIN,20,538\nHIDCL,20,200\n", {}, p.id);
  auto shown = run<FileImportPlan>([&](auto d) { service.prepare(preview, d); });
  ASSERT_TRUE(shown.ok()) << errorText(shown.error());
  ASSERT_EQ(shown.value().changes.size(), 2u);
  EXPECT_TRUE(shown.value().changes[1].isSale());
  EXPECT_EQ(shown.value().changes[1].units, 60);
  EXPECT_EQ(stored(p.id), 1u);

  // A sale recorded elsewhere since: nothing is written, and the plan comes back as it is now.
  ASSERT_TRUE(run<int>([&](auto d) {
                repo->addTransactions(
                    {tx(p.id, TransactionType::sell, 10, 450, 1700000000000001, "NTIN")}, d);
              }).ok());
  // The sale of 10 leaves 70 held, so the plan shown is out of date and the new one sells 70 - 20
  // = 50. This is a success with replanned filled and written at 0, not an error. Leaving NTIN out
  // does not get past the check, though NTIN is the stock that changed.
  auto stale = run<FileImportWrite>(
      [&](auto d) { service.write(preview, shown.value(), {.leftOut = {"NTIN"}}, d); });
  ASSERT_TRUE(stale.ok()) << errorText(stale.error());
  ASSERT_TRUE(stale.value().replanned.has_value());
  EXPECT_EQ(stale.value().written, 0u);
  EXPECT_EQ(stale.value().replanned->changes[1].units, 50);
  EXPECT_EQ(stored(p.id), 2u);

  // Writing the plan that came back succeeds, as the portfolio has not moved since. Only HIDCL is
  // written; NTIN keeps its earlier buy and sale and gets no third entry.
  auto done = run<FileImportWrite>(
      [&](auto d) { service.write(preview, *stale.value().replanned, {.leftOut = {"NTIN"}}, d); });
  ASSERT_TRUE(done.ok()) << errorText(done.error());
  EXPECT_FALSE(done.value().replanned.has_value());
  EXPECT_EQ(done.value().written, 1u);
  auto now = run<TransactionSnapshot>([&](auto d) { repo->fetchTransactionsOnce(p.id, d); });
  ASSERT_TRUE(now.ok());
  std::map<std::string, int> bySymbol;
  for (const StockTransaction& t : now.value().transactions) ++bySymbol[t.symbol];
  EXPECT_EQ(bySymbol, (std::map<std::string, int>{{"HIDCL", 1}, {"NTIN", 2}}));
}

// A stock feed driven by hand: it starts as loading and changes only on push. Each push wraps its
// records in a new shared list, so even equal content arrives as a different list.
class ManualStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void push(std::vector<StockModel> list) {
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
};

StockModel stock(const std::string& symbol, double ltp, const std::string& sector = "") {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.sectorName = sector;
  return s;
}

// Market summary driven by hand, with no value until the first push. It lets a test change the
// summary while the stock list stays the same.
class ManualSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
  void push(MarketSummary summary) { setState(std::move(summary)); }
};

// A list's live map is built once: a new market summary works it out again to the very map of
// the same list and tells nobody; a new list gets a map of its own, later entries winning. The
// map keeps the list its keys lie in.
TEST(PortfolioV3LiveStockMap, ANewSummaryKeepsTheMapOfTheSameList) {
  ProviderContainer container({
      stockProvider.overrideWith([] { return std::make_unique<ManualStocks>(); }),
      marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ManualSummary>(); }),
  });
  int changes = 0;
  auto sub = container.listen(livePricesProvider, [&](const LiveStocks&) { ++changes; });
  EXPECT_TRUE(container.read(livePricesProvider).bySymbol().empty());
  // The casts hold only because the overrides above create these very types; without them the
  // container would return another notifier class.
  auto& stocks = static_cast<ManualStocks&>(container.notifier(stockProvider));
  auto& summary = static_cast<ManualSummary&>(container.notifier(marketSummaryStreamProvider));

  stocks.push({stock("NABIL", 500), stock("HIDCL", 200), stock("NABIL", 510)});
  const LiveStocks first = container.read(livePricesProvider);
  ASSERT_EQ(first.bySymbol().size(), 2u);
  EXPECT_DOUBLE_EQ(first.bySymbol().at("NABIL")->ltp, 510);
  EXPECT_EQ(changes, 1);

  summary.push(MarketSummary{});
  // Compares pointers, not contents: the map must be the same object, or everything listening
  // would be told of a change that isn't one.
  EXPECT_EQ(container.read(livePricesProvider).map, first.map);
  EXPECT_EQ(changes, 1);

  stocks.push({stock("NABIL", 520)});
  std::shared_ptr<const LiveStockMap> map = container.read(livePricesProvider).map;
  EXPECT_NE(map, first.map);
  EXPECT_EQ(changes, 2);
  // Replaces the list that map was built from. The test holds just the map, so reading its key and
  // record afterwards works only if the map itself keeps that list alive.
  stocks.push({stock("HIDCL", 210)});
  ASSERT_EQ(map->size(), 1u);
  EXPECT_EQ(map->begin()->first, "NABIL");
  EXPECT_DOUBLE_EQ(map->begin()->second->ltp, 520);
}

// The map finds each symbol of a list in any order, the later of a symbol's records winning,
// and nothing for a symbol it lacks.
TEST(PortfolioV3LiveStockMap, FindsEachSymbolOnceWhateverTheListsOrder) {
  struct Case {
    std::vector<StockModel> list;
    std::vector<std::pair<std::string, double>> found;  // symbol, ltp; in symbol order
  };
  // Covers an empty list, one already in symbol order, one out of order, and repeats both apart
  // and side by side. For ADBL with 1, 4 and 5 the last, 5, must win even though HIDCL stands
  // between them.
  const Case cases[] = {
      {{}, {}},
      {{stock("ADBL", 1), stock("HIDCL", 2), stock("NABIL", 3)},
       {{"ADBL", 1}, {"HIDCL", 2}, {"NABIL", 3}}},
      {{stock("NABIL", 3), stock("ADBL", 1), stock("HIDCL", 2)},
       {{"ADBL", 1}, {"HIDCL", 2}, {"NABIL", 3}}},
      {{stock("ADBL", 1), stock("ADBL", 4), stock("HIDCL", 2), stock("ADBL", 5)},
       {{"ADBL", 5}, {"HIDCL", 2}}},
      {{stock("HIDCL", 2), stock("HIDCL", 6)}, {{"HIDCL", 6}}},
  };
  for (const Case& c : cases) {
    const LiveStockMap map(c.list);
    std::vector<std::pair<std::string, double>> shown;
    for (const auto& [symbol, record] : map) shown.emplace_back(std::string(symbol), record->ltp);
    EXPECT_EQ(shown, c.found) << c.list.size() << " records";
    for (const auto& [symbol, ltp] : c.found) {
      auto it = map.find(symbol);
      ASSERT_NE(it, map.end()) << symbol;
      EXPECT_DOUBLE_EQ(it->second->ltp, ltp);
    }
    // Each probes a different miss: the empty string and AAA sort before every symbol used, HIDC
    // is a prefix of a real one, HIDCLX extends it, and ZZZ sorts past the end.
    for (const char* absent : {"", "AAA", "HIDC", "HIDCLX", "ZZZ"}) {
      EXPECT_EQ(map.find(absent), map.end()) << absent;
    }
    EXPECT_THROW(map.at("ZZZ"), std::out_of_range);
  }
}

// A map built with the last list's order maps each list of a run right whatever moved: the same
// symbols in their places (the order taken), shuffled, renamed, a symbol twice, more or fewer.
TEST(PortfolioV3LiveStockMap, TheLastListsOrderMapsEveryNextListRight) {
  // The order of the lists matters, since each one is mapped with what the list before it left
  // behind. An order with a repeat, a shorter list and an empty one are each followed by a list
  // that no longer fits them.
  const std::vector<std::vector<StockModel>> run = {
      {stock("NABIL", 1), stock("ADBL", 2), stock("HIDCL", 3)},
      {stock("NABIL", 4), stock("ADBL", 5), stock("HIDCL", 6)},
      {stock("HIDCL", 7), stock("NABIL", 8), stock("ADBL", 9)},
      {stock("HIDCL", 7), stock("ZZZ", 8), stock("ADBL", 9)},
      {stock("AAA", 1), stock("ZZZ", 8), stock("ADBL", 9)},
      {stock("ADBL", 1), stock("ZZZ", 2), stock("ADBL", 3)},
      {stock("NABIL", 1), stock("ZZZ", 2), stock("ADBL", 3)},
      {stock("NABIL", 1), stock("ADBL", 3)},
      {stock("NABIL", 1), stock("ADBL", 3), stock("AAA", 4), stock("BBB", 5)},
      {},
      {stock("NABIL", 2)},
  };
  // Lives outside the loop and is passed by pointer, so it carries over from one list to the next.
  // A fresh one each time would never test a stale order.
  LiveStockOrder order;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const LiveStockMap hinted(run[i], &order);
    // Built without an order, this is the reference: the hinted map must match it entry by entry.
    // Sizes are asserted first because the loop below moves both iterators but tests only one for
    // the end.
    const LiveStockMap plain(run[i]);
    ASSERT_EQ(hinted.size(), plain.size()) << "list " << i;
    for (auto a = hinted.begin(), b = plain.begin(); a != hinted.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first) << "list " << i;
      // The records are compared by address, so both maps must point at the same element of the
      // list. With a repeated symbol this also proves that the same one won.
      EXPECT_EQ(a->second, b->second) << "list " << i;
    }
    for (const StockModel& s : run[i]) EXPECT_NE(hinted.find(s.symbol), hinted.end());
  }
}

// Starts from an explicit array so that no rows give an empty list and not null. Each pushed pair
// of string-keyed pairs becomes a JSON object with date and close.
std::string closesBody(const std::vector<std::pair<std::string, double>>& rows) {
  nlohmann::json content = nlohmann::json::array();
  for (const auto& [date, close] : rows) content.push_back({{"date", date}, {"close", close}});
  return nlohmann::json{{"content", content}}.dump();
}

// Dividends of NABIL only; counts the requests per stock.
class CountingDividends : public Pv3DividendSource {
 public:
  void recentDividends(const std::string& symbol, int limit, LifetimeToken owner,
                       std::function<void(Outcome<std::vector<DividendRecord>>)> done) override {
    ++asked[symbol];
    EXPECT_EQ(limit, 3);
    std::vector<DividendRecord> records;
    if (symbol == "NABIL") records.push_back({"2024/25", "", 0, 10, std::nullopt});
    // The answer comes through the main loop and not inside the call, so callers are tested with a
    // reply that arrives later. The owner token goes with the posted task.
    postToMainLoop(
        owner, [done, records] { done(Outcome<std::vector<DividendRecord>>::success(records)); });
  }
  std::map<std::string, int> asked;
};

// A refresh whose read fails or is refused keeps the closes read before (the history keeps every
// holding) and marks them stale; the next good read makes them current again.
TEST_F(PortfolioV3StoreTest, AFailedRefreshOfTheClosesKeepsThemAndSaysSo) {
  test::ScriptedServer server;
  const std::string body = closesBody({{"2025-03-04", 500}, {"2025-03-05", 512}});
  server.set("GET /api/price-history/by-symbol/NABIL", {200, body});
  ProviderContainer container({
      portfolioV3RepositoryProvider.overrideWithValue(repo),
      veltaroApiClientProvider.overrideWithValue(server.client()),
      stockProvider.overrideWith([] { return std::make_unique<ManualStocks>(); }),
  });
  Portfolio a = create("A");
  ASSERT_TRUE(run<int>([&](auto d) {
                repo->addTransactions({tx(a.id, TransactionType::buy, 10, 400, 1000, "NABIL")}, d);
              }).ok());
  auto sub = container.listen(portfolioClosesProvider, [](const auto&) {});
  auto closes = [&] { return container.read(portfolioClosesProvider); };
  auto settled = [&] {
    return test::pumpUntil([&] { return closes().closes && !closes().loading; }, 30000);
  };
  ASSERT_TRUE(
      test::pumpUntil([&] { return closes().closes && closes().closes->count("NABIL"); }, 30000));
  EXPECT_FALSE(closes().health.stale());

  // A server error and a refusal must end the same way. On the second round the closes are already
  // stale from the first, so waiting for stale alone would pass at once; the loading flag, set as
  // soon as refresh is called, makes the wait cover the new read.
  for (int status : {500, 403}) {
    server.set("GET /api/price-history/by-symbol/NABIL", {status, "{}"});
    container.notifier(portfolioClosesProvider).refresh();
    EXPECT_TRUE(closes().loading);
    ASSERT_TRUE(
        test::pumpUntil([&] { return closes().health.stale() && !closes().loading; }, 30000))
        << status;
    ASSERT_TRUE(closes().closes->count("NABIL")) << status;  // still drawn from what was read
    EXPECT_DOUBLE_EQ(closes().closes->at("NABIL").closes.back(), 512);
  }

  server.set("GET /api/price-history/by-symbol/NABIL", {200, body});
  container.notifier(portfolioClosesProvider).refresh();
  // Checked before any pumping: the old closes are still shown, and the health says that a new try
  // is under way.
  EXPECT_TRUE(closes().health.retrying);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(closes().health.stale());
  EXPECT_TRUE(closes().health.asOf.has_value());
}

TEST_F(PortfolioV3StoreTest, ProvidersFollowTheSelectionAndLoadClosesOncePerSymbolSet) {
  test::ScriptedServer server;
  auto dividends = std::make_shared<CountingDividends>();
  server.set("GET /api/price-history/by-symbol/NABIL",
             {200, closesBody({{"2025-03-04T00:00:00", 500}, {"2025-03-05", 512}})});
  // One history that fails and one that ends in 0 sit beside a good one, to show that neither
  // holds up nor spoils the price of the others.
  server.set("GET /api/price-history/by-symbol/NICA", {500, "{}"});
  server.set("GET /api/price-history/by-symbol/HDL",
             {200, closesBody({{"2025-03-04", 900}, {"2025-03-05", 0}})});
  ProviderContainer container({
      portfolioV3RepositoryProvider.overrideWithValue(repo),
      veltaroApiClientProvider.overrideWithValue(server.client()),
      stockProvider.overrideWith([] { return std::make_unique<ManualStocks>(); }),
      pv3DividendSourceProvider.overrideWithValue(dividends),
  });
  Portfolio a = create("A");
  Portfolio b = create("B");
  ASSERT_TRUE(run<int>([&](auto d) {
                repo->addTransactions({tx(a.id, TransactionType::buy, 10, 400, 1000, "NABIL"),
                                       tx(a.id, TransactionType::buy, 5, 100, 2000, "NICA"),
                                       tx(a.id, TransactionType::buy, 2, 800, 3000, "HDL"),
                                       tx(b.id, TransactionType::buy, 1, 100, 1000, "NICA")},
                                      d);
              }).ok());

  auto holdingsSub = container.listen(holdingsProvider, [](const auto&) {});
  auto visibleSub = container.listen(visibleHoldingsProvider, [](const auto&) {});
  auto symbols = [&] {
    std::vector<std::string> out;
    for (const Holding& h : container.read(holdingsProvider)) out.push_back(h.symbol);
    return out;
  };
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        // Waits for both parts: the holdings come from the transactions, their fallback prices
        // from the closes. Holdings alone could be there before any price is.
        return container.read(holdingsProvider).size() == 3 &&
               !container.read(portfolioHistoryLoadingProvider);
      },
      30000));
  // A is the default. NABIL is priced from its last close; HDL's latest close is 0, so it
  // stays unpriced, as does NICA, whose history failed.
  EXPECT_EQ(container.read(activePortfolioProvider)->id, a.id);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"NABIL", "NICA", "HDL"}));
  const Holding& nabil = container.read(holdingsProvider)[0];
  EXPECT_DOUBLE_EQ(nabil.ltp, 512);
  EXPECT_TRUE(nabil.isLastClose);
  EXPECT_FALSE(container.read(holdingsProvider)[2].hasPrice);
  EXPECT_EQ(server.count("GET", "/api/price-history/by-symbol/NABIL"), 1u);

  auto dividendSub = container.listen(portfolioDividendsProvider, [](const auto&) {});
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(portfolioDividendsProvider).has_value(); }));
  ASSERT_EQ(container.read(portfolioDividendsProvider)->estimates.size(), 1u);
  // The 10 units of NABIL and the record's 10, taken as a percentage, give 10 * 100 * 0.1 = 100.
  // The other two stocks have no records and so add no estimate.
  EXPECT_DOUBLE_EQ(container.read(portfolioDividendsProvider)->totalCash(), 10 * 100 * 0.1);

  // Live prices move: holdings follow, the closes and dividends are not asked again.
  auto& stocks = static_cast<ManualStocks&>(container.notifier(stockProvider));
  // Three pushes in a row, read without pumping, so the holdings must follow at once and end on
  // the last price. By value NABIL is 10 * 520 = 5200 and HDL 2 * 905 = 1810, while NICA at 0 has
  // no price and moves to the end.
  for (double ltp : {900.0, 910.0, 905.0}) {
    stocks.push({stock("HDL", ltp, "Manufacturing"), stock("NICA", 0, "Banking"),
                 stock("NABIL", 520, "Banking")});
  }
  EXPECT_EQ(symbols(), (std::vector<std::string>{"NABIL", "HDL", "NICA"}));
  EXPECT_DOUBLE_EQ(container.read(holdingsProvider)[1].ltp, 905);
  EXPECT_EQ(server.count("GET", "/api/price-history/by-symbol/NABIL"), 1u);
  EXPECT_EQ(server.count("GET", "/api/price-history/by-symbol/HDL"), 1u);
  EXPECT_EQ(dividends->asked, (std::map<std::string, int>{{"HDL", 1}, {"NABIL", 1}, {"NICA", 1}}));
  const std::vector<SectorSlice> slices = container.read(pv3SectorAllocationProvider);
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0].sector, "Banking");
  EXPECT_DOUBLE_EQ(slices[0].value, 5200);
  // NICA is in Banking too, but without a price it adds neither value nor count, so the slice is
  // NABIL alone.
  EXPECT_EQ(slices[0].count, 1);

  // Filter and sort.
  container.notifier(holdingSortProvider).set(HoldingSort::name);
  std::vector<std::string> names;
  for (const Holding& h : container.read(visibleHoldingsProvider)) names.push_back(h.symbol);
  EXPECT_EQ(names, (std::vector<std::string>{"HDL", "NABIL", "NICA"}));

  // Select B: its transactions replace A's; the closes load for its one symbol.
  container.notifier(selectedPortfolioV3IdProvider).select(b.id);
  ASSERT_TRUE(
      test::pumpUntil([&] { return symbols() == std::vector<std::string>{"NICA"}; }, 30000));
  ASSERT_TRUE(
      test::pumpUntil([&] { return !container.read(portfolioHistoryLoadingProvider); }, 30000));
  // One request was for A's set and one is for B's. The history fails again here, and the loading
  // flag must still clear or the wait above would run out.
  EXPECT_EQ(server.count("GET", "/api/price-history/by-symbol/NICA"), 2u);
  // A selection that no longer exists falls back to the default.
  container.notifier(selectedPortfolioV3IdProvider).select("deleted");
  // The fallback is immediate, but A's transactions have to be read again after B's, which is why
  // the holdings are waited for.
  EXPECT_EQ(container.read(activePortfolioProvider)->id, a.id);
  ASSERT_TRUE(test::pumpUntil([&] { return symbols().size() == 3; }, 30000));
}

}  // namespace
}  // namespace veltaro
