// The desktop portfolio over the embedded cloud: the first portfolio made in the editor, buys
// from the store shown in the table, key figures and inspector, the sort by header, the 350 ms
// click rule with the inspector dialog on narrower windows, the editor's one-update edit, and
// live prices shown in the widgets already on screen (here and in the home's portfolio panel).
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/patch.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"
#include "app/features/desk_portfolio/pages/portfolio_v3_page.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

class ListedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    auto add = [&](const char* symbol, const char* name, double ltp, const char* sector) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = name;
      s.ltp = ltp;
      s.change = 2;
      s.changePercent = 0.4;
      s.sectorName = sector;
      list->push_back(s);
    };
    add("NABIL", "Nabil Bank Limited", 520, "Commercial Banks");
    add("NICA", "NIC Asia Bank", 880, "Commercial Banks");
    add("HDL", "Himalayan Distillery", 1450, "Manufacturing");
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

// Marks a shown widget, to tell later whether it is still the same one (and not a new build).
void mark(Gtk::Widget* w) {
  ASSERT_NE(w, nullptr);
  g_object_set_data(G_OBJECT(w->gobj()), "test-mark", GINT_TO_POINTER(1));
}
bool marked(Gtk::Widget* w) {
  return w != nullptr && g_object_get_data(G_OBJECT(w->gobj()), "test-mark") != nullptr;
}

// Marks every widget under `root`; `fresh` then names the shown ones made since (none when a push
// changed only what the widgets on screen show).
void markAll(GtkWidget* root) {
  g_object_set_data(G_OBJECT(root), "live-mark", GINT_TO_POINTER(1));
  if (GTK_IS_CONTAINER(root)) {
    gtk_container_forall(
        GTK_CONTAINER(root), [](GtkWidget* w, gpointer) { markAll(w); }, nullptr);
  }
}
void collectFresh(GtkWidget* root, std::vector<std::string>& out) {
  if (!gtk_widget_get_mapped(root)) return;
  if (g_object_get_data(G_OBJECT(root), "live-mark") == nullptr) {
    const char* text = ui::shownText(root);
    out.push_back(std::string(G_OBJECT_TYPE_NAME(root)) + (text ? std::string(" ") + text : ""));
  }
  if (GTK_IS_CONTAINER(root)) {
    gtk_container_forall(
        GTK_CONTAINER(root),
        [](GtkWidget* w, gpointer data) {
          collectFresh(w, *static_cast<std::vector<std::string>*>(data));
        },
        &out);
  }
}
std::vector<std::string> fresh(Gtk::Widget* root) {
  std::vector<std::string> out;
  if (root != nullptr) collectFresh(root->gobj(), out);
  return out;
}

class FreshStyle : public PortfolioStyleNotifier {
 public:
  PortfolioStyle build() override { return PortfolioStyle::fresh; }
};

// The home's portfolio panel alone, at its place's size on the home.
class HomePortfolioPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::named(ui::column({ui::sized(homePortfolioPanel(ctx, 4), 420, 460)}),
                     "home-portfolio");
  }
};

class NoDividends : public Pv3DividendSource {
 public:
  void recentDividends(const std::string&, int, LifetimeToken owner,
                       std::function<void(Outcome<std::vector<DividendRecord>>)> done) override {
    postToMainLoop(owner, [done] { done(Outcome<std::vector<DividendRecord>>::success({})); });
  }
};

void labelsUnder(Gtk::Widget* root, std::vector<std::string>& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(root)) out.push_back(label->get_text());
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) labelsUnder(child, out);
  }
}

// The holding symbols in the table's order.
std::vector<std::string> rowOrder(test::UiTester& t) {
  std::vector<std::string> labels, out;
  if (Gtk::Widget* table = t.find("holdings-table")) labelsUnder(table, labels);
  for (const std::string& text : labels) {
    if (text == "NABIL" || text == "NICA" || text == "HDL") out.push_back(text);
  }
  return out;
}

class DeskPortfolioPage : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    ASSERT_TRUE(cloud.signUp("mina@example.com").ok());
    // A year of closes, so the performance chart has a history.
    for (const char* symbol : {"NABIL", "HDL", "NICA"}) {
      nlohmann::json content = nlohmann::json::array();
      for (int d = 420; d >= 1; --d) {
        const std::int64_t when = DateTime::now().microsecondsSinceEpoch - d * kDay;
        content.push_back({{"date", DateTime{when}.toIso8601()}, {"close", 480 + (d % 11) * 4}});
      }
      server.set(std::string("GET /api/price-history/by-symbol/") + symbol,
                 {200, nlohmann::json{{"content", content}}.dump()});
    }
  }
  void TearDown() override { BoxCacheService::resetForTesting(); }

  bool mount(test::UiTester& t) {
    t.mountPage(std::make_unique<PortfolioV3Page>(), overrides());
    return t.pumpUntil([&] { return t.hasText("No portfolios"); }, 20000);
  }
  std::vector<Override> overrides() {
    return {cloudServicesProvider.overrideWithValue(cloud.services),
            veltaroApiClientProvider.overrideWithValue(server.client()),
            stockProvider.overrideWith([] { return std::make_unique<ListedStocks>(); }),
            pv3DividendSourceProvider.overrideWithValue(std::make_shared<NoDividends>()),
            portfolioStyleProvider.overrideWith([] { return std::make_unique<FreshStyle>(); })};
  }
  // A portfolio made in the store, with the three buys.
  void portfolioWithBuys(test::UiTester& t) {
    std::optional<Outcome<Portfolio>> created;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->createPortfolio(0xFF3B82F6, "family", [&](Outcome<Portfolio> r) { created.emplace(r); });
    ASSERT_TRUE(t.pumpUntil([&] { return created.has_value(); }, 20000));
    ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(activePortfolioProvider).has_value(); },
                            20000));
    addBuys(t);
  }
  ListedStocks& stocks(test::UiTester& t) {
    return dynamic_cast<ListedStocks&>(t.container().notifier(stockProvider));
  }

  // Three buys of the active portfolio, one of them without a price.
  void addBuys(test::UiTester& t) {
    const std::string id = t.container().read(activePortfolioProvider)->id;
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    auto buy = [&](const char* symbol, double units, double price, int daysAgo) {
      StockTransaction s;
      s.symbol = symbol;
      s.units = units;
      s.price = price;
      s.date = DateTime{now - daysAgo * kDay};
      s.portfolioId = id;
      return s;
    };
    std::optional<Outcome<int>> added;
    t.container()
        .read(portfolioV3RepositoryProvider)
        ->addTransactions(
            {buy("NABIL", 10, 400, 400), buy("HDL", 4, 1300, 45), buy("NICA", 5, 0, 20)},
            [&](Outcome<int> r) { added.emplace(r); });
    ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(added->ok());
  }

  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  test::ScriptedServer server;
};

TEST_F(DeskPortfolioPage, FirstPortfolioTableFiguresInspectorAndSort) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  EXPECT_TRUE(t.hasText("Portfolio"));
  EXPECT_EQ(t.find("portfolio-add"), nullptr);  // no actions without a portfolio
  t.screenshot("desk-portfolio-none-1280-dark");

  // The editor: a name of blanks cannot be saved; the trimmed name is stored and becomes active.
  ASSERT_TRUE(t.tap("Create portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New portfolio"); }));
  auto* nameEntry = dynamic_cast<Gtk::Entry*>(t.find("portfolio-name"));
  ASSERT_NE(nameEntry, nullptr);
  EXPECT_TRUE((nameEntry->get_input_hints() & Gtk::INPUT_HINT_UPPERCASE_WORDS) ==
              Gtk::INPUT_HINT_UPPERCASE_WORDS);
  ASSERT_TRUE(t.enter("portfolio-name", "   "));
  EXPECT_FALSE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.enter("portfolio-name", "  long term "));
  t.screenshot("desk-portfolio-editor-1280-dark");
  ASSERT_TRUE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("no-stocks-yet") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Long Term"));
  EXPECT_EQ(t.container().read(activePortfolioProvider)->name, "long term");
  EXPECT_TRUE(t.container().read(activePortfolioProvider)->isDefault);
  EXPECT_EQ(t.find("kpi-strip"), nullptr);
  EXPECT_EQ(t.find("portfolio-view"), nullptr);
  EXPECT_FALSE(t.hasText("Sort by"));

  addBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-table") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-HDL") != nullptr; }, 20000));
  // Values: HDL 4 x 1450 = 5,800, NICA 5 x 880 = 4,400, NABIL 10 x 520 = 5,200.
  EXPECT_EQ(rowOrder(t), (std::vector<std::string>{"HDL", "NABIL", "NICA"}));
  EXPECT_TRUE(t.hasText("Rs 15,400"));
  EXPECT_TRUE(t.hasText("3 stocks"));
  {
    // The notice's line is in the text colour.
    Gtk::Widget* notice = t.findShown("Profit is approximate: 67% of buys have a price");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(test::styledTextColour(*notice).rgb, DeskPalette::dark().text.rgb);
  }
  EXPECT_TRUE(t.hasText("Himalayan Distillery"));
  EXPECT_TRUE(t.hasText("Sort by"));
  {
    // The totals band lies under a hairline across the card.
    t.settle();
    auto* footer = dynamic_cast<Gtk::Container*>(t.find("holdings-footer"));
    ASSERT_NE(footer, nullptr);
    const std::vector<Gtk::Widget*> parts = footer->get_children();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->get_allocated_height(), 1);
    EXPECT_EQ(parts[0]->get_allocated_width(), footer->get_allocated_width());
    EXPECT_EQ(parts[1]->get_allocated_height(), 46);
  }
  // HDL bought 45 days ago: one 30-day month, short term.
  EXPECT_TRUE(t.hasText("1 months"));
  EXPECT_TRUE(t.hasText("7.5% short term"));
  // The detail's section labels and the hero's overline read as they are written.
  EXPECT_TRUE(t.hasText("Position"));
  EXPECT_TRUE(t.hasText("Transactions"));
  EXPECT_FALSE(t.hasText("TRANSACTIONS"));
  t.screenshot("desk-portfolio-holdings-1280-dark");

  // The columns fit the card's inner width (the card less its 1 px border each side): a card of
  // 914 px shows all nine, one of 913 px eight.
  {
    auto columnsAt = [&](int cardWidth) {
      for (int i = 0; i < 4; ++i) {
        Gtk::Widget* card = t.find("holdings-card");
        if (card == nullptr) return -1;
        const int off = cardWidth - card->get_allocated_width();
        if (off == 0) break;
        t.resize(t.window().get_allocated_width() + off, 900);
        t.settle();
      }
      Gtk::Widget* card = t.find("holdings-card");
      if (card == nullptr || card->get_allocated_width() != cardWidth) return -1;
      std::vector<std::string> labels;
      labelsUnder(card, labels);
      int shown = 0;
      for (const DeskPv3Col& c : deskPv3OpenColumns()) {
        std::string heading = c.label;
        for (char& ch : heading)
          ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        shown += static_cast<int>(std::count(labels.begin(), labels.end(), heading));
      }
      return shown;
    };
    EXPECT_EQ(columnsAt(914), 9);
    EXPECT_EQ(columnsAt(913), 8);
    t.resize(1280, 900);
    t.settle();
  }

  // Scrolled so that the header row would leave the view, its copy stays at the top while the
  // rows pass under it; back at the top the copy goes. (A low window: three rows are short.)
  t.resize(1280, 300);
  t.settle();
  {
    Gtk::Widget* table = t.find("holdings-table");
    Gtk::ScrolledWindow* main = nullptr;
    for (Gtk::Widget* w = table; w != nullptr && main == nullptr; w = w->get_parent()) {
      main = dynamic_cast<Gtk::ScrolledWindow*>(w);
    }
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(t.find("holdings-pinned-header"), nullptr);  // not shown at the top
    int x = 0, y = 0;
    ASSERT_TRUE(table->translate_coordinates(*main, 0, 0, x, y));
    main->get_vadjustment()->set_value(main->get_vadjustment()->get_value() + y + 10);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-pinned-header") != nullptr; }));
    t.settle();
    Gtk::Widget* pinned = t.find("holdings-pinned-header");
    int px = 0, py = 0;
    ASSERT_TRUE(pinned->translate_coordinates(*main, 0, 0, px, py));
    EXPECT_EQ(py, 0);
    t.screenshot("desk-portfolio-pinned-header-1280x300-dark");
    main->get_vadjustment()->set_value(0);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-pinned-header") == nullptr; }));
  }
  t.resize(1280, 900);
  t.settle();

  // A click on another row shows it in the third pane; no dialog at this width.
  ASSERT_TRUE(t.tap("NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-NICA") != nullptr; }));
  t.advance(std::chrono::milliseconds(400));
  t.pump();
  EXPECT_EQ(t.find("inspector-close"), nullptr);
  EXPECT_TRUE(t.hasText("A buy has no price"));
  EXPECT_TRUE(t.hasText("Add price"));

  // The "Stock" header sorts A to Z, a second click Z to A; the phone sort follows the key.
  ASSERT_TRUE(t.tap("holdings-head-Stock"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return rowOrder(t) == std::vector<std::string>{"HDL", "NABIL", "NICA"} &&
           t.container().read(deskPv3SortProvider).has_value();
  }));
  EXPECT_EQ(t.container().read(holdingSortProvider), HoldingSort::name);
  ASSERT_TRUE(t.tap("holdings-head-Stock"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return rowOrder(t) == std::vector<std::string>{"NICA", "NABIL", "HDL"};
  }));

  // The search matches the company name in any case.
  ASSERT_TRUE(t.enter("holdings-search", " nabil bank "));
  ASSERT_TRUE(t.pumpUntil([&] { return rowOrder(t) == std::vector<std::string>{"NABIL"}; }));
  ASSERT_TRUE(t.enter("holdings-search", "zzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No match for \"zzz\""); }));
  ASSERT_TRUE(t.enter("holdings-search", ""));

  // The analysis view.
  ASSERT_TRUE(t.tap("Analysis"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Concentration"); }));
  EXPECT_FALSE(t.hasText("Sort by"));
  t.screenshot("desk-portfolio-analysis-1280-dark");
  ASSERT_TRUE(t.tap("Holdings"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-table") != nullptr; }));

  // Removing the inspected holding asks about its one transaction, deletes it, and the pane
  // moves on to the first holding left.
  ASSERT_TRUE(t.tap("NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-NICA") != nullptr; }));
  ASSERT_TRUE(t.tap("remove-holding"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("This deletes all 1 transaction for NICA. This cannot be undone.");
  }));
  EXPECT_TRUE(t.hasText("Remove NICA?"));
  ASSERT_TRUE(t.tap("Remove"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return rowOrder(t) == std::vector<std::string>{"NABIL", "HDL"};
      },
      20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-NABIL") != nullptr; }));
  EXPECT_EQ(t.find("unpriced-notice"), nullptr);

  t.setDark(false);
  t.resize(1600, 1000);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-table") != nullptr; }));
  t.settle();
  t.screenshot("desk-portfolio-holdings-1600-light");
  t.resize(1280, 900);
  t.settle();
  t.screenshot("desk-portfolio-holdings-1280-light");
  t.setDark(true);
  t.resize(1600, 1000);
  t.settle();
  t.screenshot("desk-portfolio-holdings-1600-dark");
}

// The key figures and the overview row change layout at their breakpoints to the pixel, coming
// from a wider or a narrower width alike, and the hero's and the performance panel's shares follow
// every pixel.
TEST_F(DeskPortfolioPage, KeyFiguresAndOverviewRowSwitchExactlyAtTheirBreakpoints) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("kpi-hero") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("performance-panel") != nullptr; }, 20000));
  t.settle();

  // Resizes the window until the widget named `name` is `width` wide (false if it never is).
  auto widthOf = [&](const char* name, int width) {
    for (int i = 0; i < 8; ++i) {
      Gtk::Widget* w = t.find(name);
      if (w == nullptr) return false;
      const int off = width - w->get_allocated_width();
      if (off == 0) return true;
      t.resize(t.window().get_allocated_width() + off, 900);
      t.settle();
    }
    return false;
  };
  // The top of the key-figure label `text`.
  auto top = [&](const char* text) {
    Gtk::Widget* label = nullptr;
    std::function<void(Gtk::Widget*)> look = [&](Gtk::Widget* w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w); l != nullptr && l->get_text() == text) label = l;
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) look(child);
      }
    };
    look(t.find("kpi-strip"));
    int x = 0, y = 0;
    if (label == nullptr || !label->translate_coordinates(t.window(), 0, 0, x, y)) return -1;
    return y;
  };
  struct Step {
    int from, to;
    bool oneRow;
    int hero;
  };
  for (const Step& s :
       {Step{1176, 1180, true, 260}, Step{1183, 1179, false, 250}, Step{1240, 1180, true, 260},
        Step{1100, 1179, false, 250}, Step{800, 807, false, 242}, Step{812, 803, false, 240}}) {
    SCOPED_TRACE(std::to_string(s.from) + " -> " + std::to_string(s.to));
    ASSERT_TRUE(widthOf("kpi-body", s.from));
    ASSERT_TRUE(widthOf("kpi-body", s.to));
    Gtk::Widget* hero = t.find("kpi-hero");  // its column: the hero and its padding
    EXPECT_EQ(hero->get_allocated_width() + hero->get_margin_start() + hero->get_margin_end(),
              s.hero);
    ASSERT_GE(top("Invested"), 0);
    EXPECT_EQ(top("Booked profit") == top("Invested"), s.oneRow);
  }

  // 3 : 2 from 1100 px, 1 : 1 below, with a 16 px gap.
  for (auto [from, to, perf] :
       {std::tuple{1096, 1100, 650}, {1103, 1099, 541}, {1104, 1109, 655}, {900, 905, 444}}) {
    SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
    ASSERT_TRUE(widthOf("overview-row", from));
    ASSERT_TRUE(widthOf("overview-row", to));
    EXPECT_EQ(t.find("performance-panel")->get_allocated_width(), perf);
  }
  t.screenshot("desk-portfolio-overview-1109-dark");
}

// The sector legend's rows and the value after costs carry the kit's resting tooltip (shown after
// 400 ms, not the toolkit's own), and a live price gives the shown row's tip its new figures.
TEST_F(DeskPortfolioPage, LegendAndAfterCostsTipsRestAndFollowPrices) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sector-legend-row") != nullptr; }, 20000));
  t.settle();
  auto restingTip = [](Gtk::Widget* w) -> std::string {
    if (w == nullptr) return "(none)";
    gchar* own = gtk_widget_get_tooltip_text(w->gobj());
    const bool toolkit = own != nullptr;
    g_free(own);
    const auto* text =
        static_cast<const std::string*>(g_object_get_data(G_OBJECT(w->gobj()), ui::kHoverTextKey));
    if (toolkit || text == nullptr) return "(no resting tip)";
    return *text;
  };
  EXPECT_EQ(restingTip(t.find("sector-legend-row")), "1 stock \u00B7 Rs 5,800");
  EXPECT_EQ(restingTip(t.find("kpi-after-costs")),
            "After broker charges, SEBON fee, DP charge and tax");
  // The inspector's figures rest the same way; its profit tip follows the price too.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-HDL") != nullptr; }, 20000));
  auto rowTip = [&](const std::string& label) {
    Gtk::Widget* row = t.find("key-value-" + label);
    return restingTip(row != nullptr ? row->get_parent() : nullptr);
  };
  EXPECT_EQ(rowTip("Avg cost"), "Brokerage included");
  const std::string profitTip = rowTip("Profit if sold");
  EXPECT_EQ(profitTip.rfind("After Rs ", 0), 0u) << profitTip;
  stocks(t).reprice("HDL", 1500);
  ASSERT_TRUE(t.pumpUntil(
      [&] { return restingTip(t.find("sector-legend-row")) == "1 stock \u00B7 Rs 6,000"; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return rowTip("Profit if sold") != profitTip; }, 20000));
  EXPECT_EQ(rowTip("Profit if sold").rfind("After Rs ", 0), 0u);
}

TEST_F(DeskPortfolioPage, NarrowWindowClicksEditorAndPhoneLayout) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1100, .height = 900, .dark = false});
  ASSERT_TRUE(mount(t));
  std::optional<Outcome<Portfolio>> created;
  t.container()
      .read(portfolioV3RepositoryProvider)
      ->createPortfolio(0xFF3B82F6, "family", [&](Outcome<Portfolio> r) { created.emplace(r); });
  ASSERT_TRUE(t.pumpUntil([&] { return created.has_value(); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("no-stocks-yet") != nullptr; }, 20000));
  addBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holdings-table") != nullptr; }, 20000));
  t.settle();
  // Below 1180 px nothing is inspected until a click; the dialog opens 350 ms after it.
  EXPECT_EQ(t.find("holding-detail-HDL"), nullptr);
  ASSERT_TRUE(t.tap("HDL"));
  t.pump();
  EXPECT_EQ(t.find("inspector-close"), nullptr);
  t.advance(std::chrono::milliseconds(349));
  t.pump();
  EXPECT_EQ(t.find("inspector-close"), nullptr);
  t.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("inspector-close") != nullptr; }));
  t.screenshot("desk-portfolio-inspector-dialog-1100-light");
  ASSERT_TRUE(t.tap("inspector-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("inspector-close") == nullptr; }));

  // Two clicks on one row within 350 ms open the stock page, never the dialog.
  ASSERT_TRUE(t.tap("NABIL"));
  t.advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(t.tap("NABIL"));
  t.advance(std::chrono::milliseconds(400));
  t.pump();
  EXPECT_EQ(t.find("inspector-close"), nullptr);

  // The editor writes the new colour and the trimmed name in one update.
  ASSERT_TRUE(t.tap("edit-portfolio-family"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit portfolio"); }));
  EXPECT_NE(t.find("delete-portfolio"), nullptr);
  EXPECT_FALSE(t.hasText("Make this my default"));  // it is the default
  ASSERT_TRUE(t.tap("swatch-" + std::to_string(0xEC4899)));
  ASSERT_TRUE(t.enter("portfolio-name", " Family Fund "));
  ASSERT_TRUE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& p = t.container().read(activePortfolioProvider);
        return p && p->name == "Family Fund" && p->colorValue == 0xFFEC4899;
      },
      20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Family Fund"); }));
  t.settle();
  t.screenshot("desk-portfolio-1100-light");

  // Inside the transaction dialog the stock and date pickers open as dialogs over it, not as
  // bottom sheets.
  ASSERT_TRUE(t.tap("portfolio-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("choose-stock") != nullptr; }));
  ASSERT_TRUE(t.tap("choose-stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  ASSERT_TRUE(t.enter("picker-search", "NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-NICA") != nullptr; }));
  ASSERT_TRUE(t.tap("picker-NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") == nullptr && t.hasText("NICA"); }));
  ASSERT_TRUE(t.tap("date"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("AppDatePickerSheet") != nullptr; }));
  t.settle();
  Gtk::Widget* picker = t.find("AppDatePickerSheet");
  int x = 0, y = 0;
  ASSERT_TRUE(picker->translate_coordinates(t.window(), 0, 0, x, y));
  EXPECT_LT(y + picker->get_allocated_height(), 900 - 24);  // centred, not at the bottom edge
  EXPECT_LE(picker->get_allocated_width(), 420);
  t.screenshot("desk-portfolio-date-picker-1100-light");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("AppDatePickerSheet") == nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("choose-stock") == nullptr; }));

  // Below the desktop threshold the phone page shows.
  t.resize(900, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-portfolio") == nullptr; }, 20000));
  t.settle();
  t.screenshot("desk-portfolio-phone-900-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-portfolio-phone-900-dark");
}

// The editor makes a portfolio the default and deletes one after asking about its title-cased
// name; the style chooser opens as a dialog in the middle of a desktop window.
TEST_F(DeskPortfolioPage, EditorMakesDefaultDeletesAndTheStyleChooserIsADialog) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  ASSERT_TRUE(mount(t));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("edit-portfolio-family") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-name") != nullptr; }));
  ASSERT_TRUE(t.enter("portfolio-name", "long term"));
  ASSERT_TRUE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("edit-portfolio-long term") != nullptr; }, 20000));
  auto stored = [&](const std::string& name) -> std::optional<Portfolio> {
    const auto& list = t.container().read(portfolioListProvider).current;
    if (!list) return std::nullopt;
    for (const Portfolio& p : *list) {
      if (p.name == name) return p;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return stored("long term").has_value(); }, 20000));
  EXPECT_FALSE(stored("long term")->isDefault);

  // Made the default: the one batch moves the mark.
  ASSERT_TRUE(t.tap("edit-portfolio-long term"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Make this my default"); }));
  // The dialog is as tall as what it holds: title, name, one row of swatches, two button rows.
  t.settle();
  ASSERT_NE(t.find("portfolio-editor"), nullptr);
  EXPECT_LT(t.find("portfolio-editor")->get_allocated_height(), 360);
  ASSERT_TRUE(t.tap("Make this my default"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        auto l = stored("long term");
        auto f = stored("family");
        return l && f && l->isDefault && !f->isDefault && !t.hasText("Edit portfolio");
      },
      20000));

  // Deleting asks about "Long Term"; Cancel keeps it, Delete removes it and the page falls back
  // to the one left.
  ASSERT_TRUE(t.tap("edit-portfolio-long term"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("delete-portfolio") != nullptr; }));
  EXPECT_FALSE(t.hasText("Make this my default"));
  ASSERT_TRUE(t.tap("delete-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete \"Long Term\"?"); }));
  EXPECT_TRUE(t.hasText(
      "This permanently deletes the portfolio and every transaction in it. This cannot be "
      "undone."));
  t.screenshot("desk-portfolio-delete-question-light");
  ASSERT_TRUE(t.tap("Cancel"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Delete \"Long Term\"?"); }));
  EXPECT_TRUE(stored("long term").has_value());
  ASSERT_NE(t.find("delete-portfolio"), nullptr);  // the editor is still open
  ASSERT_TRUE(t.tap("delete-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete \"Long Term\"?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& active = t.container().read(activePortfolioProvider);
        return !stored("long term") && t.find("edit-portfolio-long term") == nullptr && active &&
               active->name == "family";
      },
      20000));
  EXPECT_FALSE(t.hasText("Edit portfolio"));

  // The style chooser: a dialog in the middle of the window, not a sheet at its bottom edge.
  ASSERT_TRUE(t.tap("Classic portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Keep New"); }));
  t.settle();
  Gtk::Widget* button = t.findText("Keep New");
  int x = 0, y = 0;
  ASSERT_TRUE(button->translate_coordinates(t.window(), 0, 0, x, y));
  EXPECT_LT(y + button->get_allocated_height(), 900 - 60);
  EXPECT_GT(x, (1280 - 560) / 2 - 1);
  EXPECT_LT(x + button->get_allocated_width(), (1280 + 560) / 2 + 1);
  t.screenshot("desk-portfolio-style-chooser-light");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Keep New"); }));
}

// A new price reaches the side pane's figures without building its rows and menus again: a click
// on the pencil or the sort menu never lands on a widget that a push replaced.
TEST_F(DeskPortfolioPage, APriceLeavesTheSidePaneControlsInPlace) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  ASSERT_TRUE(t.tap("Create portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-name") != nullptr; }));
  ASSERT_TRUE(t.enter("portfolio-name", "long term"));
  ASSERT_TRUE(t.tap("save-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("no-stocks-yet") != nullptr; }, 20000));
  addBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sort-menu") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 15.4 K"); }, 20000));
  mark(t.find("sort-menu"));
  mark(t.find("edit-portfolio-long term"));
  mark(t.find("portfolio-row-long term"));
  ASSERT_TRUE(t.tap("sort-menu"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-dropdown-menu") != nullptr; }));

  // NABIL 520 -> 600: 10 more units' worth of 80 in the totals.
  dynamic_cast<ListedStocks&>(t.container().notifier(stockProvider)).reprice("NABIL", 600);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 16.2 K"); }, 20000));
  EXPECT_TRUE(marked(t.find("sort-menu")));
  EXPECT_TRUE(marked(t.find("edit-portfolio-long term")));
  EXPECT_TRUE(marked(t.find("portfolio-row-long term")));
  // The menu opened before the price is still there, and its choice sorts the table.
  ASSERT_NE(t.find("desk-dropdown-menu"), nullptr);
  ASSERT_TRUE(t.tap("Stock"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return rowOrder(t) == std::vector<std::string>{"HDL", "NABIL", "NICA"};
  }));
  EXPECT_EQ(t.container().read(holdingSortProvider), HoldingSort::name);
}

// Live prices reach the widgets on screen: a push that moves prices changes the figures of the key
// figures, the table and its footer, the sectors, the side pane and the inspector without making a
// widget, and a push that moves nothing changes nothing.
TEST_F(DeskPortfolioPage, LivePricesChangeTheFiguresInTheWidgetsShown) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-HDL") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 15,400"); }, 20000));
  t.settle();
  Gtk::Widget* page = t.find("desk-portfolio");
  markAll(page->gobj());
  const std::vector<std::string> order = rowOrder(t);

  // HDL 4 units, NICA 5 (no buy price), NABIL 10: the values keep their order.
  struct Push {
    const char* what;
    const char* symbol;
    double ltp;
    std::vector<std::string> shows;
  };
  const Push pushes[] = {
      {"NABIL rises", "NABIL", 560, {"Rs 15,800", DeskFormat::whole(5600)}},
      {"the inspected HDL falls",
       "HDL",
       1420,
       {"Rs 15,680", DeskFormat::whole(5680), DeskFormat::price(1420)}},
      {"NICA rises", "NICA", 900, {"Rs 15,780", DeskFormat::whole(4500)}},
      {"a price that moves nothing", "NICA", 900, {"Rs 15,780"}},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.what);
    test::PackCounter built;
    stocks(t).reprice(push.symbol, push.ltp);
    ASSERT_TRUE(t.pumpUntil([&] {
      return std::all_of(push.shows.begin(), push.shows.end(),
                         [&](const std::string& s) { return t.hasText(s); });
    }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(fresh(page), std::vector<std::string>{});
    EXPECT_EQ(rowOrder(t), order);
    EXPECT_NE(t.find("holding-detail-HDL"), nullptr);
  }
  t.screenshot("desk-portfolio-live-prices-1280-dark");

  // The analysis view likewise: its panels take the new shares and profits where they are.
  ASSERT_TRUE(t.tap("Analysis"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Concentration") && t.hasText("Profit by stock"); }));
  t.settle();
  page = t.find("desk-portfolio");
  markAll(page->gobj());
  const std::pair<const char*, double> later[] = {{"HDL", 1500}, {"NABIL", 500}, {"NABIL", 500}};
  for (const auto& [symbol, ltp] : later) {
    SCOPED_TRACE(std::string("analysis: ") + symbol + " at " + std::to_string(ltp));
    test::PackCounter built;
    stocks(t).reprice(symbol, ltp);
    // HDL 4 x 1500 = 6,000 of the open value, the biggest holding.
    const double value = 4 * 1500 + 5 * 900 + 10 * (std::string(symbol) == "NABIL" ? 500 : 560);
    const std::string biggest = "HDL " + deskPv3WholePercent(6000 / value * 100);
    ASSERT_TRUE(t.pumpUntil([&] {
      return !t.findAll([&](Gtk::Widget* w) {
                 auto* stat = dynamic_cast<DeskFitText*>(w);
                 return stat != nullptr && stat->text() == biggest;
               }).empty();
    }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(fresh(page), std::vector<std::string>{});
  }
  // A push that moves NABIL above HDL swaps their concentration rows in place: the rows' clicks
  // follow the stocks they now show.
  stocks(t).reprice("NABIL", 700);
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(portfolioTotalsProvider).marketValue == 17500; }));
  t.settle();
  Gtk::Widget* row = t.find("bar-NABIL");
  ASSERT_NE(row, nullptr);
  EXPECT_NE(g_object_get_data(G_OBJECT(row->gobj()), "live-mark"), nullptr);  // the row shown
  ASSERT_TRUE(t.tap("bar-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-detail-NABIL") != nullptr; }));
  t.screenshot("desk-portfolio-analysis-live-1280-dark");
}

// Counts the widgets under the table and the totals footer given a place again: a figure that
// moved only redraws, so a push lays none of them out.
class PlacedAgain {
 public:
  explicit PlacedAgain(std::vector<Gtk::Widget*> roots)
      : roots_(std::move(roots)),
        signal_(g_signal_lookup("size-allocate", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(signal_, 0, &PlacedAgain::counted, this, nullptr)) {}
  ~PlacedAgain() { g_signal_remove_emission_hook(signal_, hook_); }
  int count() const { return count_; }

 private:
  static gboolean counted(GSignalInvocationHint*, guint n, const GValue* values, gpointer self) {
    auto* me = static_cast<PlacedAgain*>(self);
    if (n == 0) return TRUE;
    auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
    for (Gtk::Widget* root : me->roots_) {
      if (widget == root->gobj() || gtk_widget_is_ancestor(widget, root->gobj())) {
        ++me->count_;
        break;
      }
    }
    return TRUE;
  }
  std::vector<Gtk::Widget*> roots_;
  guint signal_;
  gulong hook_;
  int count_ = 0;
};

// Prices that change how wide the holdings' figures are (a value gaining a digit, a profit
// turning to a loss) redraw the cells and totals shown: no row is laid out again, and the user's
// sort stays.
TEST_F(DeskPortfolioPage, FiguresOfNewWidthsRedrawWithoutLayingOutTheRows) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mount(t));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 15,400"); }, 20000));
  ASSERT_TRUE(t.tap("holdings-head-Units"));
  t.settle();
  const std::vector<std::string> order = rowOrder(t);
  Gtk::Widget* table = t.find("holdings-table");
  Gtk::Widget* footer = t.find("holdings-footer");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(footer, nullptr);
  markAll(table->gobj());
  // NABIL 10 units bought at 400: its value 5,200 -> 15,600 -> 3,900 (a loss).
  struct Push {
    double ltp;
    std::string value;
  };
  const Push pushes[] = {{1560, DeskFormat::whole(15600)}, {390, DeskFormat::whole(3900)}};
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.value);
    PlacedAgain placed({table, footer});
    test::PackCounter built;
    stocks(t).reprice("NABIL", push.ltp);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(push.value); }));
    t.settle();
    EXPECT_EQ(placed.count(), 0);
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(fresh(table), std::vector<std::string>{});
    EXPECT_EQ(rowOrder(t), order);
  }
  t.screenshot("desk-portfolio-figures-new-widths-1280-dark");
}

// The home's portfolio panel shows new prices in its value, figures and rows as they are, and
// lays out nothing for figures as wide as the ones shown.
TEST_F(DeskPortfolioPage, HomePanelTakesLivePricesInPlace) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<HomePortfolioPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No holdings"); }, 20000));
  portfolioWithBuys(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 15,400") && t.hasText("3 stocks"); }, 20000));
  t.settle();
  Gtk::Widget* panel = t.find("home-portfolio");
  markAll(panel->gobj());
  const std::pair<const char*, double> pushes[] = {
      {"NABIL", 560}, {"HDL", 1420}, {"HDL", 1420}, {"NICA", 900}};
  double nabil = 520, hdl = 1450, nica = 880;
  for (const auto& [symbol, ltp] : pushes) {
    SCOPED_TRACE(std::string(symbol) + " at " + std::to_string(ltp));
    (std::string(symbol) == "NABIL" ? nabil : std::string(symbol) == "HDL" ? hdl : nica) = ltp;
    const double value = 10 * nabil + 4 * hdl + 5 * nica;
    test::PackCounter built;
    test::LayoutCounter laidOut(panel);
    stocks(t).reprice(symbol, ltp);
    ASSERT_TRUE(t.pumpUntil([&] {
      return t.hasText("Rs " + DeskFormat::whole(value)) &&
             t.hasText("Rs " + DeskFormat::whole(4 * hdl));
    }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(fresh(panel), std::vector<std::string>{});
    // Figures of the widths shown only redraw: nothing in the panel is laid out again.
    EXPECT_EQ(laidOut.allocated(), (std::map<std::string, int>{}));
  }
  t.screenshot("home-portfolio-live-prices-dark");
}

}  // namespace
}  // namespace veltaro
