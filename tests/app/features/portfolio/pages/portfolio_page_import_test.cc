// The classic portfolio page and its import wizard over the embedded cloud: the sample CSV with
// a conflict replaced, then the sample workbook with the same stock merged.
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <fstream>
#include <tuple>

#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/ui/refreshable.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/pages/portfolio_page.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/widgets/import_file_picker.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"
#include "app/features/smart_portfolio/pages/smart_portfolio_page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/app/features/portfolio/sample_stocks.h"
#include "tests/app/features/portfolio/swipe_away.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class ClassicImportJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    auto user = cloud.signUp("classic@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
  }
  void TearDown() override {
    setImportFileChooserForTesting({});
    BoxCacheService::resetForTesting();
  }
  std::optional<PortfolioItem> holding(const std::string& symbol) {
    auto doc = cloud.get("users/" + uid + "/holdings/" + portfolioId + "_" + symbol);
    if (!doc.ok() || !doc.value().exists) return std::nullopt;
    return PortfolioItem::fromJson(doc.value().data);
  }
  // Opens the import wizard from the page's menu and picks `path` at its file step.
  void pickFile(test::UiTester& t, const std::string& path) {
    setImportFileChooserForTesting([path] { return std::optional<std::string>(path); });
    ASSERT_TRUE(t.tap("portfolio-menu"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Import Stocks"); }));
    ASSERT_TRUE(t.tap("Import Stocks"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ready") != nullptr; }));
    ASSERT_TRUE(t.tap("ready"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("select-file") != nullptr; }));
    ASSERT_TRUE(t.tap("select-file"));
  }
  void importThrough(test::UiTester& t, const std::string& path, const std::string& shot,
                     const std::string& resolution) {
    setImportFileChooserForTesting([path] { return std::optional<std::string>(path); });
    ASSERT_TRUE(t.tap("portfolio-menu"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Import Stocks"); }));
    ASSERT_TRUE(t.tap("Import Stocks"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ready") != nullptr; }));
    EXPECT_TRUE(t.hasText("Go to MeroShare"));
    ASSERT_TRUE(t.tap("ready"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Upload CSV File"); }));
    EXPECT_TRUE(t.hasText("Importing into \"Main\""));
    ASSERT_TRUE(t.tap("select-file"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Resolve Conflicts"); }, 20000));
    if (!resolution.empty()) {
      ASSERT_TRUE(t.tap("resolve-PAMC-" + resolution));
    }
    t.settle();
    t.screenshot(shot);
    ASSERT_TRUE(t.tap("confirm-import"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("Import") != nullptr || t.hasText("Import"); }));
    // The confirmation says the settled conflict on a line of its own.
    EXPECT_TRUE(t.hasText(resolution.empty() ? "1 will replace existing holdings."
                                             : "1 will merge with existing holdings."));
    ASSERT_TRUE(t.tap("Import"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-menu") != nullptr; }, 20000));
  }

  // The store through `docs`, whose reads a test can make fail.
  std::vector<Override> overrides() {
    CloudServices services = cloud.services;
    services.documents = docs;
    return {cloudServicesProvider.overrideWithValue(services), stockProvider.overrideWith([] {
              return std::make_unique<test::SampleExportStocks>();
            })};
  }
  // Creates the portfolio "Main" through the notifier and keeps its id.
  void makeMain(test::UiTester& t) {
    std::optional<Outcome<Portfolio>> made;
    t.container()
        .notifier(portfoliosProvider)
        .createPortfolio("Main", kDefaultPortfolioColor, [&](auto r) { made.emplace(r); });
    ASSERT_TRUE(t.pumpUntil([&] { return made.has_value(); }, 20000));
    ASSERT_TRUE(made->ok());
    portfolioId = made->value().id;
  }
  StockTransaction buyOf(const std::string& symbol, double units, double price) const {
    StockTransaction b;
    b.symbol = symbol;
    b.portfolioId = portfolioId;
    b.units = units;
    b.price = price;
    b.date = DateTime::now();
    b.source = TransactionSource::secondaryBuy;
    return b;
  }

  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  std::shared_ptr<test::FaultyDocuments> docs =
      std::make_shared<test::FaultyDocuments>(cloud.services.documents);
  std::string uid;
  std::string portfolioId;
};

TEST_F(ClassicImportJourney, CsvWithAReplaceThenWorkbookWithAMerge) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(
      std::make_unique<PortfolioPage>(),
      {cloudServicesProvider.overrideWithValue(cloud.services),
       stockProvider.overrideWith([] { return std::make_unique<test::SampleExportStocks>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolios Yet"); }, 20000));
  ASSERT_TRUE(t.tap("create-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-name") != nullptr; }));
  ASSERT_TRUE(t.enter("Portfolio name", "  Main "));
  ASSERT_TRUE(t.tap("confirm-create"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No holdings in this portfolio"); }, 20000));
  const std::optional<Portfolio> selected = t.container().read(selectedPortfolioProvider);
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(selected->name, "Main");
  portfolioId = selected->id;

  // An earlier PAMC buy that the export conflicts with.
  StockTransaction old;
  old.symbol = "PAMC";
  old.portfolioId = portfolioId;
  old.units = 10;
  old.price = 400;
  old.date = DateTime::now();
  old.source = TransactionSource::secondaryBuy;
  std::optional<bool> added;
  t.container().read(portfolioRepositoryProvider)->addTransaction(old, [&](auto r) {
    added = r.ok();
  });
  ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(portfolioId + "_PAMC") != nullptr; }, 20000));
  t.screenshot("classic-portfolio-dark");

  // The CSV: PAMC replaced (its old buy goes), three new stocks.
  importThrough(t, test::sourceDir() + "/data/import-samples/meroshare-holdings.csv",
                "classic-import-verify-dark", "");
  ASSERT_TRUE(t.pumpUntil([&] { return holding("NTIN").has_value(); }, 20000));
  EXPECT_DOUBLE_EQ(holding("PAMC")->currentUnits, 150);
  EXPECT_DOUBLE_EQ(holding("PAMC")->wacc, 520.5);
  EXPECT_DOUBLE_EQ(holding("NTIN")->currentUnits, 1200);

  // The workbook at 900 px in the light theme: PAMC merged (60 more at 520.50).
  t.resize(900, 800);
  t.setDark(false);
  importThrough(t, test::sourceDir() + "/data/import-samples/tms-holdings.xlsx",
                "classic-import-merge-light-900", "Merge Holdings");
  ASSERT_TRUE(t.pumpUntil([&] { return holding("DIEC").has_value(); }, 20000));
  EXPECT_DOUBLE_EQ(holding("PAMC")->currentUnits, 210);
  EXPECT_DOUBLE_EQ(holding("TKUN")->currentUnits, 100);
  t.screenshot("classic-portfolio-light-900");
}

// The wizard over stocks the portfolio already holds: each conflict says what the stock holds
// after the import, every conflict starts replaced (one held at the file's units too), any stock
// can be unticked, and with every stock left out the bottom bar says so instead of offering an
// import. A file without a header shows every layer of the failure's text.
TEST_F(ClassicImportJourney, EveryStockCanBeLeftOutAndAFileThatAddsNothingSaysSo) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 700, .dark = false});
  t.mountPage(std::make_unique<PortfolioPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolios Yet"); }, 20000));
  makeMain(t);
  for (const StockTransaction& b : {buyOf("NTIN", 80, 400), buyOf("ADBL", 5, 300)}) {
    std::optional<bool> added;
    t.container().read(portfolioRepositoryProvider)->addTransaction(b, [&](auto r) {
      added = r.ok();
    });
    ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(*added);
  }
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(portfolioId + "_NTIN") != nullptr; }, 20000));

  const std::string file = dir.path() + "/holdings.csv";
  std::ofstream(file) << "Scrip,Current Balance,Last Closing Price\nNTIN,20,538\nADBL,5,310\n"
                         "HIDCL,20,200\n";
  const std::string headless = dir.path() + "/no-header.csv";
  std::ofstream(headless) << "a,b\n1,2\n";
  pickFile(t, headless);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.hasText(
            std::string("Import failed: Exception: Failed to import file: Exception: ") +
            PortfolioImportService::kNoHeader);
      },
      20000));
  EXPECT_NE(t.find("select-file"), nullptr);  // still the upload step
  setImportFileChooserForTesting([file] { return std::optional<std::string>(file); });
  ASSERT_TRUE(t.tap("select-file"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Resolve Conflicts"); }, 20000));
  auto textOf = [&](const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(t.find(name));
    return label ? std::string(label->get_text()) : std::string("(none)");
  };
  EXPECT_EQ(textOf("after-NTIN"), "After import: 20 units");
  EXPECT_EQ(textOf("after-ADBL"), "After import: 5 units");
  EXPECT_TRUE(t.hasText("Confirm & Import (3)"));
  ASSERT_TRUE(t.tap("resolve-ADBL-Skip Stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (2)"); }));
  t.settle();
  t.screenshot("classic-import-choices-light-900x700");

  // A tick rebuilds the step where the user had scrolled to.
  auto scrollerOf = [&](const std::string& name) -> Gtk::ScrolledWindow* {
    for (Gtk::Widget* w = t.find(name); w != nullptr; w = w->get_parent()) {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w)) return s;
    }
    return nullptr;
  };
  ASSERT_NE(scrollerOf("keep-NTIN"), nullptr);
  scrollerOf("keep-NTIN")->get_vadjustment()->set_value(150);
  t.pump();
  ASSERT_TRUE(t.tap("keep-NTIN"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (1)"); }));
  t.settle();
  EXPECT_NEAR(scrollerOf("keep-NTIN")->get_vadjustment()->get_value(), 150, 1);
  EXPECT_EQ(textOf("after-NTIN"), "After import: 80 units");
  ASSERT_TRUE(t.tap("keep-HIDCL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("import-nothing-new") != nullptr; }));
  EXPECT_TRUE(t.hasText(PortfolioImportService::kNothingToImport));
  EXPECT_EQ(t.find("confirm-import"), nullptr);
  t.screenshot("classic-import-nothing-light-900x700");

  ASSERT_TRUE(t.tap("keep-HIDCL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (1)"); }));
  ASSERT_TRUE(t.tap("confirm-import"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Import 1 Stock"); }));
  ASSERT_TRUE(t.tap("Import"));
  ASSERT_TRUE(t.pumpUntil([&] { return holding("HIDCL").has_value(); }, 20000));
  EXPECT_DOUBLE_EQ(holding("HIDCL")->currentUnits, 20);
  EXPECT_DOUBLE_EQ(holding("NTIN")->currentUnits, 80);
  EXPECT_DOUBLE_EQ(holding("NTIN")->wacc, 400);
  EXPECT_DOUBLE_EQ(holding("ADBL")->currentUnits, 5);
  EXPECT_DOUBLE_EQ(holding("ADBL")->wacc, 300);
}

// A stock without a price opens the typed-price mode; the button's number follows what is typed
// into a price field at once, a typed 0 counting as a price given.
TEST_F(ClassicImportJourney, TypedPricesCountOnTheConfirmButtonAsTheyAreTyped) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 700, .dark = false});
  t.mountPage(std::make_unique<PortfolioPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolios Yet"); }, 20000));
  makeMain(t);
  t.container().notifier(portfolioProvider).refresh();
  const std::string file = dir.path() + "/unpriced.csv";
  std::ofstream(file) << "Scrip,Current Balance,Last Closing Price\nHIDCL,20,-\nNTIN,10,538\n";
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-menu") != nullptr; }, 20000));
  pickFile(t, file);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("price-HIDCL") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("WACC (Rs)"));
  EXPECT_TRUE(t.hasText("Confirm & Import (1)"));
  ASSERT_TRUE(t.enter("price-HIDCL", "0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (2)"); }));
  ASSERT_TRUE(t.enter("price-HIDCL", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (1)"); }));
  ASSERT_TRUE(t.enter("price-HIDCL", "210"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm & Import (2)"); }));
}

// A market summary builds nothing of the page again: the empty page's button stays under the
// pointer through pushes, and a new as-of time reaches the header's text in place.
TEST_F(ClassicImportJourney, MarketPushesLeaveTheEmptyPageInPlace) {
  test::UiTester t({.width = 900, .height = 800, .dark = false});
  MarketSummary first;
  first.asOf = "Thu, Dec 31, 1:10 PM";
  test::HandSummary* market = nullptr;
  auto all = overrides();
  all.push_back(marketSummaryStreamProvider.overrideWith(test::hand(market, first)));
  t.mountPage(std::make_unique<PortfolioPage>(), all);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("create-portfolio") != nullptr; }, 20000));
  ASSERT_NE(market, nullptr);
  t.settle();
  Gtk::Widget* create = t.find("create-portfolio");
  for (int push = 1; push <= 3; ++push) {
    MarketSummary next = first;
    next.totalTurnover = 1e9 + push;
    market->show(next);
    t.settle();
  }
  EXPECT_EQ(t.find("create-portfolio"), create);
  EXPECT_TRUE(t.hasText("Thu, Dec 31, 1:10 PM"));
  MarketSummary later = first;
  later.asOf = "Thu, Dec 31, 1:11 PM";
  market->show(later);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Thu, Dec 31, 1:11 PM"); }));
  EXPECT_EQ(t.find("create-portfolio"), create);
}

// A holding card swiped away asks first and is deleted only on "Delete"; a pull reloads
// holdings stored behind the page's back.

TEST_F(ClassicImportJourney, SwipeAwayAHoldingAndPullToRefresh) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 800, .dark = false});
  t.mountPage(std::make_unique<PortfolioPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolios Yet"); }, 20000));
  makeMain(t);
  auto buy = [&](const char* symbol, double units, double price) {
    std::optional<bool> added;
    t.container()
        .read(portfolioRepositoryProvider)
        ->addTransaction(buyOf(symbol, units, price), [&](auto r) { added = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(*added);
  };
  buy("PAMC", 10, 400);
  t.container().notifier(selectedPortfolioIdProvider).select(portfolioId);
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(portfolioId + "_PAMC") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Swipe left on any stock to remove it from your portfolio."));

  // A pull: a buy stored elsewhere shows up.
  buy("NTIN", 20, 600);
  EXPECT_EQ(t.find(portfolioId + "_NTIN"), nullptr);
  const auto lists =
      t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_TRUE(dynamic_cast<ui::Refreshable*>(lists[0])->trigger());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(portfolioId + "_NTIN") != nullptr; }, 20000));

  auto swipe = [&](const std::string& symbol) {
    test::swipeAway(t, t.find(portfolioId + "_" + symbol));
  };
  // Cancelled: the card comes back and nothing is deleted.
  swipe("PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete PAMC?"); }));
  t.screenshot("classic-swipe-confirm-light-900");
  ASSERT_TRUE(t.tap("Cancel"));
  t.pump();
  EXPECT_FALSE(t.hasText("Delete PAMC?"));
  EXPECT_TRUE(holding("PAMC").has_value());
  EXPECT_NE(t.find(portfolioId + "_PAMC"), nullptr);
  // Confirmed: the holding and its transactions go.
  swipe("PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete PAMC?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(portfolioId + "_PAMC") == nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMC removed from portfolio"); }));
  EXPECT_FALSE(holding("PAMC").has_value());
  EXPECT_NE(t.find(portfolioId + "_NTIN"), nullptr);
}

// The Smart Portfolio dashboard over the same classic data: its four tabs and a quick add.
TEST_F(ClassicImportJourney, SmartPortfolioTabsAndQuickAdd) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SmartPortfolioPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolio Found"); }, 20000));
  makeMain(t);
  const std::vector<StockTransaction> buys = {buyOf("PAMC", 10, 400), buyOf("NTIN", 20, 600)};
  std::optional<bool> added;
  t.container().read(portfolioRepositoryProvider)->addTransactions(buys, [&](auto r) {
    added = r.ok();
  });
  ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
  t.container().notifier(selectedPortfolioIdProvider).select(portfolioId);
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-row-PAMC") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("sort-P/L"));
  t.settle();
  t.screenshot("smart-portfolio-holdings-dark");
  ASSERT_TRUE(t.tap("tab-Reports"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Gainer"); }));
  // PAMC bought at 400 and priced at 500 leads; NTIN bought at 600 trails.
  auto analytics = [&](const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(t.find("analytics-" + name));
    return label ? std::string(label->get_text()) : std::string();
  };
  EXPECT_EQ(analytics("Top Gainer").rfind("PAMC (+", 0), 0u) << analytics("Top Gainer");
  EXPECT_EQ(analytics("Top Loser").rfind("NTIN (-", 0), 0u) << analytics("Top Loser");
  EXPECT_TRUE(t.hasText("Total Stocks"));
  // After a failed read of the holdings the analytics keep the figures last read.
  docs->failQueries = true;
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(portfolioProvider).isError(); }));
  t.pump();
  EXPECT_FALSE(t.hasText("No data to analyze"));
  EXPECT_EQ(analytics("Top Gainer").rfind("PAMC (+", 0), 0u) << analytics("Top Gainer");
  docs->failQueries = false;
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(portfolioProvider).isSuccess(); }, 20000));
  t.screenshot("smart-portfolio-reports-dark");
  ASSERT_TRUE(t.tap("tab-Transactions"));
  ASSERT_TRUE(t.tap("tx-Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No transactions found"); }));
  ASSERT_TRUE(t.tap("tab-Performance"));
  ASSERT_TRUE(t.tap("period-1W"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Transactions in Period"); }));
  // The period's summary names the portfolio's best and worst holdings and its dividends.
  EXPECT_EQ(analytics("Best Performer").rfind("PAMC (+", 0), 0u) << analytics("Best Performer");
  EXPECT_EQ(analytics("Worst Performer").rfind("NTIN (-", 0), 0u) << analytics("Worst Performer");
  EXPECT_TRUE(t.hasText("Average Return"));
  EXPECT_EQ(analytics("Dividends Received").rfind("Rs. ", 0), 0u);
  // Pulling the tab down refreshes the holdings; the indicator spins until they are read again.
  {
    auto pulls = t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w); });
    ASSERT_FALSE(pulls.empty());
    auto* pull = dynamic_cast<ui::Refreshable*>(pulls.front());
    ASSERT_TRUE(pull->trigger());
    ASSERT_TRUE(t.pumpUntil([&] { return !pull->gesture().refreshing(); }, 20000));
    EXPECT_TRUE(t.container().read(portfolioProvider).isSuccess());
  }
  // The imported buys of this week draw the running net invested.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smart-performance-chart") != nullptr; }));
  t.screenshot("smart-portfolio-performance-dark");
  // Back on Holdings the sort chosen before is still there.
  ASSERT_TRUE(t.tap("tab-Holdings"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P/L \u2193"); }));
  // The holdings pull down to refresh too, from their figures.
  {
    Gtk::Widget* figures = t.find("holding-figures");
    ASSERT_NE(figures, nullptr);
    auto* pull = dynamic_cast<ui::Refreshable*>(figures->get_parent());
    ASSERT_NE(pull, nullptr);
    // The holdings read again (the table is built again with them, the pull with it).
    int told = 0;
    auto sub = t.container().listen(portfolioProvider, [&](const auto&) { ++told; });
    ASSERT_TRUE(pull->trigger());
    ASSERT_TRUE(t.pumpUntil(
        [&] { return told > 0 && t.container().read(portfolioProvider).isSuccess(); }, 20000));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("P/L \u2193"); }));
  }

  // In a narrow window the figures scroll sideways under their header while the symbol column
  // stays; the column and the figures scroll up and down as one.
  t.resize(480, 800);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-row-PAMC") != nullptr; }));
  auto* figures = dynamic_cast<Gtk::ScrolledWindow*>(t.find("holding-figures"));
  auto* symbols = dynamic_cast<Gtk::ScrolledWindow*>(t.find("holding-symbols"));
  ASSERT_NE(figures, nullptr);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(figures->get_vadjustment()->gobj(), symbols->get_vadjustment()->gobj());
  auto xOf = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return x;
  };
  Gtk::Widget* symbol = t.find("holding-symbol-PAMC");
  Gtk::Widget* qty = t.find("sort-Qty");
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(qty, nullptr);
  const int symbolX = xOf(symbol), qtyX = xOf(qty);
  auto across = figures->get_hadjustment();
  ASSERT_GT(across->get_upper() - across->get_page_size(), 50);
  across->set_value(50);
  t.pump();
  EXPECT_EQ(xOf(symbol), symbolX);
  EXPECT_EQ(xOf(qty), qtyX - 50);
  // The sideways bar stands under the figures, outside both views.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-figures-across")->get_visible(); }));
  t.screenshot("smart-portfolio-scrolled-dark-480");
  // Too many rows for the view: both sides scroll to the end together and show the last row
  // whole (a scroll bar inside one view once cut it off at the bottom).
  std::optional<bool> more;
  t.container()
      .read(portfolioRepositoryProvider)
      ->addTransactions({buyOf("DIEC", 5, 300), buyOf("SHBB", 5, 300), buyOf("TKUN", 5, 300),
                         buyOf("ZAO", 5, 300), buyOf("AHPC", 5, 300), buyOf("API", 5, 300),
                         buyOf("BARUN", 5, 300)},
                        [&](auto r) { more = r.ok(); });
  ASSERT_TRUE(t.pumpUntil([&] { return more.has_value(); }, 20000));
  t.container().notifier(portfolioProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-row-BARUN") != nullptr; }, 20000));
  t.resize(480, 640);
  t.settle();
  figures = dynamic_cast<Gtk::ScrolledWindow*>(t.find("holding-figures"));
  symbols = dynamic_cast<Gtk::ScrolledWindow*>(t.find("holding-symbols"));
  ASSERT_NE(figures, nullptr);
  ASSERT_NE(symbols, nullptr);
  auto yOf = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  auto down = figures->get_vadjustment();
  ASSERT_GT(down->get_upper() - down->get_page_size(), 0);
  down->set_value(down->get_upper() - down->get_page_size());
  t.settle();
  Gtk::Widget* lastRow = nullptr;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         return std::string(w->get_name()).rfind("holding-row-", 0) == 0;
       })) {
    if (lastRow == nullptr || yOf(w) > yOf(lastRow)) lastRow = w;
  }
  ASSERT_NE(lastRow, nullptr);
  const std::string lastSymbol = std::string(lastRow->get_name()).substr(12);
  Gtk::Widget* lastSymbolCell = t.find("holding-symbol-" + lastSymbol);
  ASSERT_NE(lastSymbolCell, nullptr);
  for (auto* side : {figures, symbols}) {
    Gtk::Widget* view = side->get_child();
    ASSERT_NE(view, nullptr);
    Gtk::Widget* last = side == figures ? lastRow : lastSymbolCell;
    EXPECT_LE(yOf(last) + last->get_allocated_height(), yOf(view) + view->get_allocated_height())
        << (side == figures ? "figures" : "symbols");
  }
  EXPECT_EQ(figures->get_child()->get_allocated_height(),
            symbols->get_child()->get_allocated_height());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-figures-down") != nullptr; }));
  t.screenshot("smart-portfolio-end-dark-480");

  t.resize(900, 800);
  t.setDark(false);
  ASSERT_TRUE(t.tap("add-lot-PAMC"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("lot-quantity") != nullptr; }));
  t.settle();
  // The price carries its "Rs " inside the field; the fields share the row 3 : 4.
  EXPECT_TRUE(t.hasText("Rs "));
  auto fieldOf = [&](const char* name) {
    Gtk::Widget* w = t.find(name);
    while (w != nullptr && w->get_parent() != nullptr &&
           dynamic_cast<Gtk::Grid*>(w->get_parent()) == nullptr) {
      w = w->get_parent();
    }
    return w;
  };
  {
    Gtk::Widget* quantity = fieldOf("lot-quantity");
    Gtk::Widget* price = fieldOf("lot-price");
    ASSERT_NE(quantity, nullptr);
    ASSERT_NE(price, nullptr);
    const double q = quantity->get_allocated_width(), p = price->get_allocated_width();
    EXPECT_NEAR(q / (q + p), 3.0 / 7.0, 0.01) << q << " : " << p;
    // Save is 44 high, 18 below the top of the fields' column (their labels).
    Gtk::Widget* save = t.find("save-lot");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->get_allocated_height(), 44);
    int dx = 0, dy = 0;
    ASSERT_TRUE(save->translate_coordinates(*quantity, 0, 0, dx, dy));
    EXPECT_EQ(dy, 18);
  }
  ASSERT_TRUE(t.enter("lot-quantity", "0"));
  ASSERT_TRUE(t.enter("lot-price", "12a3"));
  ASSERT_TRUE(t.tap("save-lot"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  // The pasted price is kept as typed, never cut to 12 and saved.
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("lot-price"))->get_text(), "12a3");
  ASSERT_TRUE(t.enter("lot-quantity", "2.5"));
  ASSERT_TRUE(t.enter("lot-price", "500"));
  t.screenshot("smart-portfolio-quick-add-light-900");
  ASSERT_TRUE(t.tap("save-lot"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Added 3 units of PAMC"); }, 20000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return holding("PAMC") && holding("PAMC")->currentUnits == 12.5; }, 20000));

  t.resize(480, 800);
  // A row opens the stock page.
  ASSERT_TRUE(t.tap("holding-row-NTIN"));
  EXPECT_TRUE(t.pumpUntil([&] {
    return router().location() == StockDetailRoute{.symbol = "NTIN"}.location();
  })) << router().location();
}

// The dashboard's totals are those the new-style portfolio works out from the same transactions,
// also after the new style sold and bought since the stored holdings were last synced.
TEST_F(ClassicImportJourney, SmartPortfolioTotalsAreThoseOfTheNewStyle) {
  test::AnimationsOff still;
  {
    test::UiTester t({.width = 1280, .height = 900, .dark = false});
    t.mountPage(std::make_unique<SmartPortfolioPage>(), overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Portfolio Found"); }, 20000));
    makeMain(t);
    std::optional<bool> added;
    t.container()
        .read(portfolioRepositoryProvider)
        ->addTransactions({buyOf("PAMC", 10, 400), buyOf("NTIN", 20, 600)},
                          [&](auto r) { added = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(*added);
    bool synced = false;
    ClassicHoldingsSync::run(t.container(), true, [&] { synced = true; });
    ASSERT_TRUE(t.pumpUntil([&] { return synced; }, 20000));
    // The new style sells part of one holding and buys another; the stored holdings do not
    // know of either.
    StockTransaction sell = buyOf("PAMC", 4, 450);
    sell.type = TransactionType::sell;
    sell.source.reset();
    std::optional<bool> edited;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->addTransactions({sell, buyOf("SHBB", 6, 300)}, [&](auto r) { edited = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return edited.has_value(); }, 20000));
    ASSERT_TRUE(*edited);
  }
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<SmartPortfolioPage>(), overrides());
  t.container().notifier(selectedPortfolioV3IdProvider).select(portfolioId);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.container().read(activeTransactionsProvider).current.has_value() &&
               t.find("holding-row-SHBB") != nullptr;
      },
      20000));
  t.settle();
  const PortfolioTotals totals = t.container().read(portfolioTotalsProvider);
  EXPECT_EQ(totals.openCount, 3);
  EXPECT_NEAR(totals.marketValue, 16000, 0.005);  // (6 + 20 + 6) at 500
  EXPECT_NEAR(totals.invested, 16200, 0.005);     // 6 at 400, 20 at 600, 6 at 300
  EXPECT_TRUE(t.hasText("Rs. " + smartAmount(totals.marketValue))) << totals.marketValue;
  EXPECT_TRUE(t.hasText("Rs. " + smartAmount(totals.invested))) << totals.invested;
  const auto pamc = holding("PAMC");
  ASSERT_TRUE(pamc.has_value());
  EXPECT_DOUBLE_EQ(pamc->currentUnits, 6);
  t.screenshot("smart-portfolio-totals-light");
}

}  // namespace
}  // namespace veltaro
