// The desktop home against the sample backend: the dashboard's panels, its width bands, a live
// event moving the figures, and the refresh button.
#include "app/features/desk_market/pages/desktop_home_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/running_bar.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/repositories/udf_chart_repository.h"
#include "app/features/desk_market/pages/dashboard_screen.h"
#include "app/features/desk_market/widgets/home_grid.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market_views/widgets/home_index_line_chart.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::hand;
using test::HandIndices;
using test::HandStocks;
using test::HandSummary;
using test::LayoutCounter;
using test::PackCounter;

std::string labelText(test::UiTester& t, const std::string& name) {
  Gtk::Widget* w = t.find(name);
  const char* text = w != nullptr ? ui::shownText(w->gobj()) : nullptr;
  return text != nullptr ? std::string(text) : std::string();
}

// The texts shown inside `w` (labels and figures), in tree order; none while `w` is not built.
std::vector<Gtk::Widget*> textsIn(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out;
  if (w == nullptr) return out;
  if (ui::shownText(w->gobj()) != nullptr) out.push_back(w);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = textsIn(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

std::vector<Gtk::Label*> labelsIn(Gtk::Widget* w) {
  std::vector<Gtk::Label*> out;
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) out.push_back(label);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = labelsIn(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

// `w` and every widget inside it, in tree order.
std::vector<Gtk::Widget*> widgetsIn(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out{w};
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = widgetsIn(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

// Where a label's text starts and ends, in `base`'s coordinates (a figure sized by its text is
// as wide as its text).
std::pair<int, int> textSpan(Gtk::Widget* text, Gtk::Widget& base) {
  int x = 0;
  int y = 0;
  text->translate_coordinates(base, 0, 0, x, y);
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(text)) {
    const int free = std::max(0, figure->get_allocated_width() - figure->textWidth());
    const int left = x + static_cast<int>(free * figure->xalign());
    return {left, left + figure->textWidth()};
  }
  auto* label = dynamic_cast<Gtk::Label*>(text);
  int textWidth = 0;
  int textHeight = 0;
  label->get_layout()->get_pixel_size(textWidth, textHeight);
  const int free = std::max(0, label->get_allocated_width() - textWidth);
  const int left = x + static_cast<int>(free * label->get_xalign());
  return {left, left + textWidth};
}

// The label showing `text` (the first one), or null.
Gtk::Label* labelWith(test::UiTester& t, const std::string& text) {
  const auto found = t.findAll([&](Gtk::Widget* w) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    return label != nullptr && label->get_text() == text;
  });
  return found.empty() ? nullptr : dynamic_cast<Gtk::Label*>(found.front());
}

std::shared_ptr<VeltaroApiClient> clientFor(test::SampleBackend& backend) {
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

// The home's scroller, scrolled to `where` (its end when negative); the rows it comes near are
// built before the next frame.
Glib::RefPtr<Gtk::Adjustment> scrollHome(test::UiTester& t, double where) {
  const auto scrollers =
      t.findAll([](Gtk::Widget* w) { return GTK_IS_SCROLLED_WINDOW(w->gobj()); });
  if (scrollers.empty()) return {};
  auto adj = static_cast<Gtk::ScrolledWindow*>(scrollers.front())->get_vadjustment();
  adj->set_value(where < 0 ? adj->get_upper() : where);
  t.settle();
  return adj;
}

TEST(DesktopHomePage, LiveDashboardAtBothWidthBands) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "1000"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  // 1280 less the padding is band 2: the panels with their live figures.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-2") != nullptr; }, 20000));
  // The rows in view and half a screen below are built; those further down keep their place,
  // empty, until the page is scrolled near them. What was built stays as it was, in place.
  ASSERT_TRUE(t.pumpUntil([&] { return !textsIn(t.find("home-gainers-table")).empty(); }, 20000));
  EXPECT_NE(t.find("home-panel-index-chart"), nullptr);
  EXPECT_EQ(t.find("home-panel-heatmap"), nullptr);
  EXPECT_EQ(t.find("home-panel-news"), nullptr);
  Gtk::Widget* gainersTable = t.find("home-gainers-table");
  const double pageHeight = scrollHome(t, 0)->get_upper();
  auto adj = scrollHome(t, -1);
  ASSERT_TRUE(adj);
  const double bottom = adj->get_value();
  EXPECT_GT(bottom, 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-panel-news") != nullptr; }, 5000));
  EXPECT_NE(t.find("home-panel-heatmap"), nullptr);
  EXPECT_EQ(t.find("home-gainers-table"), gainersTable);
  EXPECT_EQ(adj->get_upper(), pageHeight);
  EXPECT_EQ(adj->get_value(), bottom);
  scrollHome(t, 0);
  for (const char* title :
       {"Market pulse", "Top gainers", "Top losers", "Most active", "Sectors", "Market heatmap",
        "Supply and demand", "Watchlist", "Portfolio", "Latest news"}) {
    EXPECT_TRUE(t.hasText(title)) << title;
  }
  ASSERT_TRUE(t.pumpUntil([&] { return !labelText(t, "Index value").empty(); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-freshness") != nullptr; }, 20000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Advanced") && t.hasText("Upper circuit"); }, 20000));
  // The news panel lists the newest market news: at most six, each with its caption line.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-news-item") != nullptr; }, 20000));
  const auto news = t.findAll([](Gtk::Widget* w) { return w->get_name() == "home-news-item"; });
  EXPECT_LE(news.size(), 6u);
  for (Gtk::Widget* item : news) {
    const auto labels = labelsIn(item);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NE(std::string(labels[0]->get_text()).find("  \u00b7  "), std::string::npos);
    EXPECT_FALSE(labels[1]->get_text().empty());
  }
  EXPECT_FALSE(t.hasText("No news"));
  {
    // The bottom of the grid, where the news panel is.
    const auto scrollers =
        t.findAll([](Gtk::Widget* w) { return GTK_IS_SCROLLED_WINDOW(w->gobj()); });
    ASSERT_FALSE(scrollers.empty());
    auto adj = static_cast<Gtk::ScrolledWindow*>(scrollers.front())->get_vadjustment();
    adj->set_value(adj->get_upper());
    t.settle();
    t.screenshot("desk-home-1280-dark-news");
    adj->set_value(0);
  }
  // The pulse panel's index lines: the percent sits at the right of its own slot, clear of the
  // value beside it.
  t.settle();
  const auto lines = t.findAll([](Gtk::Widget* w) { return w->get_name() == "home-index-line"; });
  ASSERT_FALSE(lines.empty());
  for (Gtk::Widget* line : lines) {
    const auto labels = textsIn(line);
    ASSERT_EQ(labels.size(), 3u);
    const auto value = textSpan(labels[1], *line);
    const auto percent = textSpan(labels[2], *line);
    EXPECT_GE(percent.first - value.second, 8)
        << ui::shownText(labels[1]->gobj()) << ui::shownText(labels[2]->gobj());
    int slotX = 0;
    int slotY = 0;
    labels[2]->translate_coordinates(*line, 0, 0, slotX, slotY);
    EXPECT_NEAR(percent.second, slotX + labels[2]->get_allocated_width(), 1);
  }
  // The movers' table keeps its row widgets over live pushes: their cells show the new figures.
  ASSERT_TRUE(t.pumpUntil([&] { return !textsIn(t.find("home-gainers-table")).empty(); }, 20000));
  Gtk::Widget* gainers = t.find("home-gainers-table");
  const auto gainerLabels = textsIn(gainers);
  auto gainerTexts = [&] {
    std::string all;
    for (Gtk::Widget* l : textsIn(t.find("home-gainers-table")))
      all += std::string(ui::shownText(l->gobj())) + "|";
    return all;
  };
  const std::string gainersBefore = gainerTexts();
  // Parts whose figures a push does not move, or moves in place, keep their widgets: the supply
  // and demand lists (their orders are fetched, not pushed), the watchlist (signed out: nothing
  // a push changes), the chart's switches and picker, and the stats strip.
  const auto supplyWidgets = widgetsIn(t.find("home-panel-supply-demand"));
  const auto watchWidgets = widgetsIn(t.find("home-panel-watchlist"));
  Gtk::Label* lineSwitch = labelWith(t, "Line");
  Gtk::Label* prevClose = labelWith(t, "Prev close");
  ASSERT_NE(lineSwitch, nullptr);
  ASSERT_NE(prevClose, nullptr);
  // A live index event moves the value on screen.
  Gtk::Widget* heatmap = t.find("home-heatmap");
  ASSERT_NE(heatmap, nullptr);
  const std::string first = labelText(t, "Index value");
  EXPECT_TRUE(t.pumpUntil([&] { return labelText(t, "Index value") != first; }, 30000))
      << "still " << first;
  EXPECT_TRUE(t.pumpUntil([&] { return gainerTexts() != gainersBefore; }, 30000));
  EXPECT_EQ(t.find("home-gainers-table"), gainers);
  EXPECT_EQ(textsIn(t.find("home-gainers-table")), gainerLabels);
  EXPECT_EQ(widgetsIn(t.find("home-panel-supply-demand")), supplyWidgets);
  EXPECT_EQ(widgetsIn(t.find("home-panel-watchlist")), watchWidgets);
  EXPECT_EQ(labelWith(t, "Line"), lineSwitch);
  EXPECT_EQ(labelWith(t, "Prev close"), prevClose);
  // The heatmap is the one shown before, drawing the new figures.
  EXPECT_EQ(t.find("home-heatmap"), heatmap);
  t.settle();
  t.screenshot("desk-home-1280-dark");
  t.setDark(false);
  t.settle();
  t.screenshot("desk-home-1280-light");

  // The most-active metric is the panel's own: chosen "Volume", it starts again at turnover when
  // the panel is made anew for another band.
  auto metricHeader = [&] {
    for (Gtk::Label* l : labelsIn(t.find("home-panel-most-active"))) {
      std::string text = l->get_text();
      for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (text == "TURNOVER" || text == "VOL" || text == "TRADES") return text;
    }
    return std::string("(none)");
  };
  ASSERT_TRUE(t.pumpUntil([&] { return metricHeader() == "TURNOVER"; }, 20000));
  // Scrolled into view, as a person sees it before choosing.
  Gtk::Widget* active = t.find("home-panel-most-active");
  for (Gtk::Widget* w = active; w != nullptr; w = w->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(w)) {
      int x = 0, y = 0;
      ASSERT_TRUE(active->translate_coordinates(*scroller, 0, 0, x, y));
      scroller->get_vadjustment()->set_value(scroller->get_vadjustment()->get_value() + y);
      break;
    }
  }
  t.settle();
  if (!t.tap("Volume")) {
    Gtk::Widget* dropdown = nullptr;
    std::function<void(Gtk::Widget*)> look = [&](Gtk::Widget* w) {
      if (dropdown == nullptr && w->get_name() == "desk-dropdown") dropdown = w;
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) look(child);
      }
    };
    look(t.find("home-panel-most-active"));
    ASSERT_NE(dropdown, nullptr);
    t.click(dropdown);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-dropdown-menu") != nullptr; }));
    ASSERT_TRUE(t.tap("Volume"));
  }
  ASSERT_TRUE(t.pumpUntil([&] { return metricHeader() == "VOL"; }));

  // Wider: band 1, and the live figures keep moving.
  t.resize(1700, 1100);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-1") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return metricHeader() == "TURNOVER"; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return !labelText(t, "Index value").empty(); }, 20000));
  const std::string wide = labelText(t, "Index value");
  EXPECT_TRUE(t.pumpUntil([&] { return labelText(t, "Index value") != wide; }, 30000));
  t.settle();
  t.screenshot("desk-home-1700-light");
  // The pointer over the heatmap: the hovered tile's figures stand in a box beside it.
  if (Gtk::Widget* map = t.find("home-heatmap")) {
    GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
    motion->motion.window = GDK_WINDOW(g_object_ref(map->get_window()->gobj()));
    motion->motion.x = map->get_allocated_width() * 0.3;
    motion->motion.y = map->get_allocated_height() * 0.4;
    motion->motion.send_event = TRUE;
    gtk_widget_event(GTK_WIDGET(map->gobj()), motion);
    gdk_event_free(motion);
    t.settle();
    t.screenshot("desk-home-1700-light-heatmap-hover");
  }

  // Narrow desktop: band 3.
  t.resize(1000, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-3") != nullptr; }, 20000));
  t.settle();
  t.screenshot("desk-home-1000-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-home-1000-dark");
}

// Sectors the test moves by hand.
class HandSectors : public SectorsNotifier {
 public:
  AppState<IndexListPtr> build() override { return AppState<IndexListPtr>::loading(); }
  void show(std::vector<MarketIndexModel> list) {
    setState(AppState<IndexListPtr>::success(
        std::make_shared<const std::vector<MarketIndexModel>>(std::move(list))));
  }
};

class SectorsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return homeSectorsPanel(ctx); }
};

MarketIndexModel sector(int id, const std::string& name, double move) {
  return {.id = id, .index = name, .type = "Sector", .currentValue = 500 + move, .perChange = move};
}

// With two watchlists the watchlist panel's header picks the list: a drop-down as wide as its
// choice, never more than 160 pixels.
TEST(DesktopHomePage, TheWatchlistPickIsAtMost160Wide) {
  test::SampleBackend backend({"--market", "closed"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(
      settings, std::make_shared<test::FakeUserTokens>("desk-home-pick", backend.idTokenKey()));
  WatchlistRepository repo(client);
  std::optional<Outcome<Watchlist>> made;
  repo.createWatchlist("Banks", LifetimeToken::always(),
                       [&](Outcome<Watchlist> r) { made.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return made.has_value(); }, 15000));
  ASSERT_TRUE(made->ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-2") != nullptr; }, 20000));
  Gtk::Widget* pick = nullptr;
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        scrollHome(t, -1);
        return (pick = t.find("home-watchlist-pick")) != nullptr;
      },
      20000));
  t.settle();
  pick = t.find("home-watchlist-pick");
  ASSERT_NE(pick, nullptr);
  int minimum = 0, natural = 0;
  pick->get_preferred_width(minimum, natural);
  EXPECT_LE(pick->get_allocated_width(), 160);
  EXPECT_EQ(pick->get_allocated_width(), std::min(natural, 160));
  EXPECT_LT(natural, 160) << "a short list name";
}

TEST(DesktopHomePage, SectorsThatTradePlacesKeepTheirRowsAndOpenTheSectorShown) {
  test::UiTester t({.width = 420, .height = 520, .dark = true});
  HandSectors* sectors = nullptr;
  t.mountPage(std::make_unique<SectorsPage>(), {sectorsProvider.overrideWith([&] {
                auto n = std::make_unique<HandSectors>();
                sectors = n.get();
                return n;
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return sectors != nullptr; }, 5000));
  sectors->show({sector(1, "Hydro Power", 2), sector(2, "Commercial Banks", 1),
                 sector(3, "Manufacturing And Processing", -1)});
  const std::string hydro = deskSectorName("Hydro Power", true);
  const std::string making = deskSectorName("Manufacturing And Processing", true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.findShown(hydro) != nullptr; }, 5000));
  const auto isText = [](Gtk::Widget* w) { return ui::shownText(w->gobj()) != nullptr; };
  const auto rows = t.findAll(isText);
  // The sector named first, top to bottom.
  const std::string banks = deskSectorName("Commercial Banks", true);
  const auto top = [&] {
    for (Gtk::Widget* w : t.findAll(isText)) {
      const std::string text = ui::shownText(w->gobj());
      if (text == hydro || text == making || text == banks) return text;
    }
    return std::string();
  };
  // The first place before any move.
  EXPECT_EQ(top(), hydro);
  // Manufacturing jumps to the top: the same rows show the new order and figures.
  sectors->show({sector(1, "Hydro Power", 2), sector(2, "Commercial Banks", 1),
                 sector(3, "Manufacturing And Processing", 3.5)});
  ASSERT_TRUE(t.pumpUntil([&] { return top() == making; }, 5000));
  EXPECT_EQ(t.findAll(isText), rows);
  EXPECT_NE(t.findShown(DeskFormat::percent(3.5)), nullptr);
  // A click on the top row opens the sector it shows now.
  ASSERT_TRUE(t.tap(making));
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        return router().location() ==
               SectorStocksRoute{.indexName = "Manufacturing And Processing", .subIndexId = 3}
                   .location();
      },
      5000))
      << router().location();
}

// Orders the test sets by hand.
class HandOrders : public SupplyDemandNotifier {
 public:
  AppState<SupplyDemandResponse> build() override {
    return AppState<SupplyDemandResponse>::loading();
  }
  void show(SupplyDemandResponse r) {
    setState(AppState<SupplyDemandResponse>::success(std::move(r)));
  }
};

class SupplyPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::sized(homeSupplyDemandPanel(ctx, 10), 520, 300);
  }
};

SupplyDemandResponse orders(std::vector<std::pair<std::string, int>> demand,
                            std::vector<std::pair<std::string, int>> supply) {
  SupplyDemandResponse r;
  for (auto& [symbol, qty] : demand)
    r.demandList.push_back({.symbol = symbol,
                            .securityName = symbol + " Ltd",
                            .totalQuantity = qty,
                            .totalOrder = qty / 10});
  for (auto& [symbol, qty] : supply)
    r.supplyList.push_back({.symbol = symbol,
                            .securityName = symbol + " Ltd",
                            .totalQuantity = qty,
                            .totalOrder = qty / 10});
  return r;
}

// The supply and demand panel alone, the market open, its orders set by hand through `hand`
// (the test's own: the providers keep writing to it).
// The panel shows `first` once mounted; false when it does not.
bool mountSupplyPanel(test::UiTester& t, HandOrders*& hand, test::HandSummary*& summary,
                      const SupplyDemandResponse& first) {
  MarketSummary open;
  open.marketStatus = "open";
  t.mountPage(std::make_unique<SupplyPage>(),
              {supplyDemandProvider.overrideWith(test::hand(hand)),
               marketSummaryStreamProvider.overrideWith(test::hand(summary, open))});
  if (!t.pumpUntil([&] { return hand != nullptr; }, 5000)) return false;
  hand->show(first);
  const std::string last = first.supplyList.back().symbol;
  if (!t.pumpUntil([&] { return labelWith(t, last) != nullptr; }, 5000)) return false;
  t.settle();
  return true;
}

// An order without a symbol is a plain row, not a button; once it names a stock it opens it.
TEST(DesktopHomePage, AnOrderWithoutASymbolIsNoButton) {
  test::UiTester t({.width = 560, .height = 360, .dark = true});
  HandOrders* hand = nullptr;
  test::HandSummary* summary = nullptr;
  ASSERT_TRUE(
      mountSupplyPanel(t, hand, summary, orders({{"", 5000}, {"HDL", 2500}}, {{"UPPER", 8000}})));
  // The order row (its hover surface) a quantity's label lies in.
  auto rowOf = [&](int qty) -> Gtk::Widget* {
    Gtk::Widget* row = labelWith(t, DeskFormat::compact(qty));
    while (row != nullptr && dynamic_cast<DeskHover*>(row) == nullptr) row = row->get_parent();
    return row;
  };
  ASSERT_NE(rowOf(5000), nullptr);
  EXPECT_FALSE(rowOf(5000)->get_can_focus());
  EXPECT_TRUE(rowOf(2500)->get_can_focus());
  hand->show(orders({{"NABIL", 5100}, {"HDL", 2500}}, {{"UPPER", 8000}}));
  ASSERT_TRUE(t.pumpUntil([&] { return labelWith(t, "NABIL") != nullptr; }, 5000));
  t.settle();
  ASSERT_NE(rowOf(5100), nullptr);
  EXPECT_TRUE(rowOf(5100)->get_can_focus());
}

// New orders that fill as many rows change the rows shown (the same widgets, the new symbols,
// figures and tooltips; a row opens the stock it shows now); fewer orders build the side again.
TEST(DesktopHomePage, NewOrdersChangeTheSupplyAndDemandRowsInPlace) {
  test::UiTester t({.width = 560, .height = 360, .dark = false});
  HandOrders* hand = nullptr;
  test::HandSummary* summary = nullptr;
  ASSERT_TRUE(mountSupplyPanel(
      t, hand, summary,
      orders({{"NABIL", 5000}, {"HDL", 2500}}, {{"UPPER", 8000}, {"NICA", 4000}})));
  const auto shown = widgetsIn(t.find("home-panel-supply-demand"));
  // A row's texts lie inside it (a figure that wrapped pushed them out of the narrow side).
  for (const char* symbol : {"NABIL", "UPPER"}) {
    Gtk::Widget* label = labelWith(t, symbol);
    ASSERT_NE(label, nullptr);
    Gtk::Widget* row = label;
    while (row != nullptr && row->get_allocated_height() != 32) row = row->get_parent();
    ASSERT_NE(row, nullptr) << symbol;
    int x = 0, y = 0;
    ASSERT_TRUE(label->translate_coordinates(*row, 0, 0, x, y));
    EXPECT_GE(y, 0) << symbol;
    EXPECT_LE(y + label->get_allocated_height(), 32) << symbol;
  }

  {
    PackCounter built;
    hand->show(orders({{"HDL", 6100}, {"NABIL", 3000}}, {{"UPPER", 9000}, {"CHCL", 4500}}));
    ASSERT_TRUE(t.pumpUntil([&] { return labelWith(t, "CHCL") != nullptr; }, 5000));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(widgetsIn(t.find("home-panel-supply-demand")), shown);
    EXPECT_EQ(labelWith(t, "NICA"), nullptr);
    EXPECT_NE(labelWith(t, DeskFormat::compact(6100)), nullptr);
    Gtk::Widget* row = labelWith(t, "HDL");
    while (row != nullptr && row->get_tooltip_text().empty()) row = row->get_parent();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_tooltip_text(), "HDL Ltd\n6,100 shares in 610 orders");
    t.screenshot("desk-home-supply-demand-moved");
  }
  // One supply order fewer: that side is built again, with what is left.
  PackCounter built;
  hand->show(orders({{"HDL", 6100}, {"NABIL", 3000}}, {{"UPPER", 9000}}));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return labelWith(t, "CHCL") == nullptr && labelWith(t, "UPPER") != nullptr; }, 5000));
  EXPECT_GT(built.count(), 0);
  // The top demand row opens the stock it shows now.
  ASSERT_TRUE(t.tap("HDL"));
  EXPECT_TRUE(
      t.pumpUntil([&] { return router().location().find("HDL") != std::string::npos; }, 5000))
      << router().location();
}

class HandChart : public ChartDataNotifier {
 public:
  explicit HandChart(ChartDataState first) : first_(std::move(first)) {}
  ChartDataState build() override { return first_; }
  void put(ChartDataState state) { setState(std::move(state)); }

 private:
  ChartDataState first_;
};

// The home's live panels outside its tables, side by side.
class LivePanelsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    auto cell = [](Gtk::Widget* panel, const char* name) {
      return ui::named(ui::column({ui::sized(panel, 410, 640)}), name);
    };
    return ui::row({cell(homeMarketPulsePanel(ctx), "t-pulse"),
                    cell(homeSectorsPanel(ctx), "t-sectors"),
                    cell(homeIndexChartPanel(ctx), "t-chart")});
  }
};

// A market the test moves by hand: stocks up, flat and down, four indices, sectors and the
// index's day of points.
struct HandMarket {
  int up = 3, flat = 1, down = 2;
  double nepse = 2745.5;
  double sensitive = 480.2;
  double turnover = 4523456789.5;
  std::vector<double> sectorMoves{1.5, -0.8, 0.4};
  std::vector<double> points{2700, 2712.5, 2730, 2745.5};
  ChartTimeframe timeframe = ChartTimeframe::oneDay;

  std::vector<StockModel> stocks() const {
    std::vector<StockModel> out;
    auto add = [&](int n, double change) {
      for (int i = 0; i < n; ++i) {
        StockModel s;
        s.symbol = "S" + std::to_string(out.size());
        s.ltp = 100 + change;
        s.change = change;
        s.changePercent = change;
        s.previousClose = 100;
        out.push_back(s);
      }
    };
    add(up, 1);
    add(flat, 0);
    add(down, -1);
    return out;
  }
  std::vector<MarketIndexModel> indices() const {
    MarketIndexModel n{.index = "NEPSE Index", .key = "NEPSE", .currentValue = nepse};
    n.change = nepse - 2700;
    n.perChange = n.change / 27;
    n.previousClose = 2700;
    n.open = 2701;
    n.high = nepse + 5;
    n.low = 2690;
    n.fiftyTwoWeekLow = 2000;
    n.fiftyTwoWeekHigh = 3000;
    n.turnoverChangePercent = 6.5;
    MarketIndexModel a{.index = "Sensitive Index", .currentValue = sensitive, .perChange = -0.2};
    MarketIndexModel b{.index = "Float Index", .currentValue = 190, .perChange = 0.26};
    return {n, a, b};
  }
  std::vector<MarketIndexModel> sectors() const {
    const char* names[] = {"Hydro Power", "Commercial Banks", "Manufacturing And Processing",
                           "Life Insurance"};
    std::vector<MarketIndexModel> out;
    for (std::size_t i = 0; i < sectorMoves.size(); ++i)
      out.push_back(sector(int(i) + 1, names[i % 4], sectorMoves[i]));
    return out;
  }
  MarketSummary summary() const {
    MarketSummary s;
    s.marketStatus = "open";
    s.totalTurnover = turnover;
    s.totalTradedShares = 1200000;
    s.totalTransactions = 45000;
    s.totalScriptsTraded = up + flat + down;
    return s;
  }
  ChartDataState chart() const {
    ChartDataState c;
    for (std::size_t i = 0; i < points.size(); ++i) {
      c.points.push_back({static_cast<double>(i), points[i]});
      c.times.push_back(1750000000000 + static_cast<std::int64_t>(i) * 60000);
    }
    c.selectedTimeframe = timeframe;
    return c;
  }
};

class LivePanels : public ::testing::Test {
 protected:
  LivePanels() : t({.width = 1280, .height = 900, .dark = true}) {
    t.mountPage(std::make_unique<LivePanelsPage>(),
                {stockProvider.overrideWith(hand(stocks, market.stocks())),
                 marketIndicesProvider.overrideWith(hand(indices, market.indices())),
                 sectorsProvider.overrideWith(hand(sectors)),
                 marketSummaryStreamProvider.overrideWith(hand(summary, market.summary())),
                 chartDataNotifierProvider.overrideWith(hand(chart, market.chart()))});
  }

  // Every panel shows `market`'s figures.
  void show() {
    stocks->show(market.stocks());
    indices->show(market.indices());
    sectors->show(market.sectors());
    summary->show(market.summary());
    chart->put(market.chart());
  }
  bool showsFiguresOf(const HandMarket& m) {
    const MarketIndexModel nepse = m.indices().front();
    const double top = *std::max_element(m.sectorMoves.begin(), m.sectorMoves.end());
    return t.hasText(DeskFormat::price(nepse.currentValue)) &&
           t.hasText(DeskFormat::price(m.sensitive)) && t.hasText(std::to_string(m.up)) &&
           t.hasText(std::to_string(m.down)) && showsStat(DeskFormat::rupees(m.turnover)) &&
           t.hasText(DeskFormat::percent(top)) &&
           t.hasText(std::to_string(m.up + m.flat + m.down) + " stocks") &&
           lineChart() != nullptr && lineChart()->input().values == m.points;
  }
  // A stat's value (drawn to fit its place) shows `text`.
  bool showsStat(const std::string& text) {
    return !t.findAll([&](Gtk::Widget* w) {
               auto* stat = dynamic_cast<DeskFitText*>(w);
               return stat != nullptr && stat->text() == text;
             }).empty();
  }
  // The widths of the breadth bar's segments, left to right.
  std::vector<int> breadthSegments() {
    for (Gtk::Widget* w : panel("t-pulse")) {
      if (auto* row = dynamic_cast<HomeGridRow*>(w)) {
        std::vector<int> out;
        for (Gtk::Widget* cell : row->get_children()) {
          out.push_back(cell->get_visible() ? cell->get_allocated_width() : 0);
        }
        return out;
      }
    }
    return {};
  }
  std::vector<Gtk::Widget*> panel(const char* name) { return widgetsIn(t.find(name)); }
  HomeIndexLineChart* lineChart() {
    const auto found =
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<HomeIndexLineChart*>(w) != nullptr; });
    return found.empty() ? nullptr : dynamic_cast<HomeIndexLineChart*>(found.front());
  }

  test::UiTester t;
  HandMarket market;
  HandStocks* stocks = nullptr;
  HandIndices* indices = nullptr;
  HandSectors* sectors = nullptr;
  HandSummary* summary = nullptr;
  HandChart* chart = nullptr;
};

// A push that moves the figures of the pulse, sectors and index chart panels changes the widgets
// shown: nothing is built, each panel keeps every widget, and the chart moves or appends its last
// point.
TEST_F(LivePanels, APushChangesTheFiguresInTheWidgetsShown) {
  ASSERT_TRUE(t.pumpUntil([&] { return sectors != nullptr && chart != nullptr; }, 5000));
  show();
  ASSERT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
  t.settle();
  const auto pulse = panel("t-pulse");
  const auto sectorRows = panel("t-sectors");
  const auto chartPanel = panel("t-chart");
  HomeIndexLineChart* line = lineChart();
  t.screenshot("desk-home-live-panels-before");

  struct Push {
    const char* what;
    std::function<void(HandMarket&)> move;
  };
  const Push pushes[] = {
      {"figures move, the last point moves",
       [](HandMarket& m) {
         m.up = 2;
         m.down = 3;
         m.nepse = 2750.25;
         m.sensitive = 481.7;
         m.turnover = 4623456789.5;
         m.sectorMoves = {-0.5, 1.9, 0.4};  // the second sector takes the top row
         m.points.back() = 2750.25;
       }},
      {"a new point comes",
       [](HandMarket& m) {
         m.points.push_back(2752);
         m.nepse = 2752;
       }},
      {"a sector turns from a gain to a loss",
       [](HandMarket& m) {
         m.sectorMoves = {-0.5, 1.9, -0.4};
       }},
      {"no stock declines", [](HandMarket& m) { m.down = 0; }},
      {"stocks decline again", [](HandMarket& m) { m.down = 4; }},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.what);
    push.move(market);
    PackCounter built;
    show();
    ASSERT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(panel("t-pulse"), pulse);
    EXPECT_EQ(panel("t-sectors"), sectorRows);
    EXPECT_EQ(panel("t-chart"), chartPanel);
    EXPECT_EQ(lineChart(), line);
    // The breadth bar's segments share its width by the new counts (2 px apart).
    const std::vector<int> widths = breadthSegments();
    ASSERT_EQ(widths.size(), 3u);
    const double unit = (widths[0] + widths[1] + widths[2]) /
                        static_cast<double>(market.up + market.flat + market.down);
    EXPECT_NEAR(widths[0], unit * market.up, 2);
    EXPECT_NEAR(widths[2], unit * market.down, 2);
  }
  // The rows show the sectors in their new order, each in its own colour: the loss row took the
  // loss colour in place.
  auto colourOf = [&](const std::string& text) {
    Gtk::Widget* w = t.findShown(text);
    return w != nullptr
               ? w->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).to_string().raw()
               : std::string();
  };
  EXPECT_EQ(colourOf(DeskFormat::percent(-0.4)), colourOf(DeskFormat::percent(-0.5)));
  EXPECT_NE(colourOf(DeskFormat::percent(-0.4)), colourOf(DeskFormat::percent(1.9)));
  t.screenshot("desk-home-live-panels-after");

  // What changes a panel's shape builds it again, and it shows the new figures.
  const Push shapes[] = {
      {"a sector more", [](HandMarket& m) { m.sectorMoves.push_back(0.7); }},
      {"another timeframe", [](HandMarket& m) { m.timeframe = ChartTimeframe::oneWeek; }},
  };
  for (const Push& push : shapes) {
    SCOPED_TRACE(push.what);
    const auto before = std::tuple(panel("t-pulse"), panel("t-sectors"), lineChart());
    push.move(market);
    PackCounter built;
    show();
    EXPECT_TRUE(t.pumpUntil(
        [&] { return std::tuple(panel("t-pulse"), panel("t-sectors"), lineChart()) != before; },
        5000));
    EXPECT_GT(built.count(), 0);
    EXPECT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
  }
}

// The index chart loading again dims the line under a running bar, in the chart shown.
TEST_F(LivePanels, TheIndexChartReloadsUnderARunningBar) {
  ASSERT_TRUE(t.pumpUntil([&] { return sectors != nullptr && chart != nullptr; }, 5000));
  show();
  ASSERT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
  t.settle();
  HomeIndexLineChart* line = lineChart();
  auto bar = [&] { return t.find("desk-refresh-bar"); };
  EXPECT_EQ(bar(), nullptr);
  ChartDataState loading = market.chart();
  loading.isLoading = true;
  chart->put(loading);
  ASSERT_TRUE(t.pumpUntil([&] { return bar() != nullptr; }, 5000));
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(lineChart(), line);
  EXPECT_NEAR(line->get_opacity(), 0.35, 0.01);
  EXPECT_LE(bar()->get_allocated_width(), line->get_allocated_width());
  Gtk::Widget* running = bar();
  EXPECT_TRUE(runningBarTicking(running));
  chart->put(market.chart());
  ASSERT_TRUE(t.pumpUntil([&] { return bar() == nullptr; }, 5000));
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(lineChart(), line);
  EXPECT_NEAR(line->get_opacity(), 1.0, 0.01);
  EXPECT_FALSE(runningBarTicking(running));  // hidden in place, it stops
}

// The stock list as the worker hands it over: with the rankings made beside it, or without.
class HandRankedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(std::vector<StockModel> list, bool ranked) {
    auto figures =
        ranked ? std::make_shared<const StockListFigures>(stockListFigures(list)) : nullptr;
    setState(AppState<StockListPtr>::success(makeStockList(std::move(list), std::move(figures))));
  }
};

// The home's three stock tables side by side.
class StockTablesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    auto cell = [](Gtk::Widget* panel, const char* name) {
      return ui::named(ui::column({ui::sized(panel, 410, 520)}), name);
    };
    return ui::row({cell(homeMoversPanel(ctx, true, 10), "t-gainers"),
                    cell(homeMoversPanel(ctx, false, 10), "t-losers"),
                    cell(homeMostActivePanel(ctx, 10), "t-active")});
  }
};

StockModel listed(const std::string& symbol, double changePercent, double turnover) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = symbol + " Limited";
  s.previousClose = 500;
  s.changePercent = changePercent;
  s.change = 5 * changePercent;
  s.ltp = 500 + s.change;
  s.totalTradeValue = turnover;
  s.totalTradeQuantity = static_cast<std::int64_t>(turnover / 500);
  s.totalTrades = static_cast<std::int64_t>(turnover / 50000);
  return s;
}

// The tables rank the list the worker ranked (or rank it themselves when it came without), and
// a push changes only the texts of the rows whose figures it moves: nothing is built, a figure
// no table shows changes nothing, and a row that another stock took opens that stock.
// A count that gains a digit is shown whole: each breadth count gets the width of its new text.
TEST_F(LivePanels, ACountThatGainsADigitIsShownWhole) {
  ASSERT_TRUE(t.pumpUntil([&] { return sectors != nullptr && chart != nullptr; }, 5000));
  market.up = 9;
  market.down = 8;
  show();
  ASSERT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
  t.settle();
  for (const auto& [up, down] : {std::pair{102, 8}, std::pair{1024, 97}}) {
    market.up = up;
    market.down = down;
    show();
    ASSERT_TRUE(t.pumpUntil([&] { return showsFiguresOf(market); }, 5000));
    t.settle();
    for (const int count : {up, down}) {
      const std::string text = std::to_string(count);
      const auto figures = t.findAll([&](Gtk::Widget* w) {
        auto* f = dynamic_cast<ui::FigureLabel*>(w);
        return f != nullptr && f->text() == text && f->get_is_drawable();
      });
      ASSERT_FALSE(figures.empty()) << text;
      for (Gtk::Widget* w : figures) {
        auto* f = static_cast<ui::FigureLabel*>(w);
        EXPECT_GE(f->get_allocated_width(), f->textWidth()) << text << " is cut short";
      }
    }
  }
}

TEST(DesktopHomePage, StockTablesShowARankedPushInTheRowsItMoves) {
  for (const bool ranked : {true, false}) {
    SCOPED_TRACE(ranked ? "ranked by the worker" : "ranked here");
    test::UiTester t({.width = 1280, .height = 620, .dark = true});
    HandRankedStocks* stocks = nullptr;
    t.mountPage(std::make_unique<StockTablesPage>(), {stockProvider.overrideWith([&] {
                  auto n = std::make_unique<HandRankedStocks>();
                  stocks = n.get();
                  return n;
                })});
    ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr; }, 5000));
    std::vector<StockModel> list{listed("ALPHA", 3, 2e6), listed("BRAVO", 2, 9e6),
                                 listed("CHARL", 1, 5e6), listed("DELTA", -1, 1e6),
                                 listed("ECHO", -2, 7e6)};
    stocks->show(list, ranked);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ECHO Limited"); }, 5000));
    t.settle();
    // The symbols a table shows, top to bottom.
    auto order = [&](const char* panel) {
      std::vector<std::string> out;
      for (Gtk::Widget* w : textsIn(t.find(panel))) {
        const std::string text = ui::shownText(w->gobj());
        for (const StockModel& s : list) {
          if (text == s.symbol) out.push_back(text);
        }
      }
      return out;
    };
    auto texts = [&](const char* panel) {
      std::vector<std::string> out;
      for (Gtk::Widget* w : textsIn(t.find(panel))) out.push_back(ui::shownText(w->gobj()));
      return out;
    };
    using Symbols = std::vector<std::string>;
    EXPECT_EQ(order("t-gainers"), (Symbols{"ALPHA", "BRAVO", "CHARL"}));
    EXPECT_EQ(order("t-losers"), (Symbols{"ECHO", "DELTA"}));
    EXPECT_EQ(order("t-active"), (Symbols{"BRAVO", "ECHO", "CHARL", "ALPHA", "DELTA"}));
    const char* panels[] = {"t-gainers", "t-losers", "t-active"};
    auto snapshot = [&] {
      std::vector<std::pair<std::vector<Gtk::Widget*>, std::vector<std::string>>> out;
      for (const char* p : panels) out.emplace_back(widgetsIn(t.find(p)), texts(p));
      return out;
    };

    struct Push {
      const char* what;
      std::function<void(std::vector<StockModel>&)> move;
      // The texts each panel shows differently afterwards: {before, after}.
      std::vector<std::vector<std::pair<std::string, std::string>>> changed;
    };
    const std::string bravo = DeskFormat::price(list[1].ltp);
    const std::string bravoUp = DeskFormat::price(list[1].ltp + 0.5);
    const Push pushes[] = {
        {"only a figure no table shows", [](auto& l) { l[0].totalBuyQty = 4200; }, {{}, {}, {}}},
        {"BRAVO's price alone",
         [](auto& l) { l[1].ltp += 0.5; },
         {{{bravo, bravoUp}}, {}, {{bravo, bravoUp}}}},
    };
    for (const Push& push : pushes) {
      SCOPED_TRACE(push.what);
      const auto before = snapshot();
      push.move(list);
      PackCounter built;
      stocks->show(list, ranked);
      t.settle();
      EXPECT_EQ(built.count(), 0);
      const auto after = snapshot();
      for (std::size_t p = 0; p < std::size(panels); ++p) {
        SCOPED_TRACE(panels[p]);
        EXPECT_EQ(after[p].first, before[p].first);
        std::vector<std::pair<std::string, std::string>> differ;
        for (std::size_t i = 0; i < before[p].second.size() && i < after[p].second.size(); ++i) {
          if (before[p].second[i] != after[p].second[i])
            differ.emplace_back(before[p].second[i], after[p].second[i]);
        }
        EXPECT_EQ(differ, push.changed[p]);
      }
    }
    // CHARL climbs to the top: the rows shown take the new order (their symbols, names and
    // badges redrawn, nothing laid out or restyled), and a click on the top row opens the stock
    // it shows now.
    const auto rows = widgetsIn(t.find("t-gainers"));
    list[2].changePercent = 4;
    PackCounter built;
    std::optional<LayoutCounter> laidOut(t.find("t-gainers"));
    stocks->show(list, ranked);
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          return order("t-gainers") == Symbols{"CHARL", "ALPHA", "BRAVO"};
        },
        5000));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(widgetsIn(t.find("t-gainers")), rows);
    EXPECT_EQ(laidOut->allocated(), (std::map<std::string, int>{}));
    EXPECT_EQ(laidOut->restyled(), (std::map<std::string, int>{}));
    laidOut.reset();
    // The gainers table is the first to show the name.
    ASSERT_TRUE(t.tap("CHARL Limited"));
    EXPECT_TRUE(t.pumpUntil(
        [&] { return router().location() == StockDetailRoute{.symbol = "CHARL"}.location(); },
        5000))
        << router().location();
  }
}

// Holds each candle request until the test answers it.
class HeldCandles : public UdfChartRepository {
 public:
  HeldCandles() : UdfChartRepository(nullptr) {}
  void fetchCandles(const std::string& symbol, CandleTimeframe timeframe, std::optional<int>,
                    LifetimeToken, std::function<void(Outcome<CandleSeries>)> done) override {
    asked.push_back({symbol, label(timeframe), {}});
    replies.push_back(std::move(done));
  }
  std::vector<CandleSeries> asked;
  std::vector<std::function<void(Outcome<CandleSeries>)>> replies;
};

class CandleStyle : public ChartStyleNotifier {
 public:
  ChartStyle build() override { return ChartStyle::candle; }
};

class ChartPanelPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::named(ui::column({ui::sized(homeIndexChartPanel(ctx), 820, 560)}), "t-chart");
  }
};

// The candle style of the index panel: a placeholder while the first bars load, the desk error
// whose Retry loads again, then the chart 16 px in from the panel's edge with its zoom controls
// under it, inside the panel.
TEST(DesktopHomePage, TheIndexPanelsCandlesLoadRetryAndZoom) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  auto candles = std::make_shared<HeldCandles>();
  HandMarket market;
  HandIndices* indices = nullptr;
  HandSectors* sectors = nullptr;
  HandSummary* summary = nullptr;
  HandChart* chart = nullptr;
  t.mountPage(std::make_unique<ChartPanelPage>(),
              {marketIndicesProvider.overrideWith(hand(indices, market.indices())),
               sectorsProvider.overrideWith(hand(sectors)),
               marketSummaryStreamProvider.overrideWith(hand(summary, market.summary())),
               chartDataNotifierProvider.overrideWith(hand(chart, market.chart())),
               chartStyleProvider.overrideWith([] { return std::make_unique<CandleStyle>(); }),
               udfChartRepositoryProvider.overrideWithValue(
                   std::static_pointer_cast<UdfChartRepository>(candles))});
  ASSERT_TRUE(t.pumpUntil([&] { return candles->replies.size() == 1; }));
  EXPECT_EQ(candles->asked[0].symbol, "NEPSE");
  auto placeholders = [&] {
    return t
        .findAll([](Gtk::Widget* w) {
          return w->get_name() == "desk-skeleton" && w->get_allocated_height() > 300;
        })
        .size();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return placeholders() == 1; }));

  candles->replies[0](Outcome<CandleSeries>::failure(
      std::make_exception_ptr(CandleChartException("No internet connection."))));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return candles->replies.size() == 2; }));
  ASSERT_TRUE(t.pumpUntil([&] { return placeholders() == 1 && !t.hasText("Couldn't load"); }));

  CandleSeries bars{"NEPSE", "1D", {}};
  for (int k = 0; k < 120; ++k) {
    bars.candles.push_back(Candle{CandleTime(std::chrono::minutes(5 * k)), 10, 12, 9, 11, 100});
  }
  candles->replies[1](Outcome<CandleSeries>::success(bars));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk_candle_NEPSE_1D") != nullptr; }));
  t.settle();
  Gtk::Widget* shown = t.find("desk_candle_NEPSE_1D");
  Gtk::Widget* zoom = t.find("Zoom in");
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->get_is_drawable());
  Gtk::Widget* panel = t.find("t-chart");
  auto place = [&](Gtk::Widget* w) {
    int x = 0;
    int y = 0;
    w->translate_coordinates(*panel, 0, 0, x, y);
    return std::pair(x, y);
  };
  // 16 px in, as the index's value above it.
  const auto [x, y] = place(shown);
  EXPECT_EQ(x, place(t.find("Index value")).first);
  // The controls stand under the chart, above the stats strip at the panel's foot.
  const int zoomY = place(zoom).second;
  EXPECT_GT(zoomY, y + 80);
  Gtk::Label* prevClose = labelWith(t, "Prev close");
  ASSERT_NE(prevClose, nullptr);
  EXPECT_LT(zoomY + zoom->get_allocated_height(), place(prevClose).second);
  t.screenshot("home-index-candles-1280-dark");
}

TEST(DesktopHomePage, RefreshRunsOnceAtATimeAndComesToRest) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  auto screen = std::make_unique<DashboardScreen>();
  t.mountPage(std::move(screen), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-freshness") != nullptr; }, 20000));
  scrollHome(t, -1);
  // The closed market: the pill shows the day, and the supply and demand panel says so.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Market closed"); }, 20000));
  // The backend holds its replies, so the refresh is still running at the second tap.
  backend.pause();
  ASSERT_TRUE(t.tap("Refresh"));
  // While it runs the button ignores clicks.
  EXPECT_FALSE(t.tap("Refresh"));
  backend.resume();
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("Refresh"); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("Refresh"); }, 20000));
}

}  // namespace
}  // namespace veltaro
