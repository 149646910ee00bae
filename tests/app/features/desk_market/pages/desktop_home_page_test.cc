// The desktop home against the sample backend: the dashboard's panels, its width bands, a live
// event moving the figures, and the refresh button.
#include "app/features/desk_market/pages/desktop_home_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/market/pages/dashboard_screen.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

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

TEST(DesktopHomePage, LiveDashboardAtBothWidthBands) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "1000"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  // 1280 less the padding is band 2: the panels with their live figures.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-2") != nullptr; }, 20000));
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

  // Wider: band 1, and the live figures keep moving.
  t.resize(1700, 1100);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-1") != nullptr; }, 20000));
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
  ASSERT_TRUE(t.pumpUntil([&] { return labelWith(t, hydro) != nullptr; }, 5000));
  const auto rows = t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); });
  // The sector named first, top to bottom.
  const std::string banks = deskSectorName("Commercial Banks", true);
  const auto top = [&] {
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
      const std::string text = dynamic_cast<Gtk::Label*>(w)->get_text();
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
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); }), rows);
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

TEST(DesktopHomePage, RefreshRunsOnceAtATimeAndComesToRest) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  auto screen = std::make_unique<DashboardScreen>();
  t.mountPage(std::move(screen), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-freshness") != nullptr; }, 20000));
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
