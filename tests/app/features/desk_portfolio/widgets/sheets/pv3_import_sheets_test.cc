// The new-style portfolio's ways in: a sync from the stand-in depository and the sample CSV and
// XLSX exports through the import sheet; a file with a bad row imports the others; a
// transaction history imports with the prices typed in its price step.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/auth/repositories/credentials_repository.h"
#include "app/features/desk_portfolio/pages/portfolio_v3_page.h"
#include "app/features/portfolio/widgets/import_file_picker.h"
#include "app/features/portfolio_import/services/mero_share_client.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/portfolio/sample_stocks.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Whether a shown label holds `part`.
bool showsPart(test::UiTester& t, const std::string& part) {
  for (const std::string& s : t.texts())
    if (s.find(part) != std::string::npos) return true;
  return false;
}

// Each test gets a new fixture object, so the storage, the servers and the portfolio start afresh.
// The box cache, the share client's cache and the file chooser belong to the whole process, so
// SetUp and TearDown reset them by hand.
class Pv3ImportSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    // The cache opens through a callback, so the main loop is pumped until it has run; no test
    // mounts a page before that.
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    ASSERT_TRUE(cloud.signUp("import@example.com").ok());
    MeroShareClient::resetCacheForTesting();
  }
  void TearDown() override {
    setImportFileChooserForTesting({});
    BoxCacheService::resetForTesting();
  }
  // Counts the stored transactions through an asynchronous read. A failed or timed-out read gives
  // 9999, so it can't pass for an empty portfolio. Because the method returns a value it uses
  // EXPECT_TRUE; the ASSERT_ macros need a void function.
  std::size_t stored(test::UiTester& t) {
    std::optional<std::size_t> n;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->fetchTransactionsOnce(portfolioId, [&](Outcome<TransactionSnapshot> r) {
          n = r.ok() ? r.value().transactions.size() : 9999;
        });
    EXPECT_TRUE(t.pumpUntil([&] { return n.has_value(); }, 20000));
    return n.value_or(9999);
  }
  // Walks from the page's menu to the parsed file and stops there with nothing confirmed. The
  // caller checks the preview and then taps confirm-import or import-done itself.
  void importFile(test::UiTester& t, const std::string& path, const std::string& shot) {
    // Stands in for the file dialog. The path is captured by value because the chooser stays
    // installed after this method returns, until the next import replaces it or TearDown clears
    // it.
    setImportFileChooserForTesting([path] { return std::optional<std::string>(path); });
    ASSERT_TRUE(t.tap("more"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("menu-Import") != nullptr; }));
    ASSERT_TRUE(t.tap("menu-Import"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bring in your shares"); }));
    ASSERT_TRUE(t.tap("import-meroshare-file"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("choose-import-file") != nullptr; }));
    ASSERT_TRUE(t.tap("choose-import-file"));
    // Reading the file can end in an offer to import, a notice with only a done button, or an
    // error. Waiting for whichever comes first lets a bad file show at once instead of running
    // into the timeout.
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          return t.find("confirm-import") != nullptr || t.find("import-done") != nullptr ||
                 t.find("import-error") != nullptr;
        },
        20000));
    if (!shot.empty()) t.screenshot(shot);
  }

  // The directory is declared first because the boxes and the cloud build their paths from it in
  // their initialisers. Members are destroyed in reverse order, so it also outlives both.
  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  test::ScriptedServer server;
  test::SampleBackend depository{{"--market", "closed"}};
  std::shared_ptr<test::MemorySecureStorage> vault = std::make_shared<test::MemorySecureStorage>();
  std::string portfolioId;

  // Mounts the page with its outside services replaced and makes one portfolio through the
  // repository, not the UI. The id goes into portfolioId, which stored() and written() read, so
  // this has to run before them.
  void mountWithPortfolio(test::UiTester& t) {
    t.mountPage(
        std::make_unique<PortfolioV3Page>(),
        {cloudServicesProvider.overrideWithValue(cloud.services),
         veltaroApiClientProvider.overrideWithValue(server.client()),
         stockProvider.overrideWith([] { return std::make_unique<test::SampleExportStocks>(); }),
         credentialsStorageProvider.overrideWithValue(std::shared_ptr<SecureStorage>(vault))});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Create your first portfolio"); }, 20000));
    std::optional<Outcome<Portfolio>> made;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->createPortfolio(0xFF009E72, "Main", [&](Outcome<Portfolio> r) { made.emplace(r); });
    ASSERT_TRUE(t.pumpUntil([&] { return made.has_value(); }, 20000));
    ASSERT_TRUE(made->ok());
    portfolioId = made->value().id;
    // The sync button shows that the page has taken up the new portfolio; until then there is
    // nothing to import into.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-from-meroshare") != nullptr; }, 20000));
  }
  // Reads back the full transactions where stored() gives their count. A failed read gives an
  // empty list, so callers should compare against at least one expected transaction, as the checks
  // below do.
  std::vector<StockTransaction> written(test::UiTester& t) {
    std::optional<std::vector<StockTransaction>> out;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->fetchTransactionsOnce(portfolioId, [&](Outcome<TransactionSnapshot> r) {
          out = r.ok() ? r.value().transactions : std::vector<StockTransaction>{};
        });
    EXPECT_TRUE(t.pumpUntil([&] { return out.has_value(); }, 20000));
    return out.value_or(std::vector<StockTransaction>{});
  }
};

// One portfolio is carried through every step, so the steps depend on their order. Each count
// builds on the one before: synced, then +4, +7, +9 and +10.
TEST_F(Pv3ImportSheets, SyncThenCsvXlsxBadRowAndHistoryImports) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  MeroShareClient::Settings settings;
  settings.baseUrl = depository.baseUrl();
  // Mounted here and not through mountWithPortfolio, because the sync also needs the client
  // settings that point at the sample depository.
  t.mountPage(
      std::make_unique<PortfolioV3Page>(),
      {cloudServicesProvider.overrideWithValue(cloud.services),
       veltaroApiClientProvider.overrideWithValue(server.client()),
       stockProvider.overrideWith([] { return std::make_unique<test::SampleExportStocks>(); }),
       credentialsStorageProvider.overrideWithValue(std::shared_ptr<SecureStorage>(vault)),
       meroShareClientSettingsProvider.overrideWithValue(settings)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Create your first portfolio"); }, 20000));
  std::optional<Outcome<Portfolio>> made;
  t.container()
      .read(portfolioV3RepositoryProvider)
      ->createPortfolio(0xFF009E72, "Main", [&](Outcome<Portfolio> r) { made.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return made.has_value(); }, 20000));
  ASSERT_TRUE(made->ok());
  portfolioId = made->value().id;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-from-meroshare") != nullptr; }, 20000));

  // No saved login yet: the sheet says so.
  ASSERT_TRUE(t.tap("sync-from-meroshare"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No MeroShare login saved"); }, 20000));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("No MeroShare login saved"); }));

  // Empty until the callback has run, then true or false. This keeps a save that never answered
  // apart from one that failed.
  std::optional<bool> saved;
  t.container()
      .read(credentialsRepositoryProvider)
      ->add("Family account", CredentialType::meroShare,
            {{"dpId", "13700"},
             {"username", "ram"},
             {"password", "Secr3t-pass"},
             {"transactionPin", "4321"},
             {"crn", "CRN-778899"},
             {"boid", "1301370000012345"}},
            [&](auto r) { saved = r.ok(); });
  ASSERT_TRUE(t.pumpUntil([&] { return saved.has_value(); }, 20000));
  ASSERT_TRUE(*saved);
  ASSERT_TRUE(t.tap("sync"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-login-0") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Family account"));
  // The login is listed under the label it was saved with; the username must not appear.
  EXPECT_FALSE(t.hasText("ram"));
  t.screenshot("pv3-sync-sheet-dark");
  ASSERT_TRUE(t.tap("sync-login-0"));
  // First a preview of what would be added; nothing is written before "Add".
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("sync-commit") != nullptr || t.find("sync-error"); }, 30000));
  // The streamed message is evaluated only when the assertion fails, that is when the error label
  // exists, so the null pointer of a good run is not dereferenced.
  ASSERT_EQ(t.find("sync-error"), nullptr)
      << static_cast<Gtk::Label*>(t.find("sync-error"))->get_text();
  EXPECT_TRUE(showsPart(t, "transactions to add:"));
  // Still zero after the preview. A failed read would give 9999 and fail here too.
  EXPECT_EQ(stored(t), 0u);
  t.screenshot("pv3-sync-preview-dark");
  ASSERT_TRUE(t.tap("sync-commit"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return showsPart(t, "transactions from MeroShare") || t.find("sync-error"); }, 30000));
  ASSERT_EQ(t.find("sync-error"), nullptr)
      << static_cast<Gtk::Label*>(t.find("sync-error"))->get_text();
  // The base for all later counts. The exact number is left to the sample data; the test asks for
  // at least four.
  const std::size_t synced = stored(t);
  EXPECT_GE(synced, 4u);
  // The same account again: nothing new, said in the sheet, and nothing written.
  ASSERT_TRUE(t.tap("sync"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-login-0") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("sync-login-0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-nothing-new") != nullptr; }, 30000));
  EXPECT_EQ(t.find("sync-commit"), nullptr);
  ASSERT_TRUE(t.tap("sync-done"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sync-nothing-new") == nullptr; }));
  EXPECT_EQ(stored(t), synced);

  // The sample holdings export (CSV): four stocks, the totals line dropped.
  importFile(t, test::sourceDir() + "/data/import-samples/meroshare-holdings.csv",
             "pv3-file-import-csv-dark");
  EXPECT_TRUE(t.hasText("4 stocks in the file"));
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Imported 4 stocks successfully."); }, 20000));
  // Each imported stock adds one transaction, so four stocks raise the count by four.
  EXPECT_EQ(stored(t), synced + 4);

  // The broker's workbook (XLSX), at 900 px in the light theme.
  t.resize(900, 800);
  t.setDark(false);
  importFile(t, test::sourceDir() + "/data/import-samples/tms-holdings.xlsx",
             "pv3-file-import-xlsx-light-900");
  EXPECT_TRUE(t.hasText("3 stocks in the file"));
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Imported 3 stocks successfully."); }, 20000));
  EXPECT_EQ(stored(t), synced + 7);

  // A file with a bad row: that row is left out and named, the others import.
  const std::string bad = dir.path() + "/bad.csv";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the import reads it. The header is row 1 and NRIC row 2, which makes the bad NTIN line
  // the row 3 named in the message.
  std::ofstream(bad) << "Scrip,Current Balance,Last Closing Price\nNRIC,10,500\nNTIN,12a,300\n"
                        "SHPC,4,N/A\n";
  importFile(t, bad, "pv3-file-import-bad-row-light-900");
  // A bad row gives a warning beside the preview, not the error state that would stop the whole
  // file.
  EXPECT_EQ(t.find("import-error"), nullptr);
  EXPECT_TRUE(showsPart(t, "Row 3: quantity \"12a\" is not a number, so the row was left out."));
  EXPECT_TRUE(t.hasText("2 stocks in the file"));
  // SHPC has a good quantity but N/A as its price, so it counts among the 2 stocks and gets its
  // price typed here.
  ASSERT_TRUE(t.enter("price-SHPC", "410"));
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Imported 2 stocks successfully."); }, 20000));
  // 7 from the two holdings files, plus NRIC and SHPC.
  EXPECT_EQ(stored(t), synced + 9);

  // A depository transaction history has no prices: the price step asks for them, and a stock
  // left without one is left out.
  const std::string history = dir.path() + "/history.csv";
  std::ofstream(history)
      << "S.N,Scrip,Transaction Date,Credit Quantity,Debit Quantity,Balance After Transaction\n"
         "1,SHIVM,2024-01-02,20,0,20\n2,UPPER,2023-12-01,5,0,5\n";
  importFile(t, history, "");
  ASSERT_NE(t.find("price-step"), nullptr);
  // While no stock has a price the button offers nothing; typing the first price below turns it
  // into an import of 1 stock.
  EXPECT_TRUE(t.hasText("Nothing to import"));
  // Typed with a currency prefix and a trailing zero on purpose: it has to be stored as the plain
  // number 512.5, checked at the end.
  ASSERT_TRUE(t.enter("price-SHIVM", "rs. 512.50"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Import 1 stock"); }));
  EXPECT_TRUE(t.hasText("1 stock has no price and will be left out."));
  t.screenshot("pv3-file-import-price-step-light-900");
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Imported 1 stock successfully."); }, 20000));
  // This local hides the fixture's written() for the rest of the test. It is set only on success,
  // so a failed read ends in the timeout of the wait below.
  std::optional<std::vector<StockTransaction>> written;
  t.container()
      .read(portfolioV3RepositoryProvider)
      ->fetchTransactionsOnce(portfolioId, [&](Outcome<TransactionSnapshot> r) {
        if (r.ok()) written = r.value().transactions;
      });
  ASSERT_TRUE(t.pumpUntil([&] { return written.has_value(); }, 20000));
  EXPECT_EQ(written->size(), synced + 10);
  std::vector<std::pair<double, double>> shivm, upper;
  for (const StockTransaction& tx : *written) {
    if (tx.symbol == "SHIVM") shivm.emplace_back(tx.units, tx.price);
    if (tx.symbol == "UPPER") upper.emplace_back(tx.units, tx.price);
  }
  // The units come from the credit column and the price from the typed text. Comparing the whole
  // list also shows that SHIVM was written just once.
  EXPECT_EQ(shivm, (std::vector<std::pair<double, double>>{{20, 512.5}}));
  EXPECT_TRUE(upper.empty());
}

// A holdings file that holds less than the portfolio: the sheet shows the sale it would
// record before anything is written, a stock unticked is not written, and a file that would
// change nothing says so with no Import button.
TEST_F(Pv3ImportSheets, AHoldingsFileShowsItsSaleAndWritesOnlyTheStocksKept) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  mountWithPortfolio(t);
  // The starting position: 80 units of NTIN. The type is left at its default, which the list of
  // kinds further down expects to read back as a buy.
  StockTransaction own;
  own.symbol = "NTIN";
  own.portfolioId = portfolioId;
  own.units = 80;
  own.price = 400;
  own.date = DateTime{1700000000000000};
  std::optional<bool> added;
  t.container().read(portfolioV3RepositoryProvider)->addTransactions({own}, [&](Outcome<int> r) {
    added = r.ok();
  });
  ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
  ASSERT_TRUE(*added);

  const std::string file = dir.path() + "/holdings.csv";
  // The balances are compared with what is held. NTIN goes from 80 to 20, a sale of 60; HIDCL goes
  // from none to 20, a buy of 20.
  std::ofstream(file) << "Scrip,Current Balance,Last Closing Price\nNTIN,20,538\nHIDCL,20,200\n";
  importFile(t, file, "pv3-file-import-sale-light-900");
  EXPECT_TRUE(t.hasText("2 stocks in the file"));
  EXPECT_TRUE(t.hasText("Sell 60 units"));
  EXPECT_TRUE(t.hasText("80 \u2192 20 units held"));
  EXPECT_TRUE(t.hasText("Buy 20 units"));
  EXPECT_TRUE(t.hasText("Import 2 stocks"));
  // Just the transaction added above: the preview has written nothing.
  EXPECT_EQ(written(t).size(), 1u);

  // The sale unticked: only the buy is written.
  ASSERT_TRUE(t.tap("keep-NTIN"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Import 1 stock"); }));
  EXPECT_TRUE(t.hasText("Left out: stays at 80 units"));
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Imported 1 stock successfully."); }, 20000));
  std::vector<std::string> kinds;
  // A sale written in spite of the untick would show up here as a third entry, sell NTIN. The list
  // is sorted first, so the order of storage doesn't matter.
  for (const StockTransaction& tx : written(t)) {
    kinds.push_back(transactionTypeWord(tx.type) + " " + tx.symbol);
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"buy HIDCL", "buy NTIN"}));

  // A file whose every balance is already held: said before any Import is offered.
  const std::string same = dir.path() + "/same.csv";
  // NTIN is still at 80 because its sale was left out, and HIDCL is at 20 from the import. The
  // HIDCL price differs from the last file, 210 against 200, but a new price alone is no change to
  // record.
  std::ofstream(same) << "Scrip,Current Balance,Last Closing Price\nNTIN,80,538\nHIDCL,20,210\n";
  importFile(t, same, "pv3-file-import-nothing-new-light-900");
  ASSERT_NE(t.find("import-nothing-new"), nullptr);
  EXPECT_EQ(t.find("confirm-import"), nullptr);
  ASSERT_TRUE(t.tap("import-done"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("import-nothing-new") == nullptr; }));
  EXPECT_EQ(written(t).size(), 2u);
}

}  // namespace
}  // namespace veltaro
