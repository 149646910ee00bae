// Holdings brought in from a depository sync or a holdings export are balances: after each, the
// portfolio holds each listed stock's balance, however its units came in before.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_import/services/depository_sync.h"
#include "app/features/portfolio_import/services/file_import_service.h"
#include "app/features/portfolio_import/services/mero_share_client.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

namespace veltaro {
namespace {

// One fixed time goes into every plan and every hand-made transaction, so a written date can be
// compared exactly instead of against a moving clock.
const DateTime kNow{1700000000000000};

// Units are derived again from the full list of transactions by the holding engine, so a test
// checks what the portfolio would hold and not just what was written. The map orders by symbol, so
// the order of the derived holdings does not matter.
std::map<std::string, double> unitsOf(const std::vector<StockTransaction>& transactions) {
  std::map<std::string, double> out;
  for (const Holding& h : HoldingEngine::deriveAll(transactions)) out[h.symbol] = h.units;
  return out;
}

// "buy 50@510" per written transaction, in order.
std::vector<std::string> describe(const std::vector<StockTransaction>& written) {
  std::vector<std::string> out;
  for (const StockTransaction& t : written) {
    // Default stream formatting drops trailing zeros, so 100.0 reads "100" and 19.5 stays "19.5";
    // the expected texts rely on that.
    std::ostringstream s;
    s << transactionTypeWord(t.type) << " " << t.symbol << " " << t.units << "@" << t.price;
    out.push_back(s.str());
  }
  return out;
}

// Builds a parsed file for portfolio "p1" in which every row shares one price and one format. A
// price of 0 stands for a file that gives none.
PortfolioImportPreview fileOf(PortfolioImportFormat format,
                              std::vector<std::pair<std::string, double>> rows, double price) {
  PortfolioImportPreview p;
  p.portfolioId = "p1";
  for (auto& [symbol, units] : rows) p.entries.push_back({symbol, units, price, price, format});
  return p;
}

// One step of a running story. The run function gets every transaction so far and returns only the
// new ones; the units are those of the whole portfolio afterwards, including stocks the step did
// not touch.
struct Step {
  const char* what;
  std::function<std::vector<StockTransaction>(const std::vector<StockTransaction>&)> run;
  std::vector<std::string> written;
  std::map<std::string, double> units;
};

// Nothing is planned when the step is listed: the returned function plans later, against the
// portfolio as it is when that step runs. The rows are captured by value because the argument is
// gone by then.
std::function<std::vector<StockTransaction>(const std::vector<StockTransaction>&)> syncBalances(
    std::vector<MeroShareHolding> rows) {
  return [rows](const std::vector<StockTransaction>& existing) {
    return DepositorySync::plan(rows, existing, "p1", kNow);
  };
}

// The file counterpart of syncBalances. It takes the plan's transactions without any choices, so
// nothing is left out and no price is typed.
std::function<std::vector<StockTransaction>(const std::vector<StockTransaction>&)> importFile(
    PortfolioImportPreview preview) {
  return [preview](const std::vector<StockTransaction>& existing) {
    return FileImportService::plan(preview, existing, kNow).transactions();
  };
}

TEST(HoldingBalance, SyncsAndImportsLeaveEachStockAtItsBalance) {
  // A sale the user enters, not one a plan makes, so its reason is left unset. It is declared
  // outside the steps because one step returns it and the loop below compares against it.
  StockTransaction ownSale;
  ownSale.symbol = "NABIL";
  ownSale.portfolioId = "p1";
  ownSale.type = TransactionType::sell;
  ownSale.units = 20;
  ownSale.price = 540;
  ownSale.date = kNow;
  // The steps build on each other, so their order matters. NABIL goes 100, 150, then 120 after a
  // sale of 30, 100.5 after a sale of 19.5, and 80.5 after the user's own 20; the next sync
  // reports 80.5 and so writes nothing. A stock that a sync or file does not mention keeps its
  // units, as HIDCL keeps its 20. Two UPPER rows of 30 and 12 are added up first and give a single
  // buy of 42.
  const std::vector<Step> steps = {
      {"first sync", syncBalances({{"NABIL", 100, 500}}), {"buy NABIL 100@500"}, {{"NABIL", 100}}},
      {"50 bought elsewhere, synced again",
       syncBalances({{"NABIL", 150, 510}}),
       {"buy NABIL 50@510"},
       {{"NABIL", 150}}},
      {"synced again, nothing changed", syncBalances({{"NABIL", 150, 515}}), {}, {{"NABIL", 150}}},
      {"the depository's export, its LTP moved",
       importFile(fileOf(PortfolioImportFormat::meroShare, {{"NABIL", 150}}, 530)),
       {},
       {{"NABIL", 150}}},
      {"a broker's export after the sync",
       importFile(fileOf(PortfolioImportFormat::tms, {{"HIDCL", 20}, {"NABIL", 150}}, 200)),
       {"buy HIDCL 20@200"},
       {{"HIDCL", 20}, {"NABIL", 150}}},
      {"the same export again, its LTP moved",
       importFile(fileOf(PortfolioImportFormat::tms, {{"HIDCL", 20}, {"NABIL", 150}}, 210)),
       {},
       {{"HIDCL", 20}, {"NABIL", 150}}},
      {"30 sold elsewhere, synced",
       syncBalances({{"NABIL", 120, 520}, {"HIDCL", 20, 205}}),
       {"sell NABIL 30@520"},
       {{"HIDCL", 20}, {"NABIL", 120}}},
      {"an export with less again",
       importFile(fileOf(PortfolioImportFormat::meroShare, {{"NABIL", 100.5}}, 525)),
       {"sell NABIL 19.5@525"},
       {{"HIDCL", 20}, {"NABIL", 100.5}}},
      {"the user records a sale of 20",
       [&](const std::vector<StockTransaction>&) { return std::vector<StockTransaction>{ownSale}; },
       {"sell NABIL 20@540"},
       {{"HIDCL", 20}, {"NABIL", 80.5}}},
      {"a sync that shows that sale",
       syncBalances({{"NABIL", 80.5, 530}}),
       {},
       {{"HIDCL", 20}, {"NABIL", 80.5}}},
      {"two rows of one stock are one balance",
       syncBalances({{"UPPER", 30, 300}, {"UPPER", 12, 300}}),
       {"buy UPPER 42@300"},
       {{"HIDCL", 20}, {"NABIL", 80.5}, {"UPPER", 42}}},
  };
  std::vector<StockTransaction> portfolio;
  for (const Step& step : steps) {
    // Planning only returns the new transactions. They join the portfolio further down, which is
    // what lets the next step see them.
    const std::vector<StockTransaction> written = step.run(portfolio);
    EXPECT_EQ(describe(written), step.written) << step.what;
    for (const StockTransaction& t : written) {
      EXPECT_EQ(t.portfolioId, "p1") << step.what;
      // Every planned transaction must carry the "#ms:" mark in its reason, whether it came from a
      // sync or a file. The user's own sale did not come from a plan and is exempt.
      if (!(t == ownSale)) {
        EXPECT_NE(t.reason.find("#ms:"), std::string::npos) << step.what;
      }
    }
    portfolio.insert(portfolio.end(), written.begin(), written.end());
    // The whole map is compared, so a stock that appears or vanishes unexpectedly fails here as
    // well as a wrong balance.
    EXPECT_EQ(unitsOf(portfolio), step.units) << step.what;
  }
}

TEST(HoldingBalance, AnImportSaysWhatItLeftOutAndAHistoryKeepsItsOwnRows) {
  // The portfolio starts with 100 NABIL from a sync, the same balance the first file below
  // reports.
  std::vector<StockTransaction> portfolio =
      DepositorySync::plan({{"NABIL", 100, 500}}, {}, "p1", kNow);
  // No price: a stock at its balance is already in, one that needs a change cannot be written.
  FileImportPlan plan = FileImportService::plan(
      fileOf(PortfolioImportFormat::meroShare, {{"ADBL", 4}, {"NABIL", 100}}, 0), portfolio, kNow);
  // ADBL would need a buy of 4 but has no price, so it is reported by withoutPrice and not written
  // at 0. NABIL needs no change, so its missing price is not reported.
  EXPECT_TRUE(plan.transactions().empty());
  EXPECT_EQ(plan.withoutPrice(), std::vector<std::string>{"ADBL"});
  EXPECT_EQ(plan.alreadyImported, std::vector<std::string>{"NABIL"});

  // A history row is written once, known again by its fingerprint.
  const PortfolioImportPreview history =
      fileOf(PortfolioImportFormat::meroShareTxnHistory, {{"NABIL", 10}}, 480);
  // History rows are trades, not balances: 10 NABIL against 100 held gives a buy of 10, where a
  // holdings file with the same row would call for a sale of 90.
  plan = FileImportService::plan(history, portfolio, kNow);
  // This must stop the test on a mismatch, because the next line takes the first transaction.
  ASSERT_EQ(describe(plan.transactions()), std::vector<std::string>{"buy NABIL 10@480"});
  portfolio.push_back(plan.transactions()[0]);
  plan = FileImportService::plan(history, portfolio, kNow);
  EXPECT_TRUE(plan.transactions().empty());
  EXPECT_EQ(plan.alreadyImported, std::vector<std::string>{"NABIL"});
}

// A buy as a user would enter it, with no reason set, so the plans below meet units that no import
// brought in.
StockTransaction byHand(const std::string& symbol, double units, double price) {
  StockTransaction t;
  t.symbol = symbol;
  t.portfolioId = "p1";
  t.type = TransactionType::buy;
  t.units = units;
  t.price = price;
  t.date = kNow;
  return t;
}

// "sell NTIN 60: 80 -> 20" per change of a plan.
std::vector<std::string> changesOf(const FileImportPlan& plan) {
  std::vector<std::string> out;
  for (const FileImportChange& c : plan.changes) {
    std::ostringstream s;
    // The units are the size of the change and carry no sign; the word in front gives the
    // direction.
    s << transactionTypeWord(c.type) << " " << c.entry.symbol << " " << c.units << ": " << c.heldNow
      << " -> " << c.heldAfter;
    out.push_back(s.str());
  }
  return out;
}

// The plan of a holdings file is every change it makes to what is held, sales included, worked
// out before anything is written; what is written is that plan, less the stocks left out.
TEST(FileImportPlan, AHoldingsFileShowsEverySaleAndBuyItWouldMake) {
  // NTIN, NABIL and ADBL are all held before any file is read. The first case names only NTIN, and
  // the other two must then show neither a change nor an entry as already imported.
  const std::vector<StockTransaction> held = {byHand("NTIN", 80, 400), byHand("NABIL", 10, 500),
                                              byHand("ADBL", 5, 300)};
  // In the second case NABIL needs 15 - 10 = 5 and HIDCL 20 - 0 = 20, while ADBL and NTIN match
  // what is held and are listed as already imported.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, double>> file;
    std::vector<std::string> changes;
    std::vector<std::string> already;
  } cases[] = {
      {"less than held by hand: one sale of the difference",
       {{"NTIN", 20}},
       {"sell NTIN 60: 80 -> 20"},
       {}},
      {"buys only where the file holds more",
       {{"ADBL", 5}, {"HIDCL", 20}, {"NABIL", 15}, {"NTIN", 80}},
       {"buy HIDCL 20: 0 -> 20", "buy NABIL 5: 10 -> 15"},
       {"ADBL", "NTIN"}},
      {"every balance already equal: nothing to write",
       {{"NABIL", 10}, {"NTIN", 80}},
       {},
       {"NABIL", "NTIN"}},
  };
  for (const auto& c : cases) {
    // Each case is planned against the same held stocks, so unlike the steps above, the cases do
    // not affect each other.
    const FileImportPlan plan =
        FileImportService::plan(fileOf(PortfolioImportFormat::meroShare, c.file, 538), held, kNow);
    EXPECT_EQ(changesOf(plan), c.changes) << c.what;
    EXPECT_EQ(plan.alreadyImported, c.already) << c.what;
    EXPECT_EQ(plan.addsNothing(), c.changes.empty()) << c.what;
    // Every row has the price 538, so each change can be written and the two counts must agree.
    EXPECT_EQ(plan.transactions().size(), c.changes.size()) << c.what;
  }

  // The sale is written as shown, at the file's price, or not at all when left out.
  const FileImportPlan plan = FileImportService::plan(
      fileOf(PortfolioImportFormat::meroShare, {{"HIDCL", 20}, {"NTIN", 20}}, 538), held, kNow);
  EXPECT_EQ(describe(plan.transactions()),
            (std::vector<std::string>{"buy HIDCL 20@538", "sell NTIN 60@538"}));
  // Choices are given when the transactions are asked for, so one plan can answer for several
  // selections without being worked out again.
  EXPECT_EQ(describe(plan.transactions({.leftOut = {"NTIN"}})),
            std::vector<std::string>{"buy HIDCL 20@538"});
  EXPECT_TRUE(plan.transactions({.leftOut = {"HIDCL", "NTIN"}}).empty());
  for (const StockTransaction& t : plan.transactions()) {
    EXPECT_EQ(t.portfolioId, "p1");
    EXPECT_EQ(t.date, kNow);
  }
}

// A typed price fills only a change the file gives no price; a history row brought in at a
// typed price is known again whatever price is typed the next time.
TEST(FileImportPlan, TypedPricesFillOnlyTheChangesWithoutOne) {
  const std::vector<StockTransaction> held = {byHand("NTIN", 80, 400)};
  PortfolioImportPreview file = fileOf(PortfolioImportFormat::meroShare, {{"NTIN", 20}}, 538);
  // This row is added by hand because fileOf gives all its rows one price, and the test needs a
  // priced and an unpriced row side by side.
  file.entries.push_back({"SHPC", 4, 0, 0, PortfolioImportFormat::meroShare});
  const FileImportPlan plan = FileImportService::plan(file, held, kNow);
  ASSERT_EQ(changesOf(plan),
            (std::vector<std::string>{"sell NTIN 60: 80 -> 20", "buy SHPC 4: 0 -> 4"}));
  EXPECT_EQ(plan.withoutPrice(), std::vector<std::string>{"SHPC"});
  EXPECT_EQ(describe(plan.transactions()), std::vector<std::string>{"sell NTIN 60@538"});
  // NTIN gets a typed price of 1 although the file already says 538. The sale must still be
  // written at 538, while SHPC takes the typed 410.
  const FileImportChoices typed{.prices = {{"NTIN", 1}, {"SHPC", 410}}};
  EXPECT_TRUE(plan.withoutPrice(typed).empty());
  EXPECT_EQ(describe(plan.transactions(typed)),
            (std::vector<std::string>{"sell NTIN 60@538", "buy SHPC 4@410"}));
  // The typed price becomes part of the fingerprint of a holdings change, after the symbol and the
  // units.
  EXPECT_EQ(PortfolioV3Repository::extractFingerprint(plan.transactions(typed)[1].reason),
            "file:SHPC:4:410");
  // Leaving a stock out also settles its missing price, so nothing remains to be asked for.
  EXPECT_TRUE(plan.withoutPrice({.leftOut = {"SHPC"}}).empty());

  const PortfolioImportPreview history =
      fileOf(PortfolioImportFormat::meroShareTxnHistory, {{"SHIVM", 20}}, 0);
  FileImportPlan first = FileImportService::plan(history, {}, kNow);
  ASSERT_EQ(changesOf(first), std::vector<std::string>{"buy SHIVM 20: 0 -> 20"});
  const std::vector<StockTransaction> written = first.transactions({.prices = {{"SHIVM", 512.5}}});
  ASSERT_EQ(written.size(), 1u);
  // The file still has no price while the written buy has 512.5, so the row can only be recognised
  // if the price plays no part in the match.
  const FileImportPlan again = FileImportService::plan(history, written, kNow);
  EXPECT_TRUE(again.addsNothing());
  EXPECT_EQ(again.alreadyImported, std::vector<std::string>{"SHIVM"});
}

// Puts a good NABIL row in front of the row under test. A refusal then shows that one bad row
// drops the good one too, and in an accepted reply the tested row comes second.
std::string reply(const std::string& row) {
  return R"({"holdings":[{"script":"NABIL","currentBalance":10,"lastTransactionPrice":500},)" +
         row + "]}";
}

TEST(HoldingBalance, AHoldingsReplyOutsideWhatAListedStockCanBeIsRefusedWhole) {
  const std::string badBalance = "that cannot be right. Nothing was synced.";
  const std::string noPrice = "no usable price for ";
  // A missing price is refused like a price of 0, and "NaN" or "Infinity" sent as text does not
  // pass as a number. 1e308 fits a double and is refused with the stock's name, but 1e400 does not
  // fit, so the reply counts as unreadable and no stock is named. The long symbol has 21 letters.
  const struct {
    std::string row;
    std::string message;
  } cases[] = {
      {R"({"script":"HUGE","currentBalance":1e308,"lastTransactionPrice":500})",
       "MeroShare sent a balance for HUGE " + badBalance},
      {R"({"script":"HUGE","currentBalance":10,"lastTransactionPrice":1e308})",
       "MeroShare sent " + noPrice + "HUGE. Nothing was synced."},
      {R"({"script":"FREE","currentBalance":10,"lastTransactionPrice":0})",
       "MeroShare sent " + noPrice + "FREE. Nothing was synced."},
      {R"({"script":"FREE","currentBalance":10})",
       "MeroShare sent " + noPrice + "FREE. Nothing was synced."},
      {R"({"script":"NAN","currentBalance":"NaN","lastTransactionPrice":500})",
       "MeroShare sent a balance for NAN " + badBalance},
      {R"({"script":"INF","currentBalance":10,"lastTransactionPrice":"Infinity"})",
       "MeroShare sent " + noPrice + "INF. Nothing was synced."},
      {R"({"script":"NEG","currentBalance":-5,"lastTransactionPrice":500})",
       "MeroShare sent a balance for NEG " + badBalance},
      {R"({"script":"A/B/../C","currentBalance":10,"lastTransactionPrice":500})",
       MeroShareClient::kBadHoldingSymbol},
      {R"({"script":"..","currentBalance":10,"lastTransactionPrice":500})",
       MeroShareClient::kBadHoldingSymbol},
      {R"({"script":"","currentBalance":10,"lastTransactionPrice":500})",
       MeroShareClient::kBadHoldingSymbol},
      {R"({"script":"ABCDEFGHIJKLMNOPQRSTU","currentBalance":10,"lastTransactionPrice":500})",
       MeroShareClient::kBadHoldingSymbol},
      {R"({"script":"NABIL","currentBalance":1e400,"lastTransactionPrice":500})",
       "Could not read your MeroShare holdings. Please try again."},
  };
  for (const auto& c : cases) {
    try {
      MeroShareClient::readHoldings(reply(c.row));
      // Reached only when the reply was accepted; a refusal jumps to the catch below.
      ADD_FAILURE() << "taken: " << c.row;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.row;
    }
  }
  // A reply nested past the readers' depth is refused before a value is built, like any other
  // reply the app reads.
  for (const std::string& deep :
       {"{\"holdings\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
        std::string(1000000, '[')}) {
    // The first text closes all its 100000 arrays, the second opens a million and closes none.
    // Both readers must answer with an ordinary exception.
    EXPECT_THROW(MeroShareClient::readHoldings(deep), std::runtime_error);
    EXPECT_THROW(MeroShareClient::readDps(deep), std::runtime_error);
  }
  // Within bounds: a lower-case symbol, a fractional balance; a balance of 0 holds nothing.
  const auto held = MeroShareClient::readHoldings(
      reply(R"({"script":"nica1","currentBalance":12.5,"lastTransactionPrice":999999},)"
            R"({"script":"GONE","currentBalance":0,"lastTransactionPrice":0})"));
  // The two are NABIL from the helper and NICA1. GONE is dropped for its balance of 0 before its
  // price of 0 could refuse the reply.
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].symbol, "NICA1");
  EXPECT_EQ(held[1].units, 12.5);
  EXPECT_EQ(held[1].lastPrice, 999999);
}

}  // namespace
}  // namespace veltaro
