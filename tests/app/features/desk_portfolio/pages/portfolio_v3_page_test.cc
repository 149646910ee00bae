// The new-style portfolio page's phone layout (900 px) over the embedded cloud: two portfolios,
// transactions through the sheet (an oversell refused), switching, and sharing with the amounts
// hidden.
#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/desk_portfolio/pages/portfolio_v3_page.h"
#include "app/features/portfolio/notifiers/import_recovery_notifier.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_share_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

class ListedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    auto add = [&](const char* symbol, double ltp, const char* sector) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = symbol;
      s.ltp = ltp;
      s.change = 2;
      s.changePercent = 0.4;
      s.sectorName = sector;
      list->push_back(s);
    };
    add("NABIL", 520, "Commercial Banks");
    add("NICA", 880, "Commercial Banks");
    add("HDL", 1450, "Manufacturing");
    return AppState<StockListPtr>::success(list);
  }
  // A live price for `symbol`.
  void reprice(const std::string& symbol, double ltp) {
    auto list = std::make_shared<std::vector<StockModel>>(**state().data());
    for (StockModel& s : *list) {
      if (s.symbol == symbol) s.ltp = ltp;
    }
    setState(AppState<StockListPtr>::success(list));
  }
};

// The same list over the notifier's own wiring, so a refresh reads the (scripted) server and,
// failing there, keeps the list shown.
class RenewableStocks : public ListedStocks {
 public:
  AppState<StockListPtr> build() override {
    StockNotifier::build();
    return ListedStocks::build();
  }
};

// NABIL declared a 10 % cash dividend whose book closed 200 days ago.
class OneDividend : public Pv3DividendSource {
 public:
  void recentDividends(const std::string& symbol, int, LifetimeToken owner,
                       std::function<void(Outcome<std::vector<DividendRecord>>)> done) override {
    std::vector<DividendRecord> records;
    if (symbol == "NABIL") {
      const std::int64_t closed = DateTime::now().microsecondsSinceEpoch - 200 * kDay;
      records.push_back({"2024/25", "2081/82", 0, 10, DateTime{closed}.toIso8601().substr(0, 10)});
    }
    postToMainLoop(
        owner, [done, records] { done(Outcome<std::vector<DividendRecord>>::success(records)); });
  }
};

// Two dividends each for NABIL and HDL, their books closed 200, 100, 60 and 30 days ago.
class FourDividends : public Pv3DividendSource {
 public:
  void recentDividends(const std::string& symbol, int, LifetimeToken owner,
                       std::function<void(Outcome<std::vector<DividendRecord>>)> done) override {
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    auto closed = [&](int days) { return DateTime{now - days * kDay}.toIso8601().substr(0, 10); };
    std::vector<DividendRecord> records;
    if (symbol == "NABIL") {
      records.push_back({"2024/25", "2081/82", 0, 10, closed(100)});
      records.push_back({"2023/24", "2080/81", 0, 8, closed(200)});
    } else if (symbol == "HDL") {
      records.push_back({"2024/25", "2081/82", 5, 0, closed(30)});
      records.push_back({"2023/24", "2080/81", 0, 12, closed(60)});
    }
    postToMainLoop(
        owner, [done, records] { done(Outcome<std::vector<DividendRecord>>::success(records)); });
  }
};

// Every label's text under `root`.
void labelsUnder(Gtk::Widget* root, std::vector<std::string>& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(root)) out.push_back(label->get_text());
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) labelsUnder(child, out);
  }
}

class PortfolioV3Journey : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    auto user = cloud.signUp("asha@example.com");
    ASSERT_TRUE(user.ok());
    nlohmann::json content = nlohmann::json::array();
    for (int d = 400; d >= 1; --d) {
      const std::int64_t when = DateTime::now().microsecondsSinceEpoch - d * kDay;
      content.push_back({{"date", DateTime{when}.toIso8601()}, {"close", 480 + (d % 7) * 3}});
    }
    server.set("GET /api/price-history/by-symbol/NABIL",
               {200, nlohmann::json{{"content", content}}.dump()});
  }
  // The page over the cloud, the scripted server, three listed stocks and one dividend; true
  // once it asks for a first portfolio.
  bool mount(test::UiTester& t) {
    t.mountPage(std::make_unique<PortfolioV3Page>(),
                {cloudServicesProvider.overrideWithValue(cloud.services),
                 veltaroApiClientProvider.overrideWithValue(server.client()),
                 stockProvider.overrideWith([this]() -> std::unique_ptr<StockNotifier> {
                   if (renewable) return std::make_unique<RenewableStocks>();
                   return std::make_unique<ListedStocks>();
                 }),
                 pv3DividendSourceProvider.overrideWithValue(dividends)});
    return t.pumpUntil([&] { return t.hasText("Create your first portfolio"); }, 20000);
  }
  void TearDown() override {
    BrandedShareScope::setPresenterForTesting({});
    BoxCacheService::resetForTesting();
  }

  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  test::ScriptedServer server;
  std::shared_ptr<Pv3DividendSource> dividends = std::make_shared<OneDividend>();
  bool renewable = false;  // the stock list can be refreshed
};

TEST_F(PortfolioV3Journey, TwoPortfoliosTransactionsSwitchAndShareWithAmountsHidden) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  EXPECT_EQ(t.find("add-transaction"), nullptr);

  // The first portfolio, made in the switcher.
  ASSERT_TRUE(t.tap("Create portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("new-portfolio") != nullptr; }));
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("save-portfolio") != nullptr; }));
  // The new portfolio's name is asked for at once.
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* focus = dynamic_cast<Gtk::Entry*>(t.window().get_focus());
    return focus != nullptr && focus->get_placeholder_text() == "e.g. Long term, Dad's account";
  }));
  EXPECT_FALSE(t.tap("save-portfolio"));  // no name yet
  ASSERT_TRUE(t.enter("e.g. Long term, Dad's account", "  long term "));
  t.key(GDK_KEY_Return);  // Enter creates it, as the button does
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-long term") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("1 of 10"));
  EXPECT_TRUE(t.hasText("Default"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bring in your shares"); }, 20000));
  EXPECT_TRUE(t.hasText("Long Term"));
  ASSERT_NE(t.find("add-transaction"), nullptr);

  // Two buys from the store; the page follows the live list.
  const std::string longTerm = t.container().read(activePortfolioProvider)->id;
  auto repository = t.container().read(portfolioV3RepositoryProvider);
  std::vector<StockTransaction> buys(2);
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  buys[0].symbol = "NABIL";
  buys[0].units = 10;
  buys[0].price = 400;
  buys[0].date = DateTime{now - 300 * kDay};
  buys[1].symbol = "HDL";
  buys[1].units = 4;
  buys[1].price = 1300;
  buys[1].date = DateTime{now - 100 * kDay};
  for (StockTransaction& b : buys) b.portfolioId = longTerm;
  std::optional<Outcome<int>> added;
  repository->addTransactions(buys, [&](Outcome<int> r) { added.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));
  ASSERT_TRUE(added && added->ok());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-chart") != nullptr; }, 20000));

  // A new price changes the switcher's figures, not its rows: the edit icon under the pointer
  // stays the one shown.
  ASSERT_TRUE(t.tap("portfolio-selector"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("edit-long term") != nullptr; }));
  Gtk::Widget* edit = t.find("edit-long term");
  g_object_set_data(G_OBJECT(edit->gobj()), "test-mark", GINT_TO_POINTER(1));
  dynamic_cast<ListedStocks&>(t.container().notifier(stockProvider)).reprice("NABIL", 600);
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(portfolioTotalsProvider).marketValue == 11800; }));
  t.settle();
  edit = t.find("edit-long term");
  ASSERT_NE(edit, nullptr);
  EXPECT_NE(g_object_get_data(G_OBJECT(edit->gobj()), "test-mark"), nullptr);
  dynamic_cast<ListedStocks&>(t.container().notifier(stockProvider)).reprice("NABIL", 520);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("edit-long term") == nullptr; }));

  // A sale through the holding's sheet: more than is held is refused, then 4 of the 10 are sold.
  ASSERT_TRUE(t.tap("holding-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-add-transaction") != nullptr; }));
  ASSERT_TRUE(t.tap("holding-add-transaction"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("type-Sell") != nullptr; }));
  // It opens with the focus on its first field, not on its close button.
  ASSERT_TRUE(t.pumpUntil([&] { return dynamic_cast<Gtk::Entry*>(t.window().get_focus()); }));
  ASSERT_TRUE(t.tap("type-Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("save-transaction") != nullptr; }));
  ASSERT_TRUE(t.enter("Units", "15"));
  ASSERT_TRUE(t.enter("Price", "500"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You hold only 10 units of NABIL."); }));
  EXPECT_FALSE(t.tap("save-transaction"));
  ASSERT_TRUE(t.enter("Units", "4"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("You hold only 10 units of NABIL."); }));
  t.screenshot("pv3-transaction-sheet-sell-dark");
  ASSERT_TRUE(t.tap("save-transaction"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("6 units \u00B7 avg Rs 400"); }, 20000));

  // A second portfolio becomes active at once; the first comes back through the switcher.
  ASSERT_TRUE(t.tap("portfolio-selector"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("new-portfolio") != nullptr; }));
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("save-portfolio") != nullptr; }));
  // The name field takes the keys, and Enter creates.
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* focus = dynamic_cast<Gtk::Entry*>(t.window().get_focus());
    return focus != nullptr && focus->get_placeholder_text() == "e.g. Long term, Dad's account";
  }));
  ASSERT_TRUE(t.enter("e.g. Long term, Dad's account", "Trading"));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 of 10"); }, 20000));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bring in your shares"); }, 20000));
  EXPECT_TRUE(t.hasText("Trading"));
  EXPECT_EQ(t.find("holding-NABIL"), nullptr);
  ASSERT_TRUE(t.tap("portfolio-selector"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-long term") != nullptr; }));
  ASSERT_TRUE(t.tap("portfolio-long term"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Long Term"));

  // The dividend counts the 10 units held when the book closed; recorded once, it offers no
  // second "Add".
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-dividends") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("pv3-dividends"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("add-dividend-NABIL") != nullptr; }));
  EXPECT_TRUE(t.hasText("10% cash on 10 units"));
  EXPECT_TRUE(t.hasText("Rs 95"));
  ASSERT_TRUE(t.tap("add-dividend-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Added"); }, 20000));
  EXPECT_EQ(t.find("add-dividend-NABIL"), nullptr);
  t.screenshot("pv3-page-dark");
  ASSERT_TRUE(t.tap("segment-Analysis"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What could hurt you"); }, 20000));
  t.setDark(false);
  t.screenshot("pv3-analysis-light");
  ASSERT_TRUE(t.tap("segment-Portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));
  t.screenshot("pv3-page-light");

  // Share with the stock names and amounts hidden: sectors only, no rupees.
  ASSERT_TRUE(t.tap("share"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-share-card") != nullptr; }));
  ASSERT_TRUE(t.tap("privacy-Hide stock names"));
  auto cardTexts = [&] {
    std::vector<std::string> texts;
    if (Gtk::Widget* card = t.find("pv3-share-card")) labelsUnder(card, texts);
    return texts;
  };
  ASSERT_TRUE(t.pumpUntil([&] {
    auto texts = cardTexts();
    return std::find(texts.begin(), texts.end(), "Commercial Banks") != texts.end();
  }));
  for (const std::string& text : cardTexts()) {
    EXPECT_EQ(text.find("NABIL"), std::string::npos) << text;
    EXPECT_EQ(text.find("HDL"), std::string::npos) << text;
    EXPECT_EQ(text.find("Rs "), std::string::npos) << text;
  }
  // Asking for amounts asks first; keeping them hidden returns to sectors.
  ASSERT_TRUE(t.tap("privacy-Show amounts"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show amounts?"); }));
  // The question is answered, not closed away.
  EXPECT_EQ(t.find("close-sheet"), nullptr);
  ASSERT_TRUE(t.tap("Keep hidden"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Share portfolio"); }));
  EXPECT_NE(t.find("close-sheet"), nullptr);
  EXPECT_FALSE(SharePrivacyPrefs::hasAcknowledged());
  t.screenshot("pv3-share-sectors-light");

  int presented = 0;
  std::string subject;
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string&,
                                                const std::string& s, const std::string&,
                                                std::function<void()> finished) {
    ++presented;
    subject = s;
    finished();
  });
  ASSERT_TRUE(t.tap("share-portfolio"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return presented == 1 && t.find("pv3-share-card") == nullptr; }, 20000));
  EXPECT_EQ(subject, "Veltaro \xE2\x80\x94 Veltaro");
}

// The holding's sheets, the transaction log, the calculation settings, sorting and removal.
TEST_F(PortfolioV3Journey, HoldingSheetsLogSettingsSortAndRemoval) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  ASSERT_TRUE(mount(t));
  auto repository = t.container().read(portfolioV3RepositoryProvider);
  std::optional<Outcome<Portfolio>> created;
  repository->createPortfolio(0xFF009E72, "Family",
                              [&](Outcome<Portfolio> r) { created.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return created.has_value(); }, 20000));
  ASSERT_TRUE(created->ok());
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  auto make = [&](const char* symbol, TransactionType type, double units, double price,
                  int daysAgo) {
    StockTransaction s;
    s.symbol = symbol;
    s.type = type;
    s.units = units;
    s.price = price;
    s.date = DateTime{now - daysAgo * kDay};
    s.portfolioId = created->value().id;
    return s;
  };
  std::vector<StockTransaction> all = {make("NABIL", TransactionType::buy, 10, 400, 300),
                                       make("NABIL", TransactionType::sell, 4, 500, 20),
                                       make("HDL", TransactionType::buy, 4, 0, 100),
                                       make("NICA", TransactionType::buy, 5, 800, 50),
                                       make("NICA", TransactionType::sell, 5, 900, 10)};
  std::optional<Outcome<int>> added;
  repository->addTransactions(all, [&](Outcome<int> r) { added.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));
  ASSERT_TRUE(added && added->ok());

  // A holding without a buy price: the hero says how much is priced. Showing everything, sold
  // NICA is a closed row.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hero-incomplete") != nullptr; }));
  ASSERT_TRUE(t.tap("holdings-filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Everything you have ever owned"); }));
  ASSERT_TRUE(t.tap("choice-All"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sold 5 units"); }));
  EXPECT_NE(t.find("missing-price"), nullptr);
  ASSERT_TRUE(t.tap("hero-details"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hide details"); }));
  EXPECT_TRUE(t.hasText("2 open \u00B7 1 closed"));
  t.screenshot("pv3-hero-details-light");

  // The chart opens on a tap; holding the pointer on it reads out that day, letting go ends it.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market gain so far"); }, 20000));
  ASSERT_TRUE(t.tap("pv3-chart"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("chart-area") != nullptr; }));
  EXPECT_TRUE(t.hasText("Market gain"));
  Gtk::Widget* area = t.find("chart-area");
  auto send = [&](GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(area->get_window()->gobj()));
    e->button.x = 0;
    e->button.y = 10;
    e->button.button = 1;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  send(GDK_BUTTON_PRESS);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Gain then"); }));
  t.screenshot("pv3-chart-scrub-light");
  send(GDK_BUTTON_RELEASE);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Gain then"); }));
  ASSERT_TRUE(t.tap("range-1Y"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(historyRangeProvider) == HistoryRange::oneYear; }));

  // The detail sheet: figures, history newest first; a row opens the transaction for editing.
  ASSERT_TRUE(t.tap("holding-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-summary") != nullptr; }));
  EXPECT_TRUE(t.hasText("2 transactions"));
  EXPECT_TRUE(t.hasText("Booked profit"));
  EXPECT_TRUE(t.hasText("6 units \u00B7 held 10 months"));
  t.screenshot("pv3-holding-detail-light");
  t.setDark(true);
  t.screenshot("pv3-holding-detail-dark");
  ASSERT_TRUE(t.tap("Rs 400.00"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit transaction"); }));
  EXPECT_EQ(t.find("holding-summary"), nullptr);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Edit transaction"); }));

  // The transaction log with its filter counts.
  ASSERT_TRUE(t.tap("more"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Manage this portfolio"); }));
  ASSERT_TRUE(t.tap("menu-Transaction log"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("5 in total, newest first"); }));
  EXPECT_TRUE(t.hasText("Buys (3)"));
  EXPECT_TRUE(t.hasText("Sells (2)"));
  EXPECT_TRUE(t.hasText("No price"));
  ASSERT_TRUE(t.tap("log-filter-Bonus & dividend"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("None of these yet"); }));
  EXPECT_TRUE(t.hasText("5 in total, newest first"));
  t.screenshot("pv3-transaction-log-dark");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Transaction log"); }));

  // Settings: a working copy; "Done" until something differs, saving applies it.
  ASSERT_TRUE(t.tap("more"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("menu-How we calculate") != nullptr; }));
  ASSERT_TRUE(t.tap("menu-How we calculate"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("settings-done") != nullptr; }));
  EXPECT_TRUE(t.hasText("You would get"));
  // Every choice, a tile already chosen too, gives a selection haptic.
  int choiceHaptics = 0;
  pv3SelectionHapticListener() = [&] { ++choiceHaptics; };
  struct UnlistenChoices {
    ~UnlistenChoices() { pv3SelectionHapticListener() = nullptr; }
  } unlistenChoices;
  ASSERT_TRUE(t.tap("taxpayer-Individual"));
  EXPECT_EQ(choiceHaptics, 1);
  ASSERT_TRUE(t.tap("taxpayer-Institution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Not used: institutions pay a flat 10%."); }));
  ASSERT_NE(t.find("save-settings"), nullptr);
  ASSERT_TRUE(t.tap("taxpayer-Individual"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("settings-done") != nullptr; }));
  ASSERT_TRUE(t.tap("toggle-selling-costs"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market value"); }));
  EXPECT_EQ(choiceHaptics, 4);
  t.screenshot("pv3-calculation-settings-dark");
  ASSERT_TRUE(t.tap("save-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("How we calculate"); }));
  EXPECT_FALSE(t.container().read(calculationSettingsProvider).deductExitCharges);

  // Sorting by today's move changes the pill.
  ASSERT_TRUE(t.tap("holdings-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sort holdings"); }));
  ASSERT_TRUE(t.tap("choice-Today's move"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return !t.hasText("Sort holdings") && t.hasText("Today's move"); }));

  // A price alert: opens ten per cent up, falls switch to ten down; a refusal keeps the sheet.
  server.set("POST /api/alerts/target", {500, R"({"message":"down"})"});
  ASSERT_TRUE(t.tap("holding-more-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("action-alert") != nullptr; }));
  ASSERT_TRUE(t.tap("action-alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alert me on NABIL"); }));
  EXPECT_TRUE(t.hasText("Trading at Rs 520 right now"));
  EXPECT_TRUE(t.hasText("+10.00%"));
  ASSERT_TRUE(t.tap("alert-down"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tell me when it falls below"); }));
  EXPECT_TRUE(t.hasText("My cost "));
  ASSERT_TRUE(t.tap("preset-My cost"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("-23.08%"); }));
  t.screenshot("pv3-price-alert-dark");
  ASSERT_TRUE(t.tap("set-alert"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Could not set the alert. Please try again."); }, 20000));
  EXPECT_TRUE(t.hasText("Alert me on NABIL"));
  server.set("POST /api/alerts/target", {201, R"({"item":{"id":"a1"}})"});
  ASSERT_TRUE(t.tap("set-alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alert set for NABIL"); }, 20000));
  EXPECT_FALSE(t.hasText("Alert me on NABIL"));
  const auto sent = server.seen();
  const auto last = std::find_if(sent.rbegin(), sent.rend(), [](const auto& s) {
    return s.method == "POST" && s.path == "/api/alerts/target";
  });
  ASSERT_NE(last, sent.rend());
  const auto body = nlohmann::json::parse(last->body);
  EXPECT_EQ(body["alertType"], "stoploss");
  EXPECT_EQ(body["priceLevels"][0]["price"], 400);

  // Removing NABIL asks first and deletes its two transactions only.
  ASSERT_TRUE(t.tap("holding-more-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What would you like to do?"); }));
  ASSERT_TRUE(t.tap("action-remove"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove NABIL?"); }));
  EXPECT_TRUE(t.hasText("This deletes all 2 transactions for NABIL. This cannot be undone."));
  ASSERT_TRUE(t.tap("Remove"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") == nullptr; }, 20000));
  EXPECT_NE(t.find("holding-HDL"), nullptr);
  EXPECT_EQ(t.container().read(activeTransactionsProvider).current->size(), 3u);
}

// Four dividends show three rows and "View all 4"; four actions show three and "Show 1 more";
// F5 runs the tab's pull-to-refresh to its end.
TEST_F(PortfolioV3Journey, ViewAllDividendsWorthDoingMoreAndRefresh) {
  dividends = std::make_shared<FourDividends>();
  renewable = true;
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  ASSERT_TRUE(mount(t));
  ASSERT_TRUE(t.tap("Create portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("new-portfolio") != nullptr; }));
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.enter("e.g. Long term, Dad's account", "Core"));
  ASSERT_TRUE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 of 10"); }, 20000));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bring in your shares"); }, 20000));

  // Two gains (tax on exit), one loss and one buy without a price: four actions.
  const std::string id = t.container().read(activePortfolioProvider)->id;
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  struct Buy {
    const char* symbol;
    double units;
    double price;
    int daysAgo;
  };
  std::vector<StockTransaction> buys;
  for (const Buy& b : {Buy{"NABIL", 100, 400, 300}, Buy{"HDL", 40, 1200, 300},
                       Buy{"NICA", 10, 1000, 50}, Buy{"NMB", 5, 0, 40}}) {
    StockTransaction tx;
    tx.portfolioId = id;
    tx.symbol = b.symbol;
    tx.units = b.units;
    tx.price = b.price;
    tx.date = DateTime{now - b.daysAgo * kDay};
    buys.push_back(tx);
  }
  std::optional<Outcome<int>> added;
  t.container().read(portfolioV3RepositoryProvider)->addTransactions(buys, [&](Outcome<int> r) {
    added.emplace(r);
  });
  ASSERT_TRUE(t.pumpUntil([&] { return added && t.find("holding-NICA") != nullptr; }, 20000));
  ASSERT_TRUE(added->ok());

  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-dividends") != nullptr; }, 20000));
  EXPECT_EQ(t.find("dividends-view-all"), nullptr);
  ASSERT_TRUE(t.tap("pv3-dividends"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("dividends-view-all") != nullptr; }));
  EXPECT_TRUE(t.hasText("View all 4"));
  t.screenshot("pv3-dividends-view-all-light-900");
  ASSERT_TRUE(t.tap("dividends-view-all"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All dividends"); }));
  EXPECT_NE(t.find("dividend-group-NABIL"), nullptr);
  EXPECT_NE(t.find("dividend-group-HDL"), nullptr);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("All dividends"); }));

  // F5 goes through the tab's refreshable list and ends with the stock list renewed.
  auto pull = [&]() -> ui::Refreshable* {
    for (Gtk::Widget* w :
         t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; })) {
      return dynamic_cast<ui::Refreshable*>(w);
    }
    return nullptr;
  };
  ASSERT_NE(pull(), nullptr);
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return pull() != nullptr && !pull()->gesture().refreshing() && t.find("holding-NICA");
      },
      20000));

  ASSERT_TRUE(t.tap("segment-Analysis"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("worth-doing") != nullptr; }, 20000));
  // The list fills as the holdings' prices come in.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show 1 more"); }, 20000));
  EXPECT_NE(t.find("action-NMB-NMB is missing a price"), nullptr);
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("action-", 0) == 0; }).size(),
            3u);
  ASSERT_TRUE(t.tap("worth-doing-more"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show less"); }));
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("action-", 0) == 0; }).size(),
            4u);
  t.setDark(true);
  t.screenshot("pv3-worth-doing-open-dark-900");
  ASSERT_TRUE(t.tap("action-NICA-NICA is down"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-add-transaction") != nullptr; }));
}

// The window `widget` takes pointer input on (a button's own input window) and where (x, y)
// inside the widget lies in it.
GdkWindow* inputWindowOf(Gtk::Widget* widget, double& x, double& y) {
  if (auto* button = dynamic_cast<Gtk::Button*>(widget)) {
    return gtk_button_get_event_window(button->gobj());
  }
  if (!widget->get_has_window()) {
    x += widget->get_allocation().get_x();
    y += widget->get_allocation().get_y();
  }
  return widget->get_window()->gobj();
}

// (x, y) inside `widget`, on the screen.
std::pair<double, double> onScreen(Gtk::Widget* widget, double x, double y) {
  GdkWindow* window = inputWindowOf(widget, x, y);
  int ox = 0, oy = 0;
  gdk_window_get_origin(window, &ox, &oy);
  return {ox + x, oy + y};
}

// Sends `e` (on `window`) from the pointer through the toolkit's whole propagation, then frees it.
void deliverFromPointer(GdkEvent* e, GdkWindow* window) {
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  gdk_event_set_device(e, pointer);
  gdk_event_set_source_device(e, pointer);
  gtk_main_do_event(e);
  gdk_event_free(e);
}

// A press or release of button 1, or a move with it held, at the screen point (x, y) at `time`
// ms, as the display delivers it to `widget` while it holds the pointer: on its input window at
// wherever that window now is, from the pointer, through the toolkit's whole propagation (the
// ancestors' capture handlers first, then the widget and its ancestors).
void pointerOn(Gtk::Widget* widget, GdkEventType type, double x, double y, guint32 time) {
  double unused = 0;
  GdkWindow* window = inputWindowOf(widget, unused, unused);
  int ox = 0, oy = 0;
  gdk_window_get_origin(window, &ox, &oy);
  GdkEvent* e = gdk_event_new(type);
  e->any.window = GDK_WINDOW(g_object_ref(window));
  e->any.send_event = TRUE;
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.x = x - ox;
    e->motion.y = y - oy;
    e->motion.x_root = x;
    e->motion.y_root = y;
    e->motion.time = time;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.button = 1;
    e->button.x = x - ox;
    e->button.y = y - oy;
    e->button.x_root = x;
    e->button.y_root = y;
    e->button.time = time;
    if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK;
  }
  deliverFromPointer(e, window);
}

guint32 eventTime = 1000;  // ms, moved on by every event sent

// A held pointer on `widget`, pressed at (x, y) inside it, moved and let go in screen terms.
struct HeldPointer {
  Gtk::Widget* widget;
  double x = 0;  // on the screen, where it is now
  double y = 0;
  HeldPointer(Gtk::Widget* w, double atX, double atY) : widget(w) {
    std::tie(x, y) = onScreen(w, atX, atY);
    pointerOn(widget, GDK_BUTTON_PRESS, x, y, eventTime += 1000);
  }
  // Sideways by `dx` in moves of at most 20 px, `msPerMove` apart.
  void move(test::UiTester& t, double dx, int msPerMove) {
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(dx) / 20)));
    const double from = x;
    for (int i = 1; i <= steps; ++i) {
      x = from + dx * i / steps;
      pointerOn(widget, GDK_MOTION_NOTIFY, x, y, eventTime += msPerMove);
    }
    t.pump();
  }
  void release(test::UiTester& t) {
    pointerOn(widget, GDK_BUTTON_RELEASE, x, y, eventTime);
    t.pump();
  }
};

// A touchpad's two-finger scroll by (dx, dy) over `widget`, or the lift that ends one.
void touchpadScroll(Gtk::Widget* widget, double dx, double dy, bool stop) {
  GdkWindow* window = widget->get_window()->gobj();
  GdkEvent* e = gdk_event_new(GDK_SCROLL);
  e->scroll.window = GDK_WINDOW(g_object_ref(window));
  e->scroll.send_event = TRUE;
  e->scroll.direction = GDK_SCROLL_SMOOTH;
  e->scroll.delta_x = dx;
  e->scroll.delta_y = dy;
  e->scroll.is_stop = stop;
  e->scroll.time = eventTime += 16;
  e->scroll.x = widget->get_allocation().get_x() + 5;
  e->scroll.y = widget->get_allocation().get_y() + 5;
  deliverFromPointer(e, window);
}

// A drag across `widget` from `fromX` to `toX` (inside it, half way down) in 20 px moves
// `msPerMove` apart, then let go.
void dragAcross(test::UiTester& t, Gtk::Widget* widget, double fromX, double toX, int msPerMove) {
  HeldPointer held(widget, fromX, widget->get_allocated_height() / 2.0);
  held.move(t, toX - fromX, msPerMove);
  held.release(t);
}

// The pager position that puts the first page at `x` in a pager `width` wide.
double pagePositionOf(double width, double x) {
  return -x / width;
}

// The tab pages' two pages, in order.
std::vector<Gtk::Widget*> tabPagesOf(Gtk::Widget* pages) {
  return static_cast<Gtk::Container*>(pages)->get_children();
}

// The tab switch label's colour, as drawn.
Color labelColour(test::UiTester& t, const std::string& text) {
  Gdk::RGBA c = t.findText(text)->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return Color::hex((byte(c.get_red()) << 16) | (byte(c.get_green()) << 8) | byte(c.get_blue()));
}

void expectColourNear(Color actual, Color expected) {
  SCOPED_TRACE(testing::Message() << "expected " << std::hex << expected.rgb);
  EXPECT_NEAR(actual.red(), expected.red(), 3);
  EXPECT_NEAR(actual.green(), expected.green(), 3);
  EXPECT_NEAR(actual.blue(), expected.blue(), 3);
}

// A sideways drag slides both tab pages with it and moves the tab switch along; let go short of
// half it settles back, past half or after a fling it shows the other tab. Past the first page
// the content gives a little and springs back. A drag begun on a holding card pages just the
// same, and a tap there still opens the holding. A swipe clicks once (as the pages change), a
// tap on the switch twice (the tap's own move and the pages' change).
// The round add button floats over both tabs: scrolled to its end, neither tab leaves a row
// under the button.
TEST_F(PortfolioV3Journey, BothTabsScrollTheirLastRowsClearOfTheAddButton) {
  test::AnimationsOff still;
  test::UiTester t({.width = 420, .height = 640, .dark = false});
  ASSERT_TRUE(mount(t));
  auto repository = t.container().read(portfolioV3RepositoryProvider);
  std::optional<Outcome<Portfolio>> created;
  repository->createPortfolio(0xFF009E72, "Family",
                              [&](Outcome<Portfolio> r) { created.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return created.has_value(); }, 20000));
  ASSERT_TRUE(created->ok());
  std::vector<StockTransaction> buys(3);
  const char* symbols[] = {"NABIL", "HDL", "NICA"};
  for (std::size_t i = 0; i < buys.size(); ++i) {
    buys[i].symbol = symbols[i];
    buys[i].units = 10;
    buys[i].price = 400;
    buys[i].date = DateTime{DateTime::now().microsecondsSinceEpoch - 300 * kDay};
    buys[i].portfolioId = created->value().id;
  }
  repository->addTransactions(buys, [](Outcome<int>) {});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NICA") != nullptr; }, 20000));
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab == 0 ? "Portfolio" : "Analysis");
    if (tab == 1) {
      ASSERT_TRUE(t.tap("segment-Analysis"));
      t.settle();
    }
    Gtk::Widget* page = tabPagesOf(t.find("pv3-tab-pages"))[tab];
    ASSERT_TRUE(t.pumpUntil([&] { return page->get_mapped(); }));
    std::vector<Gtk::ScrolledWindow*> scrollers;
    std::function<void(Gtk::Widget*)> collect = [&](Gtk::Widget* w) {
      if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(w)) scrollers.push_back(sw);
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* k : c->get_children()) collect(k);
      }
    };
    collect(page);
    ASSERT_FALSE(scrollers.empty());
    Gtk::ScrolledWindow* scroller = scrollers.front();
    auto adjustment = scroller->get_vadjustment();
    t.settle();
    for (int i = 0; i < 3; ++i) {
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
      t.pump();
    }
    ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size());
    // The tab's content, in the scroller's view (its room below is its margin).
    auto* view = dynamic_cast<Gtk::Bin*>(scroller->get_child());
    ASSERT_NE(view, nullptr);
    Gtk::Widget* content = view->get_child();
    ASSERT_NE(content, nullptr);
    int x = 0, contentBottom = 0, buttonTop = 0;
    ASSERT_TRUE(content->translate_coordinates(t.window(), 0, content->get_allocated_height(), x,
                                               contentBottom));
    ASSERT_TRUE(t.find("add-transaction")->translate_coordinates(t.window(), 0, 0, x, buttonTop));
    EXPECT_LE(contentBottom, buttonTop);
  }
  t.screenshot("pv3-analysis-end-light");
}

TEST_F(PortfolioV3Journey, SwipeBetweenTabsSlidesThePagesAndSettles) {
  auto still = std::make_unique<test::AnimationsOff>();
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  auto repository = t.container().read(portfolioV3RepositoryProvider);
  std::optional<Outcome<Portfolio>> created;
  repository->createPortfolio(0xFF009E72, "Family",
                              [&](Outcome<Portfolio> r) { created.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return created.has_value(); }, 20000));
  ASSERT_TRUE(created->ok());
  StockTransaction buy;
  buy.symbol = "NABIL";
  buy.units = 10;
  buy.price = 400;
  buy.date = DateTime{DateTime::now().microsecondsSinceEpoch - 300 * kDay};
  buy.portfolioId = created->value().id;
  repository->addTransactions({buy}, [](Outcome<int>) {});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));

  still.reset();
  test::ManualAnimations frames(t);
  int haptics = 0;
  pv3SelectionHapticListener() = [&] { ++haptics; };
  struct Unlisten {
    ~Unlisten() { pv3SelectionHapticListener() = nullptr; }
  } unlisten;
  const Color secondary = AppColors::textSecondary();
  const Color white = Color::hex(0xFFFFFF);
  auto pages = [&] { return t.find("pv3-tab-pages"); };
  ASSERT_NE(pages(), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return pages()->get_allocated_width() > 1; }));
  const double width = pages()->get_allocated_width();
  const double start = width - 40;
  auto runOut = [&] {
    for (int i = 0; i < 4; ++i) frames.advance(100);
  };
  auto xOf = [&](int page) { return tabPagesOf(pages())[page]->get_allocation().get_x(); };
  auto mapped = [&](int page) { return tabPagesOf(pages())[page]->get_mapped(); };
  // At rest only the first page is on screen.
  EXPECT_EQ(xOf(0), 0);
  EXPECT_TRUE(mapped(0));
  EXPECT_FALSE(mapped(1));
  EXPECT_FALSE(t.hasText("What could hurt you"));

  // Held slowly at 40 % of the way: both pages on screen, the second 60 % of the width in from
  // the left (less the 8 px a drag takes to begin), both labels 40 % along, still the first
  // tab; let go, it slides back.
  std::optional<HeldPointer> held(std::in_place, pages(), start, 300);
  held->move(t, -0.4 * width, 1000);
  EXPECT_TRUE(mapped(0));
  EXPECT_TRUE(mapped(1));
  EXPECT_GT(xOf(1), 0);
  EXPECT_LT(xOf(1), width);
  EXPECT_NEAR(xOf(1), 0.6 * width + 8, 1);
  EXPECT_NEAR(xOf(0), -0.4 * width + 8, 1);
  EXPECT_TRUE(t.hasText("What could hurt you"));
  expectColourNear(labelColour(t, "Analysis"), secondary.mix(white, 0.4));
  expectColourNear(labelColour(t, "Portfolio"), secondary.mix(white, 0.6));
  EXPECT_NE(t.find("holding-NABIL"), nullptr);
  t.screenshot("pv3-tab-pages-sliding-dark-900");
  held->release(t);
  frames.advance(140);
  // Half way through the settle (ease-out-cubic) the pages are most of the way back.
  EXPECT_GT(xOf(1), 0.6 * width + 2);
  EXPECT_LT(xOf(1), width);
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_FALSE(mapped(1));
  expectColourNear(labelColour(t, "Portfolio"), white);
  EXPECT_EQ(haptics, 0);

  // Pulled right past the first page: the content gives a damped distance while held (less
  // than the finger moved), and springs back once let go.
  held.emplace(pages(), 40, 300);
  held->move(t, 0.5 * width, 1000);
  EXPECT_GT(xOf(0), 0);
  EXPECT_LT(xOf(0), 0.5 * width * 0.5);
  EXPECT_FALSE(mapped(1));
  expectColourNear(labelColour(t, "Portfolio"),
                   secondary.mix(white, 1 - std::abs(pagePositionOf(width, xOf(0)))));
  t.screenshot("pv3-tab-pages-bounce-dark-900");
  held->release(t);
  frames.advance(100);
  EXPECT_GT(xOf(0), 0);
  runOut();
  EXPECT_EQ(xOf(0), 0);
  expectColourNear(labelColour(t, "Portfolio"), white);
  EXPECT_EQ(haptics, 0);

  // A full swipe: the Analysis tab, one click.
  dragAcross(t, pages(), start, start - 0.8 * width, 10);
  runOut();
  EXPECT_EQ(xOf(1), 0);
  EXPECT_FALSE(mapped(0));
  ASSERT_TRUE(t.hasText("What could hurt you"));
  expectColourNear(labelColour(t, "Analysis"), white);
  EXPECT_EQ(haptics, 1);

  // Pulled left past the last page: it gives and springs back, still on Analysis.
  held.emplace(pages(), start, 300);
  held->move(t, -0.4 * width, 1000);
  EXPECT_LT(xOf(1), 0);
  held->release(t);
  runOut();
  EXPECT_EQ(xOf(1), 0);
  EXPECT_EQ(haptics, 1);

  // A tap on "Portfolio": two clicks.
  ASSERT_TRUE(t.tap("segment-Portfolio"));
  runOut();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }, 20000));
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(haptics, 3);

  // A quick flick of a fifth of the width carries on to Analysis; a slow one settles back.
  dragAcross(t, pages(), start, start - 0.2 * width, 1000);
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(haptics, 3);
  dragAcross(t, pages(), start, start - 0.2 * width, 5);
  runOut();
  EXPECT_EQ(xOf(1), 0);
  EXPECT_TRUE(t.hasText("What could hurt you"));
  EXPECT_EQ(haptics, 4);
  dragAcross(t, pages(), 40, 40 + 0.2 * width, 5);
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(haptics, 5);

  // A drag begun on the holding card (which takes the press itself) still pages once it goes
  // sideways; the card neither opens nor stays pressed.
  Gtk::Widget* card = t.find("holding-NABIL");
  ASSERT_NE(card, nullptr);
  const double cardEnd = card->get_allocated_width() - 20;
  held.emplace(card, cardEnd, 20);
  t.pump();  // the press's first frame
  frames.advance(60);
  EXPECT_LT(drawnPressScale(card), 1);
  held->move(t, -0.4 * width, 1000);
  EXPECT_NEAR(xOf(1), 0.6 * width + 8, 1);
  held->move(t, -0.4 * width, 10);
  held->release(t);
  runOut();
  EXPECT_EQ(xOf(1), 0);
  EXPECT_EQ(haptics, 6);
  EXPECT_EQ(t.find("holding-add-transaction"), nullptr);
  EXPECT_DOUBLE_EQ(drawnPressScale(card), 1);

  // Two fingers on a touchpad: a sideways swipe over the list pages back until they lift; an
  // upward one leaves the pages where they are.
  Gtk::Widget* overList = t.findText("What could hurt you");
  ASSERT_NE(overList, nullptr);
  for (int i = 0; i < 6; ++i) touchpadScroll(overList, -1, 0.1, false);
  t.pump();
  EXPECT_GT(xOf(0), -0.5 * width);
  EXPECT_LT(xOf(0), 0);
  touchpadScroll(overList, 0, 0, true);
  t.pump();
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(haptics, 7);
  Gtk::Widget* overHoldings = t.findText("NABIL");
  ASSERT_NE(overHoldings, nullptr);
  for (int i = 0; i < 3; ++i) touchpadScroll(overHoldings, 0.1, 1, false);
  touchpadScroll(overHoldings, 0, 0, true);
  t.pump();
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_FALSE(mapped(1));
  EXPECT_EQ(haptics, 7);

  // A sideways drag on the open chart scrubs it; the pages stay where they are.
  // The chart and its closes come from the backend: a loaded machine can take a while.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-chart") != nullptr; }, 60000));
  ASSERT_TRUE(t.tap("pv3-chart"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("chart-area") != nullptr; }, 60000));
  runOut();
  Gtk::Widget* area = t.find("chart-area");
  held.emplace(area, area->get_allocated_width() - 10, 20);
  held->move(t, -0.5 * area->get_allocated_width(), 20);
  EXPECT_TRUE(t.hasText("Gain then"));
  EXPECT_EQ(xOf(0), 0);
  EXPECT_FALSE(mapped(1));
  held->release(t);
  runOut();
  EXPECT_FALSE(t.hasText("Gain then"));
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(haptics, 7);
  ASSERT_TRUE(t.tap("pv3-chart"));
  runOut();

  // In the light theme, held part way and pulled past the first page.
  t.setDark(false);
  runOut();
  held.emplace(pages(), start, 300);
  held->move(t, -0.4 * width, 1000);
  EXPECT_NEAR(xOf(1), 0.6 * width + 8, 1);
  t.screenshot("pv3-tab-pages-sliding-light-900");
  held->release(t);
  runOut();
  held.emplace(pages(), 40, 300);
  held->move(t, 0.5 * width, 1000);
  EXPECT_GT(xOf(0), 0);
  t.screenshot("pv3-tab-pages-bounce-light-900");
  held->release(t);
  runOut();
  EXPECT_EQ(xOf(0), 0);
  // At 1280 the window shows the desktop portfolio page instead.
  t.resize(1280, 900);
  runOut();
  EXPECT_EQ(pages(), nullptr);
  t.screenshot("pv3-desktop-light-1280");
  t.setDark(true);
  runOut();
  t.screenshot("pv3-desktop-dark-1280");
  t.resize(900, 900);
  runOut();
  ASSERT_TRUE(
      t.pumpUntil([&] { return pages() != nullptr && pages()->get_allocated_width() > 1; }));

  // Pages built again under a held drag (the portfolio renamed elsewhere) have lost it: they
  // settle on the nearest tab rather than stay part way.
  held.emplace(pages(), start, 300);
  held->move(t, -0.3 * width, 1000);
  EXPECT_NEAR(xOf(1), 0.7 * width + 8, 1);
  std::optional<Outcome<void>> renamed;
  repository->renamePortfolio(created->value().id, "Household",
                              [&](Outcome<void> r) { renamed.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Household"); }, 20000));
  held.reset();
  runOut();
  EXPECT_EQ(xOf(0), 0);
  EXPECT_FALSE(mapped(1));
  EXPECT_EQ(haptics, 7);

  // Back on the first tab, a tap on the card (press and release in place) opens the holding.
  card = t.find("holding-NABIL");
  ASSERT_NE(card, nullptr);
  held.emplace(card, 30, 20);
  held->release(t);
  runOut();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-add-transaction") != nullptr; }, 20000));
  t.screenshot("pv3-tab-pages-holding-opened-dark-900");
}

// An import an earlier run left unfinished is taken back when the page opens, and the page says
// so once.
TEST_F(PortfolioV3Journey, AnInterruptedImportIsUndoneAndSaidWhenThePageOpens) {
  const std::string uid = cloud.auth().currentUser()->uid;
  ASSERT_TRUE(
      cloud
          .set("users/" + uid + "/pending_imports/left",
               {{"portfolioId", "p1"}, {"rows", 500}, {"committed", 0}, {"state", "pending"}})
          .ok());
  test::UiTester t({.width = 900, .height = 900});
  ASSERT_TRUE(mount(t));
  const std::string notice = "Your last import of 500 rows was interrupted and has been undone.";
  ASSERT_TRUE(t.pumpUntil([&] { return AppSnackBar::currentMessage() == notice; }, 20000));
  EXPECT_FALSE(cloud.get("users/" + uid + "/pending_imports/left").value().exists);
  EXPECT_EQ(t.container().read(importRecoveryProvider), std::nullopt);
}

// Live prices reach the holdings list and the share sheet in place.
class PortfolioV3LivePrices : public PortfolioV3Journey {
 protected:
  // A portfolio holding 10 NABIL and 4 HDL; true once both cards are on screen.
  bool holdTwo(test::UiTester& t) {
    if (!mount(t)) return false;
    auto repository = t.container().read(portfolioV3RepositoryProvider);
    std::optional<Outcome<Portfolio>> created;
    repository->createPortfolio(0xFF009E72, "Family",
                                [&](Outcome<Portfolio> r) { created.emplace(r); });
    if (!t.pumpUntil([&] { return created.has_value(); }, 20000) || !created->ok()) return false;
    portfolioId = created->value().id;
    std::optional<Outcome<int>> added;
    repository->addTransactions({buy("NABIL", 10, 400), buy("HDL", 4, 1300)},
                                [&](Outcome<int> r) { added.emplace(r); });
    return t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr && t.find("holding-HDL"); },
                       20000) &&
           added && added->ok();
  }
  StockTransaction buy(const char* symbol, double units, double price) const {
    StockTransaction s;
    s.symbol = symbol;
    s.units = units;
    s.price = price;
    s.date = DateTime{DateTime::now().microsecondsSinceEpoch - 100 * kDay};
    s.portfolioId = portfolioId;
    return s;
  }
  // NABIL's price moves to `ltp`; returns once the totals and every region have followed.
  bool reprice(test::UiTester& t, double ltp) {
    const double before = t.container().read(portfolioTotalsProvider).marketValue;
    dynamic_cast<ListedStocks&>(t.container().notifier(stockProvider)).reprice("NABIL", ltp);
    const bool moved = t.pumpUntil(
        [&] { return t.container().read(portfolioTotalsProvider).marketValue != before; });
    t.settle();
    return moved;
  }
  // Marks `widget`, so a test can tell the same widget from a new one in its place.
  static void mark(Gtk::Widget* widget) {
    g_object_set_data(G_OBJECT(widget->gobj()), "test-mark", GINT_TO_POINTER(1));
  }
  static bool marked(Gtk::Widget* widget) {
    return widget != nullptr && g_object_get_data(G_OBJECT(widget->gobj()), "test-mark");
  }
  // Every text under the widget named `name`.
  static std::vector<std::string> textsOf(test::UiTester& t, const std::string& name) {
    std::vector<std::string> texts;
    if (Gtk::Widget* w = t.find(name)) labelsUnder(w, texts);
    return texts;
  }
  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::string portfolioId;
};

TEST_F(PortfolioV3LivePrices, APressHeldOnAHoldingCardThroughPricesOpensItsHolding) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ASSERT_TRUE(holdTwo(t));
  Gtk::Widget* card = t.find("holding-NABIL");
  ASSERT_TRUE(t.pumpUntil([&] { return card->get_mapped() && card->get_allocated_width() > 1; }));
  mark(card);
  mark(t.find("holding-more-NABIL"));
  const std::vector<std::string> texts = textsOf(t, "holding-NABIL");
  ASSERT_TRUE(has(texts, "Rs 5,200"));
  const std::string profitBefore = texts[texts.size() - 2];  // the chip, then the side text
  ASSERT_EQ(profitBefore.rfind("+ Rs", 0), 0u) << profitBefore;

  // The toolkit times a long press on the machine's clock: a press held this long is a tap
  // however slowly the pushes go.
  GtkSettings* settings = gtk_settings_get_default();
  gint longPress = 0;
  g_object_get(settings, "gtk-long-press-time", &longPress, nullptr);
  g_object_set(settings, "gtk-long-press-time", 600000, nullptr);
  struct Restore {
    GtkSettings* settings;
    gint value;
    ~Restore() { g_object_set(settings, "gtk-long-press-time", value, nullptr); }
  } restore{settings, longPress};

  HeldPointer held(card, 30, 20);
  for (double ltp : {530.0, 545.0, 560.0}) ASSERT_TRUE(reprice(t, ltp));
  // The figures changed on the card under the pointer; the card, its button and its place stayed.
  EXPECT_TRUE(has(textsOf(t, "holding-NABIL"), "Rs 5,600"));
  EXPECT_FALSE(has(textsOf(t, "holding-NABIL"), profitBefore)) << profitBefore;
  ASSERT_TRUE(marked(t.find("holding-NABIL")));  // else the press went with the old card
  EXPECT_TRUE(marked(t.find("holding-more-NABIL")));
  held.release(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-add-transaction") != nullptr; }, 20000));
}

TEST_F(PortfolioV3LivePrices, APriceThatReordersTheCardsMovesThemAndANewHoldingBuildsTheList) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  ASSERT_TRUE(holdTwo(t));
  // Where the card stands in the list (both lie in the same window).
  auto yOf = [&](const char* name) { return t.find(name)->get_allocation().get_y(); };
  ASSERT_TRUE(t.pumpUntil([&] { return yOf("holding-NABIL") > 0; }));
  // Sorted by value: HDL (Rs 5,800) over NABIL (Rs 5,200) until NABIL is worth more.
  ASSERT_LT(yOf("holding-HDL"), yOf("holding-NABIL"));
  mark(t.find("holding-NABIL"));
  mark(t.find("holding-HDL"));
  ASSERT_TRUE(reprice(t, 700));
  ASSERT_TRUE(t.pumpUntil([&] { return yOf("holding-NABIL") < yOf("holding-HDL"); }));
  EXPECT_TRUE(marked(t.find("holding-NABIL")));
  EXPECT_TRUE(marked(t.find("holding-HDL")));
  EXPECT_EQ(textsOf(t, "holdings-count"), std::vector<std::string>{"2"});
  // Below its cost NABIL turns to a loss and back under HDL, on the same card.
  ASSERT_TRUE(reprice(t, 300));
  ASSERT_TRUE(t.pumpUntil([&] { return yOf("holding-HDL") < yOf("holding-NABIL"); }));
  const std::vector<std::string> loss = textsOf(t, "holding-NABIL");
  EXPECT_TRUE(std::any_of(loss.begin(), loss.end(),
                          [](const std::string& s) { return s.rfind("- Rs", 0) == 0; }));
  EXPECT_TRUE(marked(t.find("holding-NABIL")));

  // A new holding is a new set of cards: the list is built again with it.
  auto repository = t.container().read(portfolioV3RepositoryProvider);
  repository->addTransactions({buy("NICA", 5, 800)}, [](Outcome<int>) {});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NICA") != nullptr; }, 20000));
  t.settle();
  EXPECT_FALSE(marked(t.find("holding-NABIL")));
  EXPECT_NE(t.find("holding-HDL"), nullptr);
  EXPECT_EQ(textsOf(t, "holdings-count"), std::vector<std::string>{"3"});
}

// Prices reach the hero card in place: its toggle and open details stay the widgets they are.
TEST_F(PortfolioV3LivePrices, TheHeroTakesPricesInPlaceAndKeepsItsToggle) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ASSERT_TRUE(holdTwo(t));
  t.settle();
  ASSERT_NE(t.find("hero-details"), nullptr);
  mark(t.find("hero-details"));
  const std::vector<std::string> before = textsOf(t, "pv3-hero");
  for (double ltp : {530.0, 545.0}) ASSERT_TRUE(reprice(t, ltp));
  EXPECT_TRUE(marked(t.find("hero-details")));
  EXPECT_NE(textsOf(t, "pv3-hero"), before);

  ASSERT_TRUE(t.tap("hero-details"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hero-details-panel") != nullptr; }));
  t.settle();
  mark(t.find("hero-details-panel"));
  const std::vector<std::string> open = textsOf(t, "hero-details-panel");
  ASSERT_TRUE(reprice(t, 600));
  EXPECT_TRUE(marked(t.find("hero-details-panel")));
  EXPECT_NE(textsOf(t, "hero-details-panel"), open);
}

TEST_F(PortfolioV3LivePrices, TheShareSheetKeepsItsChoicesWidgetsAndShareThroughPrices) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ASSERT_TRUE(holdTwo(t));
  ASSERT_TRUE(t.tap("share"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-share-card") != nullptr; }));
  ASSERT_TRUE(t.tap("privacy-Hide stock names"));
  ASSERT_TRUE(t.pumpUntil([&] { return has(textsOf(t, "pv3-share-card"), "Commercial Banks"); }));
  t.settle();
  const std::vector<std::string> before = textsOf(t, "pv3-share-card");
  for (const char* name : {"privacy-Hide stock names", "privacy-Percentages only",
                           "share-portfolio", "share-preview"}) {
    ASSERT_NE(t.find(name), nullptr) << name;
    mark(t.find(name));
  }

  for (double ltp : {530.0, 545.0, 600.0}) ASSERT_TRUE(reprice(t, ltp));
  // The preview follows the prices; the choice and every control stay as they were.
  const std::vector<std::string> after = textsOf(t, "pv3-share-card");
  EXPECT_NE(after, before);
  EXPECT_TRUE(has(after, "Commercial Banks"));
  EXPECT_FALSE(has(after, "NABIL"));
  for (const char* name : {"privacy-Hide stock names", "privacy-Percentages only",
                           "share-portfolio", "share-preview"}) {
    EXPECT_TRUE(marked(t.find(name))) << name;
  }

  // A share under way outlasts a price: the scope stays busy, then the sheet closes.
  std::function<void()> finish;
  BrandedShareScope::setPresenterForTesting(
      [&](Gtk::Widget*, const std::string&, const std::string&, const std::string&,
          std::function<void()> finished) { finish = std::move(finished); });
  ASSERT_TRUE(t.tap("share-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return static_cast<bool>(finish); }, 20000));
  // Meanwhile the same button reads "Preparing…" and takes no second press.
  EXPECT_TRUE(t.hasText("Preparing\u2026"));
  EXPECT_FALSE(t.tap("share-portfolio"));
  ASSERT_TRUE(reprice(t, 610));
  EXPECT_TRUE(marked(t.find("share-portfolio")));
  EXPECT_TRUE(t.hasText("Preparing\u2026"));
  EXPECT_NE(t.find("pv3-share-card"), nullptr);
  finish();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-share-card") == nullptr; }, 20000));
}

}  // namespace
}  // namespace veltaro
