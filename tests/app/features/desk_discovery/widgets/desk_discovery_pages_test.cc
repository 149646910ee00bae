// The desktop discovery pages at desktop width over data the tests give: the frame's first-row
// inspector, the click rule's preview in a narrow frame, columns that drop as the table narrows,
// the empty and failure states, and each page's own controls; screenshots in both themes.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <nlohmann/json.hpp>
#include <set>

#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "app/features/desk_discovery/pages/bulk_transactions_page.h"
#include "app/features/desk_discovery/pages/desk_ai_watchlist_page.h"
#include "app/features/desk_discovery/pages/desk_bulk_transactions_page.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market_lists/pages/desk_dividend_leaderboard_page.h"
#include "app/features/market_lists/pages/desk_hot_trending_page.h"
#include "app/features/market_lists/pages/desk_trending_page.h"
#include "app/features/market_lists/pages/dividend_leaderboard_page.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/dividend_service.h"
#include "app/features/trending/notifiers/trending_notifier.h"
#include "app/features/trending/repositories/trending_repository.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// Presses the button that shows `text` (a label of the same text elsewhere is not a button).
bool pressButtonShowing(test::UiTester& t, const std::string& text) {
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* l = dynamic_cast<Gtk::Label*>(w);
         return l != nullptr && l->get_text() == text && l->get_mapped();
       })) {
    for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
      if (auto* b = dynamic_cast<Gtk::Button*>(up)) {
        b->clicked();
        t.pump();
        return true;
      }
    }
  }
  return false;
}

class FakeDividends : public DividendService {
 public:
  FakeDividends() : DividendService(nullptr) {}
  void getRecentDividends(const std::string&, int, LifetimeToken,
                          std::function<void(Outcome<std::vector<DividendEntry>>)> done) override {
    if (historyFails) {
      done(Outcome<std::vector<DividendEntry>>::failure(
          std::make_exception_ptr(std::runtime_error("down"))));
      return;
    }
    DividendEntry d;
    d.fiscalYearAd = "2023/2024";
    d.bonusPct = 5;
    d.cashPct = 7.5;
    d.totalDividendPct = 12.5;
    done(Outcome<std::vector<DividendEntry>>::success({d, d}));
  }
  void getLeaderboard(const std::string& sort, const std::optional<std::string>& year,
                      LifetimeToken,
                      std::function<void(Outcome<DividendLeaderboardResult>)> done) override {
    calls.push_back(sort + "|" + year.value_or("latest"));
    if (fails) {
      done(Outcome<DividendLeaderboardResult>::failure(
          std::make_exception_ptr(std::runtime_error("refused"))));
      return;
    }
    DividendLeaderboardResult r;
    r.sort = sort;
    r.fiscalYear = year.value_or("2081/82");
    for (int i = 0; i < rows; ++i) {
      DividendLeaderboardEntry e;
      e.symbol = "SYM" + std::to_string(i);
      e.companyName = i == 1 ? "" : "Company " + std::to_string(i);
      e.sector = "Commercial Banks";
      e.totalDividendPct = 30 - i;
      e.bonusPct = 10;
      e.cashPct = 20 - i;
      e.dividendYield = 2 + i;
      e.currentPrice = 500 + i;
      e.fiscalYearAd = "2024/2025";
      e.fiscalYearBs = "2081/82";
      e.bookClosureDateAd = i == 0 ? std::optional<std::string>("not a date") : std::nullopt;
      r.entries.push_back(e);
    }
    done(Outcome<DividendLeaderboardResult>::success(std::move(r)));
  }
  std::vector<std::string> calls;
  bool fails = false;
  bool historyFails = false;
  int rows = 3;
};

TEST(DeskDiscoveryPagesTest, LeaderboardInspectsTheFirstRowAndDropsColumnsAsItNarrows) {
  auto service = std::make_shared<FakeDividends>();
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(
      std::make_unique<DividendLeaderboardPage>(),
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 companies"); }));
  EXPECT_TRUE(t.hasText("Dividend Leaderboard"));
  EXPECT_TRUE(t.hasText("FY 2081/82"));
  // An empty company name shows the sector's long name; a book close that is no date shows as sent.
  EXPECT_TRUE(t.hasText("not a date"));
  // Wide: the first row's inspector with its dividend facts and history.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("disco-inspector-SYM0") != nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("History"); }));
  EXPECT_TRUE(t.hasText("2024/2025 (2081/82)"));
  // The history's year column is three parts of nine, each figure two.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("dividend-history-head") != nullptr; }));
  t.settle();
  {
    auto* head = dynamic_cast<Gtk::Container*>(t.find("dividend-history-head"));
    ASSERT_NE(head, nullptr);
    const auto cells = head->get_children();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_NEAR(cells[0]->get_allocated_width(), 1.5 * cells[1]->get_allocated_width(), 2);
    EXPECT_NEAR(cells[1]->get_allocated_width(), cells[3]->get_allocated_width(), 2);
  }
  t.screenshot("desk_dividend_leaderboard_1280_dark");
  t.setDark(false);
  t.screenshot("desk_dividend_leaderboard_1280_light");

  // The yield sort asks the notifier; the page keeps no sort of its own.
  ASSERT_TRUE(pressButtonShowing(t, "Yield"));
  ASSERT_TRUE(t.pumpUntil([&] { return service->calls.size() == 2; }));
  EXPECT_EQ(service->calls.back(), "yield|latest");

  // The room a 1280 px window leaves beside the open rail keeps the inspector.
  t.resize(1044, 860);
  t.settle();
  EXPECT_NE(t.find("disco-inspector-SYM0"), nullptr);
  EXPECT_TRUE(t.hasText("History"));
  t.screenshot("desk_dividend_leaderboard_1044_light");

  // Narrower: no inspector pane; Sector goes first.
  t.resize(1000, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("disco-inspector-SYM0") == nullptr; }));
  t.screenshot("desk_dividend_leaderboard_1000_light");
  t.setDark(true);
  t.screenshot("desk_dividend_leaderboard_1000_dark");
}

// A page that shows one desktop discovery page at any width, so a test reaches its frame.
template <typename P>
class DeskHost : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return page.build(ctx); }
  P page;
};

// A frame over three rows and ten columns of 80 px, the first never dropped, the others going
// from the last; it notes each table it builds: whether an inspector stood beside it, and how
// many columns it had.
class FittedFramePage : public ui::Page {
 public:
  struct Built {
    bool inspected = false;
    std::size_t columns = 0;
  };
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [this](ui::BuildContext& c) {
      DiscoFrame<std::string>::Fields f{
          .title = "Fitted",
          .filters = {ui::gap(40)},
          .rows = std::vector<std::string>{"R0", "R1", "R2"},
          .keyOf = [](const std::string& r) { return r; },
          .tableBuilder = [this](ui::BuildContext&,
                                 const DiscoSelection<std::string>& sel) -> Gtk::Widget* {
            std::vector<DiscoCol<std::string>> cols;
            for (int i = 0; i < 10; ++i) {
              cols.push_back({.column = {.label = "C" + std::to_string(i),
                                         .width = 80.0,
                                         .cell = DeskCellFn<std::string>([](const std::string& r) {
                                           return static_cast<Gtk::Widget*>(ui::text(r));
                                         })},
                              .priority = i == 0 ? 0 : 10 - i});
            }
            Gtk::Widget* table =
                frame.table({.key = "fitted", .columns = cols, .rows = {"R0", "R1", "R2"}}, sel);
            built.push_back({sel.selectedKey.has_value(), frame.shownColumns()});
            return table;
          },
          .inspector = [](ui::BuildContext&, const std::string& r, std::function<void()>)
              -> Gtk::Widget* { return ui::text("Inspect " + r); }};
      return frame.build(c, std::move(f));
    });
  }
  DiscoFrame<std::string> frame;
  std::vector<Built> built;
};

// Widened until the inspector opens beside the results, the first table built beside it has the
// columns of the room it gets there, not those of the wider room it had before.
TEST(DeskDiscoveryPagesTest, TableBesideANewInspectorIsFittedToItsRoomAtOnce) {
  test::UiTester t({.width = 1000, .height = 700, .dark = false});
  auto host = std::make_unique<FittedFramePage>();
  auto& page = *host;
  t.mountPage(std::move(host));
  ASSERT_TRUE(t.pumpUntil([&] { return !page.frame.wide() && t.hasText("R2"); }));
  t.settle();
  ASSERT_FALSE(page.built.empty());
  const std::size_t narrowCount = page.built.back().columns;
  page.built.clear();
  t.resize(1044, 700);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Inspect R0"); }));
  t.settle();
  const auto first = std::find_if(page.built.begin(), page.built.end(),
                                  [](const FittedFramePage::Built& b) { return b.inspected; });
  ASSERT_NE(first, page.built.end());
  const std::size_t fitted = page.built.back().columns;
  EXPECT_LT(fitted, narrowCount);
  EXPECT_EQ(first->columns, fitted);
}

TEST(DeskDiscoveryPagesTest, NarrowFramePreviewsAClick350msLater) {
  auto service = std::make_shared<FakeDividends>();
  test::UiTester t({.width = 1000, .height = 860, .dark = false});
  auto host = std::make_unique<DeskHost<DeskDividendLeaderboardPage>>();
  auto& frame = host->page.frame();
  t.mountPage(
      std::move(host),
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 companies") && !frame.wide(); }));
  // A pointer click selects the row; the preview waits 350 ms.
  frame.pointerReleased();
  ASSERT_TRUE(t.tap("SYM2"));
  EXPECT_EQ(frame.selectedKey(), std::optional<std::string>("SYM2"));
  t.advance(349ms);
  t.pump();
  EXPECT_FALSE(t.hasText("History"));
  t.advance(2ms);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("History"); }));
  t.screenshot("desk_dividend_leaderboard_preview_1000_light");
}

TEST(DeskDiscoveryPagesTest, LeaderboardFailuresAreNotEmptyLists) {
  auto service = std::make_shared<FakeDividends>();
  service->fails = true;
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(
      std::make_unique<DividendLeaderboardPage>(),
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  EXPECT_FALSE(t.hasText("0 companies"));
  service->fails = false;
  service->rows = 0;
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("0 companies"); }));
  // A failed refresh keeps the rows and says when they arrived.
  service->rows = 3;
  t.container().notifier(dividendLeaderboardProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 companies"); }));
  service->fails = true;
  t.container().notifier(dividendLeaderboardProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't update"); }));
  EXPECT_TRUE(t.hasText("3 companies"));
  const auto texts = t.texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return text.starts_with("Showing data from ");
  }));
}

class FakeHotRankings : public HotTrendingRankingsNotifier {
 public:
  explicit FakeHotRankings(std::function<RankingState(TopTradersSector)> answer)
      : answer_(std::move(answer)) {}
  RankingState build() override { return answer_(ref().watch(hotTrendingSectorProvider)); }

 private:
  std::function<RankingState(TopTradersSector)> answer_;
};

RankingEntry ranking(std::string symbol, std::int64_t trades, double turnover) {
  RankingEntry e;
  e.symbol = std::move(symbol);
  e.companyName = e.symbol + " Ltd";
  e.ltp = 100;
  e.percentChange = 1.5;
  e.volume = 12000;
  e.turnover = turnover;
  e.transactions = trades;
  return e;
}

TEST(DeskDiscoveryPagesTest, HotListSharesAndEmptyAndFailedAnswers) {
  std::map<TopTradersSector, RankingState> answers;
  answers.emplace(TopTradersSector::all,
                  RankingState::success({ranking("NABIL", 300, 3e6), ranking("UPPER", 100, 1e6),
                                         ranking("ZERO", 0, 0)}));
  answers.emplace(TopTradersSector::banking, RankingState::success({}));
  answers.emplace(
      TopTradersSector::hydroPower,
      RankingState::error(ApiError{"ranking_failed", "Something went wrong.", 500, std::nullopt}));
  auto host = std::make_unique<DeskHost<DeskHotTrendingPage>>();
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::move(host), {hotTrendingRankingsProvider.overrideWith([&answers] {
                return std::make_unique<FakeHotRankings>(
                    [&answers](TopTradersSector s) { return answers.at(s); });
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 most traded stocks"); }));
  // The first row's inspector: its rank and share of the trades.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Share of top 3"); }));
  EXPECT_TRUE(t.hasText("#1 of 3"));
  EXPECT_TRUE(t.hasText("75.0%"));
  EXPECT_TRUE(t.hasText("-"));  // the stock without trades has no average trade
  t.screenshot("desk_hot_trending_1280_dark");
  t.setDark(false);
  t.screenshot("desk_hot_trending_1280_light");
  // A real empty answer, then a failure: the failure is never "No trades yet".
  t.container().notifier(hotTrendingSectorProvider).set(TopTradersSector::banking);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No trades yet"); }));
  t.container().notifier(hotTrendingSectorProvider).set(TopTradersSector::hydroPower);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  EXPECT_FALSE(t.hasText("No trades yet"));
  t.resize(1000, 860);
  t.screenshot("desk_hot_trending_1000_light");
}

class FakeBulkDay : public BulkDayNotifier {
 public:
  explicit FakeBulkDay(BulkDay day) : day_(std::move(day)) {}

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<BulkDay>)> done) override {
    done(Outcome<BulkDay>::success(day_));
  }

 private:
  BulkDay day_;
};

BulkTransactionModel bulkDeal(std::int64_t id, std::string symbol, double amount, std::string buyer,
                              std::string seller) {
  BulkTransactionModel d;
  d.contractId = id;
  d.symbol = std::move(symbol);
  d.companyName = d.symbol + " Limited";
  d.quantity = 1000;
  d.rate = amount / 1000;
  d.amount = amount;
  d.buyerBrokerId = std::move(buyer);
  d.buyerBrokerName = "Buyer Securities Pvt Ltd";
  d.sellerBrokerId = std::move(seller);
  d.sellerBrokerName = "Seller Capital Limited";
  d.tradedTime = NepalWallTime{2026, 1, 5, 11, static_cast<int>(id), 0};
  return d;
}

TEST(DeskDiscoveryPagesTest, BulkDaySwitchesViewsAndSaysWhenTheCapCutIt) {
  BulkDayTotals totals;
  totals.totalAmount = 9e9;
  totals.totalQuantity = 9000000;
  totals.totalTrades = 2345;
  const BulkDay day =
      BulkDay::build("2026-01-05",
                     {bulkDeal(1, "NABIL", 5e6, "58", "58"), bulkDeal(2, "NABIL", 1e6, "12", "34"),
                      bulkDeal(3, "UPPER", 2e6, "58", "34")},
                     totals);
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<BulkTransactionsPage>(),
              {bulkDayProvider.overrideWith([day] { return std::make_unique<FakeBulkDay>(day); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 deals"); }));
  // The strip counts the loaded deals and names the cap.
  EXPECT_TRUE(t.hasText("First 3 of 2,345 deals"));
  EXPECT_TRUE(t.hasText("Biggest"));
  EXPECT_TRUE(t.hasText("Same broker"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest of the day"); }));
  t.screenshot("desk_bulk_deals_1280_dark");
  ASSERT_TRUE(t.tap("Stocks"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top buyer"); }));
  ASSERT_TRUE(t.tap("Brokers"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 brokers"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open broker"); }));
  t.setDark(false);
  t.screenshot("desk_bulk_brokers_1280_light");
  t.resize(1000, 860);
  t.screenshot("desk_bulk_brokers_1000_light");
}

// The live list of two stocks; `move` gives NABIL a new price.
class BulkStocks : public StockNotifier {
 public:
  void move(double ltp) { setState(AppState<StockListPtr>::success(list(ltp))); }
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::success(list(4900)); }

 private:
  static StockListPtr list(double nabil) {
    StockModel a, b;
    a.symbol = "NABIL";
    a.ltp = nabil;
    b.symbol = "UPPER";
    b.ltp = 2100;
    return std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{a, b});
  }
};

TEST(DeskDiscoveryPagesTest, BulkDayTakesPricesInTheCellsShown) {
  const BulkDay day = BulkDay::build(
      "2026-01-05", {bulkDeal(1, "NABIL", 5e6, "58", "12"), bulkDeal(2, "UPPER", 2e6, "58", "34")},
      BulkDayTotals{});
  BulkStocks* stocks = nullptr;
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  t.mountPage(std::make_unique<BulkTransactionsPage>(),
              {bulkDayProvider.overrideWith([day] { return std::make_unique<FakeBulkDay>(day); }),
               stockProvider.overrideWith([&stocks] {
                 auto made = std::make_unique<BulkStocks>();
                 stocks = made.get();
                 return made;
               })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 deals"); }));
  ASSERT_NE(stocks, nullptr);
  auto tables = [&] {
    return t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w) != nullptr; });
  };
  auto labels = [&](const std::string& text) {
    return t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == text;
    });
  };
  auto texts = [&] {
    std::multiset<std::string> out;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Label*>(w); }))
      out.insert(dynamic_cast<Gtk::Label*>(w)->get_text());
    return out;
  };
  // NABIL's deal in the inspector: the text after its "Vs LTP" fact.
  auto inspector = [&]() -> Gtk::Widget* {
    auto found = t.findAll([](Gtk::Widget* w) {
      const std::string name = w->get_name();
      return name.rfind("disco-inspector-", 0) == 0 && name.find(":NABIL:") != std::string::npos &&
             w->get_mapped();
    });
    return found.size() == 1 ? found.front() : nullptr;
  };
  if (inspector() == nullptr) {
    ASSERT_TRUE(t.tap("NABIL"));
  }
  ASSERT_TRUE(t.pumpUntil([&] { return inspector() != nullptr; }));
  auto vsLtp = [&]() -> Gtk::Label* {
    std::vector<Gtk::Label*> shown;
    std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w)) shown.push_back(l);
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) walk(child);
      }
    };
    walk(inspector());
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
      if (shown[i]->get_text() == "Vs LTP") return shown[i + 1];
    }
    return nullptr;
  };
  t.settle();
  Gtk::Label* fact = vsLtp();
  ASSERT_NE(fact, nullptr);
  const std::string factBefore = fact->get_text();
  const auto table = tables();
  ASSERT_EQ(table.size(), 1u);
  const auto upper = labels("UPPER");
  ASSERT_FALSE(upper.empty());
  const auto before = texts();

  // NABIL's price moves: its "Vs LTP" changes in the same table and in the inspector's facts
  // shown, UPPER's row is left as it was.
  stocks->move(5100);
  t.pump();
  EXPECT_EQ(tables(), table);
  EXPECT_EQ(labels("UPPER"), upper);
  EXPECT_NE(texts(), before);
  EXPECT_EQ(vsLtp(), fact);
  EXPECT_NE(fact->get_text(), factBefore);
}

class FakeScreener : public AiWatchlistRepository {
 public:
  FakeScreener() : AiWatchlistRepository(nullptr) {}
  void scan(const WatchlistQuery& q, LifetimeToken,
            std::function<void(Outcome<WatchlistResponse>)> done) override {
    queries.push_back(q);
    WatchlistResponse r;
    r.meta.asOfDate = "2026-01-05";
    WatchlistRow a{.symbol = "NABIL",
                   .companyName = "Nabil Bank",
                   .ltp = 500,
                   .changePct = 1.2,
                   .score = 88,
                   .baseScore = 80};
    a.breakdown["value"] = FactorScore{.score = 70};
    a.structureBonus = 3;
    a.tags = {"Overbought RSI", "Broker accumulation"};
    WatchlistRow b{.symbol = "UPPER", .sector = "Hydro Power", .ltp = 200, .score = 45};
    r.results = {a, b};
    done(Outcome<WatchlistResponse>::success(std::move(r)));
  }
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<WatchlistDiscovery>)> done) override {
    WatchlistDiscovery d;
    d.sectors = {WatchlistSector{.slug = "banking", .displayName = "Commercial Banks"}};
    d.presetWeights["swing"] = {{"value", 0.3}, {"rsi", 0.1}};
    done(Outcome<WatchlistDiscovery>::success(std::move(d)));
  }
  void fetchSymbol(const std::string&, WatchlistPreset, LifetimeToken,
                   std::function<void(Outcome<std::optional<WatchlistRow>>)> done) override {
    done(Outcome<std::optional<WatchlistRow>>::success(std::nullopt));
  }
  std::vector<WatchlistQuery> queries;
};

TEST(DeskDiscoveryPagesTest, AiWatchlistPicksFactorsAndLiquidityTyping) {
  auto screener = std::make_shared<FakeScreener>();
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  auto host = std::make_unique<DeskHost<DeskAiWatchlistPage>>();
  auto& frame = host->page.frame();
  t.mountPage(std::move(host), {aiWatchlistRepositoryProvider.overrideWithValue(
                                   std::shared_ptr<AiWatchlistRepository>(screener))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 swing picks"); }));
  EXPECT_TRUE(t.hasText("Factors"));
  EXPECT_TRUE(t.hasText("Liquid stocks only"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Signals"); }));
  EXPECT_TRUE(t.hasText("Elite"));
  // The factor headers explain what each factor measures.
  for (const char* tip :
       {"P/E against peers", "Net profit", "3 month price change", "RSI entry timing",
        "Price against its average", "Volume against its average", "Bollinger squeeze"}) {
    EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == tip; }).empty())
        << tip;
  }
  // Each factor's label stands over its column, right of the symbols.
  {
    Gtk::Widget* first = t.find("factor-row-NABIL");
    ASSERT_NE(first, nullptr);
    int above = 0;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == "Value";
         })) {
      int x = 0, y = 0;
      if (!w->translate_coordinates(*first, 0, 0, x, y) || y >= 0 || y < -60) continue;
      if (x < -20 || x > first->get_allocated_width()) continue;  // not over the grid
      ++above;
      EXPECT_GE(x, 84);
    }
    EXPECT_EQ(above, 1);
  }
  t.screenshot("desk_ai_watchlist_1280_dark");
  // Typed a key at a time, a minimum price keeps the caret in its field while its first digit
  // brings the reset link, and the fields stay where they were in a pane scrolled to its end.
  t.resize(1280, 340);
  auto* price = dynamic_cast<Gtk::Entry*>(t.find("ai-min-price"));
  ASSERT_NE(price, nullptr);
  EXPECT_FALSE(t.hasText("Reset"));
  {
    auto* pane = dynamic_cast<Gtk::ScrolledWindow*>(price->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(pane, nullptr);
    auto adj = pane->get_vadjustment();
    ASSERT_GT(adj->get_upper() - adj->get_page_size(), 30)
        << adj->get_upper() << " " << adj->get_page_size() << " " << pane->get_allocated_height();
    adj->set_value(adj->get_upper() - adj->get_page_size());
    t.pump();
  }
  auto placeOf = [&](const char* name) {
    Gtk::Widget* w = t.find(name);
    int x = -1, y = -1;
    if (w != nullptr) w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y);
    return std::pair{x, y};
  };
  const auto pricePlace = placeOf("ai-min-price");
  const auto turnoverPlace = placeOf("ai-min-turnover");
  price->grab_focus();
  price->select_region(0, -1);
  for (guint key : {GDK_KEY_1, GDK_KEY_5, GDK_KEY_0}) {
    t.key(key);
    t.advance(300ms);
    t.pump();
  }
  price = dynamic_cast<Gtk::Entry*>(t.find("ai-min-price"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->get_text(), "150");
  EXPECT_TRUE(price->is_focus());  // the window's focus (a resized test window loses its own)
  EXPECT_TRUE(t.hasText("Reset"));
  EXPECT_EQ(placeOf("ai-min-price"), pricePlace);
  EXPECT_EQ(placeOf("ai-min-turnover"), turnoverPlace);
  t.resize(1280, 860);
  // Typing a minimum turnover in lakh: 12.5 sets 1250000 once the wait is over.
  ASSERT_TRUE(t.enter("ai-min-turnover", "12.5"));
  t.advance(300ms);
  ASSERT_TRUE(t.pumpUntil([&] {
    return !screener->queries.empty() && screener->queries.back().minTurnover == 1250000;
  }));
  EXPECT_TRUE(t.hasText("Reset"));
  // A click on a factor-grid row selects that stock.
  frame.pointerReleased();
  ASSERT_TRUE(t.tap("factor-row-UPPER"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("disco-inspector-UPPER") != nullptr; }));
  t.setDark(false);
  t.screenshot("desk_ai_watchlist_1280_light");
  // Beside the inspector in the room a 1280 px window leaves next to the rail, the factor
  // labels shrink to fit their columns rather than lose letters.
  t.resize(1044, 860);
  t.settle();
  for (const char* factor : {"Value", "Quality", "Momentum", "RSI", "Trend", "Volume", "Squeeze"}) {
    const auto shown = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == factor && l->get_mapped();
    });
    ASSERT_FALSE(shown.empty()) << factor;
    for (Gtk::Widget* w : shown) {
      EXPECT_FALSE(static_cast<Gtk::Label*>(w)->get_layout()->is_ellipsized()) << factor;
    }
  }
  t.screenshot("desk_ai_watchlist_1044_light");
  t.resize(1000, 860);
  t.screenshot("desk_ai_watchlist_1000_light");
}

// The inspector's star saves the picked stock to the user's watchlist, as the app wires it.
TEST(DeskDiscoveryPagesTest, AiWatchlistInspectorSavesThePickToTheWatchlist) {
  const DeskStockInspectorHooks saved = DeskStockInspectorHooks::instance();
  installStockInspectorActions();
  test::ScriptedServer server;
  server.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server.set("GET /api/watchlists/A/items", {200, R"({"items": []})"});
  // The post is answered once the list reads the stock in it (read before the post, the list
  // does not hold it yet, so the stock is posted).
  server.set("POST /api/watchlists/A/items",
             {201, R"({"item": {"watchlistId": "A", "symbol": "NABIL"}})", 0, true});
  auto screener = std::make_shared<FakeScreener>();
  {
    test::UiTester t({.width = 1280, .height = 860, .dark = true});
    t.mountPage(std::make_unique<DeskHost<DeskAiWatchlistPage>>(),
                {aiWatchlistRepositoryProvider.overrideWithValue(
                     std::shared_ptr<AiWatchlistRepository>(screener)),
                 veltaroApiClientProvider.overrideWithValue(server.client())});
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("disco-inspector-NABIL") != nullptr; }));
    ASSERT_TRUE(t.pumpUntil([&] {
      const auto& selected = t.container().read(selectedWatchlistProvider);
      Gtk::Widget* star = t.find("quick-view-watchlist");
      return selected && star != nullptr && star->get_tooltip_text() == "Add to watchlist";
    }));
    ASSERT_TRUE(t.tap("quick-view-watchlist"));
    ASSERT_TRUE(t.pumpUntil([&] { return server.count("POST", "/api/watchlists/A/items") == 1; }));
    server.set("GET /api/watchlists/A/items",
               {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL"}]})"});
    server.release();
    ASSERT_TRUE(t.pumpUntil([&] {
      Gtk::Widget* star = t.find("quick-view-watchlist");
      return star != nullptr && star->get_tooltip_text() == "Remove from watchlist";
    }));
    EXPECT_EQ(server.count("POST", "/api/watchlists/A/items"), 1u);
    nlohmann::json sent;
    for (const auto& seen : server.seen()) {
      if (seen.method == "POST") sent = nlohmann::json::parse(seen.body);
    }
    EXPECT_EQ(sent["symbol"], "NABIL");
  }
  DeskStockInspectorHooks::instance() = saved;
}

class FakeTrending : public TrendingRepository {
 public:
  FakeTrending() : TrendingRepository(nullptr) {}
  void fetchTrending(const TrendingQuery& q, LifetimeToken,
                     std::function<void(Outcome<TrendingResponse>)> done) override {
    queries.push_back(q);
    if (hold) {
      held = std::move(done);
      return;
    }
    TrendingResponse r;
    r.windowDays = q.windowDays;
    r.matched = 42;
    for (int i = 0; i < 3; ++i) {
      TrendingStock st;
      st.rank = i + 1;
      st.symbol = "TR" + std::to_string(i);
      st.companyName = "Trend " + std::to_string(i);
      st.sector = "Hydro Power";
      st.ltp = 300 + i;
      st.changePct = i - 1.0;
      st.score = 60 - 20 * i;
      st.components = {.turnover = 50, .volume = 70, .transactions = 30, .movement = 10};
      st.turnover = 5e7;
      st.volume = 1e5;
      st.transactions = 900;
      st.profit = -2500000;
      st.pe = 0;
      r.stocks.push_back(st);
    }
    done(Outcome<TrendingResponse>::success(std::move(r)));
  }
  void fetchDiscovery(LifetimeToken, std::function<void(TrendingDiscovery)> done) override {
    done(TrendingDiscovery::builtIn());
  }
  std::vector<TrendingQuery> queries;
  bool hold = false;  // keeps the next reply unanswered in `held`
  std::function<void(Outcome<TrendingResponse>)> held;
};

TEST(DeskDiscoveryPagesTest, TrendingPendsEditsUntilShowResults) {
  auto repo = std::make_shared<FakeTrending>();
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  auto host = std::make_unique<DeskHost<DeskTrendingPage>>();
  auto& page = host->page;
  t.mountPage(
      std::move(host),
      {trendingRepositoryProvider.overrideWithValue(std::shared_ptr<TrendingRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 trending stocks"); }));
  EXPECT_TRUE(t.hasText("Last 2 weeks"));
  EXPECT_TRUE(t.hasText("Breadth"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Breakdown"); }));
  EXPECT_TRUE(t.hasText("Rank 1 of 42"));
  EXPECT_TRUE(t.hasText("On fire"));
  t.screenshot("desk_trending_1280_dark");
  // A reload dims the pulse and the table over 220 ms; the header with its sort stays usable.
  {
    test::ManualAnimations time(t);
    repo->hold = true;
    t.container().notifier(trendingNotifierProvider).refresh();
    time.advance(0);
    ASSERT_NE(t.find("disco-table-panel"), nullptr);
    EXPECT_FALSE(t.find("disco-table-panel")->is_sensitive());
    const auto labels = t.findAll([](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && (l->get_text() == "3 trending stocks" || l->get_text() == "Breadth");
    });
    ASSERT_EQ(labels.size(), 2u);
    for (Gtk::Widget* w : labels) {
      EXPECT_EQ(w->is_sensitive(), static_cast<Gtk::Label*>(w)->get_text() != "Breadth");
    }
    time.advance(110);
    const double midway = t.find("disco-table-panel")->get_opacity();
    EXPECT_GT(midway, 0.55);
    EXPECT_LT(midway, 0.95);
    time.advance(150);
    EXPECT_NEAR(t.find("disco-table-panel")->get_opacity(), 0.5, 0.01);
    repo->hold = false;
    const TrendingQuery asked = repo->queries.back();
    repo->fetchTrending(asked, {}, std::move(repo->held));
    repo->queries.pop_back();
    time.advance(0);
    time.advance(260);
    EXPECT_TRUE(t.find("disco-table-panel")->is_sensitive());
    EXPECT_NEAR(t.find("disco-table-panel")->get_opacity(), 1.0, 0.01);
  }
  const std::size_t loads = repo->queries.size();
  // A range typed in crores is pending until "Show results".
  ASSERT_TRUE(t.enter("range-marketCap-min", "30000"));
  t.pump();
  ASSERT_TRUE(page.pending().has_value());
  EXPECT_EQ(page.pending()->filter("marketCapMin"), 300000000000.0);
  EXPECT_EQ(repo->queries.size(), loads);
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return repo->queries.size() == loads + 1; }));
  EXPECT_EQ(repo->queries.back().filter("marketCapMin"), 300000000000.0);
  EXPECT_FALSE(page.pending().has_value());
  // Reloads move the pane's footer into each new build: it keeps its place and its full label.
  for (const char* cap : {"40000", "50000", "60000"}) {
    ASSERT_TRUE(t.enter("range-marketCap-min", cap));
    t.pump();
    const std::size_t before = repo->queries.size();
    ASSERT_TRUE(t.tap("Show results"));
    ASSERT_TRUE(t.pumpUntil([&] { return repo->queries.size() == before + 1; }));
    t.settle();
  }
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         auto* l = dynamic_cast<Gtk::Label*>(w);
         return l != nullptr && l->get_text() == "Show results";
       })) {
    EXPECT_FALSE(static_cast<Gtk::Label*>(w)->get_layout()->is_ellipsized());
  }
  t.setDark(false);
  t.settle();
  // The pane built anew for the theme keeps the field as typed.
  auto* capMin = dynamic_cast<Gtk::Entry*>(t.find("range-marketCap-min"));
  ASSERT_NE(capMin, nullptr);
  EXPECT_EQ(capMin->get_text(), "60000");
  t.screenshot("desk_trending_1280_light");
  t.resize(1000, 900);
  t.screenshot("desk_trending_1000_light");
}

// Beside the filter pane and the inspector (a 1280 px window with the rail open) the results
// area is narrower than the columns that are never dropped: the stock column keeps the width it
// was counted with, and the table scrolls sideways.
TEST(DeskDiscoveryPagesTest, TrendingStockColumnKeepsItsWidthBesideTheInspector) {
  auto repo = std::make_shared<FakeTrending>();
  test::UiTester t({.width = 1044, .height = 860, .dark = false});
  t.mountPage(
      std::make_unique<DeskHost<DeskTrendingPage>>(),
      {trendingRepositoryProvider.overrideWithValue(std::shared_ptr<TrendingRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("disco-inspector-TR0") != nullptr; }));
  t.settle();
  for (const char* text : {"TR1", "Trend 1", "TR2", "Trend 2"}) {
    const auto shown = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == text && l->get_mapped();
    });
    ASSERT_FALSE(shown.empty()) << text;
    for (Gtk::Widget* w : shown) {
      EXPECT_FALSE(static_cast<Gtk::Label*>(w)->get_layout()->is_ellipsized()) << text;
    }
  }
  EXPECT_NE(t.find("desk-table-sideways"), nullptr);
  t.screenshot("desk_trending_1044_light");
}

TEST(DeskDiscoveryPagesTest, TrendingRangeKeepsARefusedBoundAndHoldsShowResults) {
  auto repo = std::make_shared<FakeTrending>();
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  auto host = std::make_unique<DeskHost<DeskTrendingPage>>();
  auto& page = host->page;
  t.mountPage(
      std::move(host),
      {trendingRepositoryProvider.overrideWithValue(std::shared_ptr<TrendingRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 trending stocks"); }));
  const std::size_t loads = repo->queries.size();
  auto* capMin = dynamic_cast<Gtk::Entry*>(t.find("range-marketCap-min"));
  ASSERT_NE(capMin, nullptr);
  // A sign or an exponent is neither dropped nor read as another number: the text stays, the
  // rule is named, and there are no results to show until it is mended.
  for (const char* typed : {"-5", "1e99"}) {
    ASSERT_TRUE(t.enter("range-marketCap-min", typed));
    t.pump();
    EXPECT_EQ(capMin->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a number of 0 or more")) << typed;
    EXPECT_FALSE(page.pending() && page.pending()->filter("marketCapMin")) << typed;
    EXPECT_FALSE(t.tap("Show results")) << typed;
  }
  ASSERT_TRUE(t.enter("range-pe-max", "25"));
  t.settle();
  t.screenshot("desk_trending_refused_bound_1280_dark");
  EXPECT_FALSE(t.tap("Show results"));  // the other field is still refused
  EXPECT_EQ(repo->queries.size(), loads);
  // A key in a fundamentals field leaves the choices above it as they are; a choice made after
  // it keeps what was typed.
  Gtk::Widget* showTop = t.findShown("Show top");
  ASSERT_TRUE(t.enter("range-marketCap-min", "5"));
  t.pump();
  EXPECT_FALSE(t.hasText("Enter a number of 0 or more"));
  EXPECT_EQ(t.findShown("Show top"), showTop);
  ASSERT_TRUE(t.tap("100"));
  t.pump();
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return repo->queries.size() == loads + 1; }));
  EXPECT_EQ(repo->queries.back().limit, 100);
  EXPECT_EQ(repo->queries.back().filter("marketCapMin"), 50000000.0);
  EXPECT_EQ(repo->queries.back().filter("peMax"), 25.0);
  // Reset empties a refused field too.
  ASSERT_TRUE(t.enter("range-marketCap-min", "-5"));
  t.pump();
  ASSERT_TRUE(t.tap("Reset"));
  t.settle();
  capMin = dynamic_cast<Gtk::Entry*>(t.find("range-marketCap-min"));
  ASSERT_NE(capMin, nullptr);
  EXPECT_EQ(capMin->get_text(), "");
  EXPECT_FALSE(t.hasText("Enter a number of 0 or more"));
}

}  // namespace
}  // namespace veltaro
