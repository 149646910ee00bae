// The desktop market heatmap against the sample backend: the phone page hands over at 1280 px,
// the scope and the sector filter (side pane and label strips), the quick look below 1490 px and
// the inspector from there, in both themes.
#include "app/features/desk_market/pages/desk_market_heatmap_page.h"

#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/router/app_routes.h"
#include "app/core/ui/figure_label.h"
#include "app/core/utils/rest_hold.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_market/pages/market_heatmap_page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;
using test::clientFor;

DeskTreemapView* treemapOf(test::UiTester& t) {
  return dynamic_cast<DeskTreemapView*>(t.find("desk-treemap"));
}

std::size_t expectedTiles(test::UiTester& t, std::optional<int> limit) {
  std::size_t n = 0;
  for (const auto& g : MarketHeatmap::build(**t.container().read(stockProvider).data(), limit)) {
    n += g.tiles.size();
  }
  return n;
}

bool inspected(test::UiTester& t) {
  return test::showsNamePrefix(t, "desk-inspector-");
}

TEST(DeskMarketHeatmapPage, ScopeSectorPreviewAndInspector) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  t.mountPage(std::make_unique<MarketHeatmapPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return !treemapOf(t)->layout().tiles.empty(); }));
  const std::size_t top50 = expectedTiles(t, 50);
  EXPECT_TRUE(t.hasText(deskStocksTitle(top50)));
  EXPECT_TRUE(t.hasText("All sectors"));
  EXPECT_TRUE(t.hasText("Breadth"));
  EXPECT_FALSE(inspected(t));
  t.settle();
  t.screenshot("desk-market-heatmap-1280-light");

  // Below 1490 px a single click previews 350 ms later.
  DeskTreemapView* view = treemapOf(t);
  const HeatRect first = view->layout().tiles.front().rect;
  view->tapAt((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  t.advance(milliseconds(349));
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.advance(milliseconds(2));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") != nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") == nullptr; }));

  // Top 10: ten tiles, "All sectors" counts them.
  ASSERT_TRUE(t.tap("Top 10"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10 stocks"); }));
  EXPECT_EQ(expectedTiles(t, 10), 10u);

  // A label strip filters to its sector; the same strip again goes back to all sectors.
  ASSERT_TRUE(t.tap("All"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(deskStocksTitle(expectedTiles(t, {}))); }));
  view = treemapOf(t);
  ASSERT_NE(view, nullptr);
  const auto& groups = view->layout().groups;
  ASSERT_FALSE(groups.empty());
  ASSERT_FALSE(groups[0].label.isEmpty());
  const std::string sector = groups[0].name;
  view->tapAt(groups[0].label.left + 5, groups[0].label.top + 5);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* v = treemapOf(t);
    return v != nullptr && v->layout().groups.size() == 1 && v->layout().groups[0].name == sector;
  }));
  t.settle();
  t.screenshot("desk-market-heatmap-sector-light");
  view = treemapOf(t);
  view->tapAt(view->layout().groups[0].label.left + 5, view->layout().groups[0].label.top + 5);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* v = treemapOf(t);
    return v != nullptr && v->layout().groups.size() > 1;
  }));

  // From 1490 px the inspector shows the first tile, and a click previews nothing.
  t.setDark(true);
  t.resize(1489, 900);
  t.pump();
  EXPECT_FALSE(inspected(t));
  t.resize(1490, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return inspected(t); }));
  view = treemapOf(t);
  ASSERT_NE(view, nullptr);
  const std::string largest = view->layout().tiles.front().tile.symbol;
  EXPECT_NE(t.find("desk-inspector-" + largest), nullptr);
  const auto& second = view->layout().tiles[1];
  view->tapAt((second.rect.left + second.rect.right) / 2,
              (second.rect.top + second.rect.bottom) / 2);
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("desk-inspector-" + second.tile.symbol) != nullptr; }));
  t.advance(milliseconds(400));
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.settle();
  t.screenshot("desk-market-heatmap-1490-dark");
  t.resize(1280, 860);
  t.settle();
  t.screenshot("desk-market-heatmap-1280-dark");
  // At 900 px the phone heatmap shows.
  t.resize(900, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) == nullptr; }));
  t.settle();
  t.screenshot("desk-market-heatmap-900-dark");
}

// The side pane over live pushes: the breadth figures change in place.
TEST(DeskMarketHeatmapPage, PushesKeepTheBreadthWidgets) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "500"});
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<MarketHeatmapPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All sectors") && t.hasText("Up"); }, 20000));
  t.settle();
  Gtk::Label* up = t.findText("Up");
  Gtk::Label* turnover = t.findText("Turnover");
  ASSERT_NE(turnover, nullptr);
  // The turnover figure beside its title moves with the pushes.
  auto figure = [&] {
    auto* row = dynamic_cast<Gtk::Container*>(t.findText("Turnover")->get_parent());
    std::string all;
    for (Gtk::Widget* w : row->get_children()) {
      if (const char* shown = ui::shownText(w->gobj())) all += std::string(shown) + "|";
    }
    return all;
  };
  const std::string before = figure();
  ASSERT_TRUE(t.pumpUntil([&] { return figure() != before; }, 30000));
  EXPECT_EQ(t.findText("Up"), up);
  EXPECT_EQ(t.findText("Turnover"), turnover);
}

// A stock list the test moves by hand.
class HandStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(std::vector<StockModel> list) {
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
};

StockModel traded(const std::string& symbol, const std::string& sector, double turnover,
                  double change) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = symbol + " Limited";
  s.sectorName = sector;
  s.ltp = 500;
  s.totalTradeValue = turnover;
  s.changePercent = change;
  return s;
}

struct HandHeatmap {
  test::UiTester t{{.width = 1280, .height = 860, .dark = true}};
  HandStocks* stocks = nullptr;
  HandHeatmap() {
    t.mountPage(std::make_unique<MarketHeatmapPage>(), {stockProvider.overrideWith([this] {
                  auto n = std::make_unique<HandStocks>();
                  stocks = n.get();
                  return n;
                })});
  }
  const HeatmapLayout::Tile* tile(const std::string& symbol) {
    DeskTreemapView* view = treemapOf(t);
    if (view == nullptr) return nullptr;
    for (const auto& tile : view->layout().tiles) {
      if (tile.tile.symbol == symbol) return &tile;
    }
    return nullptr;
  }
  // The colour painted near the tile's top-left corner, clear of its text and rounding.
  std::uint32_t paintedAt(const std::string& symbol) {
    DeskTreemapView* view = treemapOf(t);
    const auto* at = tile(symbol);
    if (view == nullptr || at == nullptr) return 0;
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, view->get_allocated_width(),
                                               view->get_allocated_height());
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    surface->flush();
    const int x = static_cast<int>(at->rect.left) + 8, y = static_cast<int>(at->rect.top) + 8;
    const unsigned char* data = surface->get_data();
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data + y * surface->get_stride() + x * 4, 4);
    return pixel | 0xFF000000u;
  }
};

TEST(DeskMarketHeatmapPage, NewChangesRepaintTheSameTreemapInPlace) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, 1.8),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 5e7, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NABIL") != nullptr; }, 5000));
  h.t.settle();
  DeskTreemapView* view = treemapOf(h.t);
  const int layouts = view->layouts();
  const HeatRect place = h.tile("NABIL")->rect;
  EXPECT_EQ(h.paintedAt("NABIL"), HeatmapColors::forPercent(1.8));
  // The pointer rests on NABIL: its card shows the change of the moment.
  view->moveTo((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  ASSERT_NE(view->card(), nullptr);
  GObject* oldCard = G_OBJECT(view->card()->gobj());
  g_object_add_weak_pointer(oldCard, reinterpret_cast<gpointer*>(&oldCard));

  // A repaint of the window shapes no text line again (lines are counted each time Pango lays
  // one out, also a kept one whose context changed).
  h.t.settle();
  const int shaped = view->shapedLines();
  EXPECT_GT(shaped, 0);
  const int draws = view->draws();
  view->queue_draw();
  h.t.settle();
  EXPECT_GT(view->draws(), draws);
  EXPECT_EQ(view->shapedLines(), shaped);

  // NABIL turns down on the same turnover: the same view, the same places, the new colour.
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, -2.4),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 5e7, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NABIL")->tile.percent == -2.4; }, 5000));
  h.t.settle();
  EXPECT_EQ(treemapOf(h.t), view);
  EXPECT_EQ(view->layouts(), layouts);
  EXPECT_EQ(h.tile("NABIL")->rect, place);
  // A new card with the new figure; the old one is freed, not kept.
  ASSERT_NE(view->card(), nullptr);
  EXPECT_TRUE(h.t.pumpUntil([&] { return oldCard == nullptr; }, 5000));
  if (oldCard != nullptr)
    g_object_remove_weak_pointer(oldCard, reinterpret_cast<gpointer*>(&oldCard));
  const auto cardTexts = [&] {
    std::string all;
    for (Gtk::Widget* w : h.t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
      if (w->is_ancestor(*view->card())) all += dynamic_cast<Gtk::Label*>(w)->get_text() + "|";
    }
    return all;
  };
  EXPECT_NE(cardTexts().find(DeskFormat::percent(-2.4)), std::string::npos) << cardTexts();
  // Only the new texts were shaped: NABIL's change and, at most, its sector strip's change and
  // the strip's label cut to a new width.
  EXPECT_GE(view->shapedLines(), shaped + 1);
  EXPECT_LE(view->shapedLines(), shaped + 3);
  view->leave();
  EXPECT_EQ(h.paintedAt("NABIL"), HeatmapColors::forPercent(-2.4));

  // New turnover moves the tiles, in the same view.
  h.stocks->show({traded("NABIL", "Commercial Banks", 4e7, -2.4),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 5e7, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NABIL")->tile.turnover == 4e7; }, 5000));
  EXPECT_EQ(treemapOf(h.t), view);
  EXPECT_GT(view->layouts(), layouts);
  EXPECT_NE(h.tile("NABIL")->rect, place);
}

// The display's pointer over the treemap's drawing area.
struct ServerPointer : test::ServerPointer {
  using test::ServerPointer::ServerPointer;
  // Moves the pointer to (x, y) of the treemap's drawing area.
  void moveTo(DeskTreemapView* view, double x, double y) {
    moveOnto(view->get_child(), std::pair{static_cast<int>(x), static_cast<int>(y)});
  }
  void moveTo(DeskTreemapView* view, const HeatRect& r) {
    moveTo(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

std::string labelsUnder(test::UiTester& t, Gtk::Widget* root) {
  std::string all;
  if (root == nullptr) return all;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
    if (w->is_ancestor(*root)) all += dynamic_cast<Gtk::Label*>(w)->get_text() + "|";
  }
  return all;
}

// The mouse on the treemap: the tile under it is hovered with its card, through a push that
// adds a stock before it; a click selects and opens the quick look; a click on a label strip
// narrows to that sector; a double click opens the stock's page.
TEST(DeskMarketHeatmapPage, TheMouseHoversPreviewsPicksAndOpens) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  std::vector<StockModel> list{traded("NABIL", "Commercial Banks", 9e7, 1.8),
                               traded("NICA", "Commercial Banks", 6e7, -0.6),
                               traded("UPPER", "Hydro Power", 5e7, 3.2)};
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("UPPER") != nullptr; }, 5000));
  h.t.settle();
  DeskTreemapView* view = treemapOf(h.t);
  ServerPointer pointer(h.t);
  const HeatRect upper = h.tile("UPPER")->rect;
  pointer.moveTo(view, upper);
  ASSERT_TRUE(h.t.pumpUntil([&] { return view->hovered() == "UPPER" && view->card(); }, 5000));
  EXPECT_NE(labelsUnder(h.t, view->card()).find("UPPER|"), std::string::npos);
  EXPECT_TRUE(h.t.hasText("3 stocks"));

  // A new stock joins the first sector: every later tile's index moves, the title counts it,
  // and the same treemap keeps UPPER hovered with its card.
  list.push_back(traded("GBIME", "Commercial Banks", 1e6, 0.4));
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("GBIME") != nullptr; }, 5000));
  h.t.settle();
  ASSERT_EQ(treemapOf(h.t), view);
  EXPECT_TRUE(h.t.hasText("4 stocks"));
  EXPECT_EQ(view->hovered(), std::optional<std::string>("UPPER"));
  ASSERT_NE(view->card(), nullptr);
  EXPECT_NE(labelsUnder(h.t, view->card()).find("UPPER|"), std::string::npos)
      << labelsUnder(h.t, view->card());

  // A push that lays another stock where the pointer rests (a bigger hydro stock takes UPPER's
  // place): the mark and the card are that stock's, which a click would open, not UPPER's.
  list.push_back(traded("NHPC", "Hydro Power", 8e7, -1.2));
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NHPC") != nullptr; }, 5000));
  h.t.settle();
  const auto at =
      view->layout().tileAt((upper.left + upper.right) / 2, (upper.top + upper.bottom) / 2);
  ASSERT_TRUE(at.has_value());
  const std::string under = view->layout().tiles[*at].tile.symbol;
  ASSERT_NE(under, "UPPER") << "the push should move UPPER from under the pointer";
  EXPECT_EQ(view->hovered(), std::optional<std::string>(under));
  ASSERT_NE(view->card(), nullptr);
  EXPECT_NE(labelsUnder(h.t, view->card()).find(under + "|"), std::string::npos)
      << labelsUnder(h.t, view->card());
  list.pop_back();
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NHPC") == nullptr; }, 5000));
  h.t.settle();

  // A click on NICA: the quick look of NICA 350 ms later.
  pointer.moveTo(view, h.tile("NICA")->rect);
  ASSERT_TRUE(h.t.pumpUntil([&] { return view->hovered() == "NICA"; }, 5000));
  pointer.click();
  h.t.advance(milliseconds(349));
  EXPECT_EQ(h.t.find("desk-stock-preview"), nullptr);
  h.t.advance(milliseconds(2));
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.find("desk-stock-preview") != nullptr; }));
  EXPECT_TRUE(h.t.pumpUntil(
      [&] {
        return labelsUnder(h.t, h.t.find("desk-stock-preview")).find("NICA") != std::string::npos;
      },
      5000))
      << labelsUnder(h.t, h.t.find("desk-stock-preview"));
  h.t.key(GDK_KEY_Escape);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.find("desk-stock-preview") == nullptr; }));

  // The hydro sector's label strip narrows the treemap to it.
  ASSERT_EQ(view->layout().groups.size(), 2u);
  const HeatmapLayout::Group* hydro = &view->layout().groups[1];
  ASSERT_FALSE(hydro->label.isEmpty());
  const std::string sector = hydro->name;
  pointer.moveTo(view, hydro->label.left + 6, hydro->label.top + 6);
  pointer.click();
  ASSERT_TRUE(h.t.pumpUntil(
      [&] {
        auto* v = treemapOf(h.t);
        return v != nullptr && v->layout().groups.size() == 1 &&
               v->layout().groups[0].name == sector;
      },
      5000));
  h.t.settle();
  EXPECT_TRUE(h.t.hasText("1 stock"));

  // A double click on UPPER opens its page, and its first click's quick look never comes.
  view = treemapOf(h.t);
  pointer.moveTo(view, h.tile("UPPER")->rect);
  pointer.click(2);
  ASSERT_TRUE(h.t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = "UPPER"}.location(); }, 5000))
      << router().location();
  h.t.advance(milliseconds(400));
  EXPECT_EQ(h.t.find("desk-stock-preview"), nullptr);
}

// Counts every widget put in a container while it lives (a part built off screen to be carried
// over counts too).
struct ParentSets {
  ParentSets()
      : signal(g_signal_lookup("parent-set", GTK_TYPE_WIDGET)),
        hook(g_signal_add_emission_hook(
            signal, 0,
            [](GSignalInvocationHint*, guint, const GValue*, gpointer count) -> gboolean {
              ++*static_cast<int*>(count);
              return TRUE;
            },
            &count, nullptr)) {}
  ~ParentSets() { stop(); }
  void stop() {
    if (hook != 0) g_signal_remove_emission_hook(signal, hook);
    hook = 0;
  }
  int count = 0;
  guint signal;
  gulong hook;
};

// The side pane over a push that keeps its shape (as many sectors, a breadth before and after):
// every widget of the page stays and shows the new figures, order and colours.
TEST(DeskMarketHeatmapPage, SidePaneChangesItsFiguresInPlace) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, 1.8),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 5e7, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.findText("Up") != nullptr; }, 5000));
  h.t.settle();
  // The figure above a stat's caption, and the one beside the turnover's.
  const auto figure = [&](const std::string& caption, bool above) -> std::string {
    Gtk::Label* label = h.t.findText(caption);
    if (label == nullptr) return "?";
    auto* box = dynamic_cast<Gtk::Container*>(label->get_parent());
    const auto children = box->get_children();
    const char* shown = ui::shownText((above ? children.front() : children.back())->gobj());
    return shown != nullptr ? shown : "?";
  };
  const auto topSector = [&] {
    for (Gtk::Widget* w : h.t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
      const std::string text = dynamic_cast<Gtk::Label*>(w)->get_text();
      if (text == "Banks" || text == "Hydropower") return text;
    }
    return std::string();
  };
  EXPECT_EQ(figure("Up", true), "2");
  EXPECT_EQ(figure("Down", true), "1");
  EXPECT_EQ(figure("Turnover", false), DeskFormat::rupees(2e8));
  EXPECT_EQ(topSector(), "Banks");
  const auto all = [&] { return h.t.findAll([](Gtk::Widget*) { return true; }); };
  const auto before = all();
  // Every widget put in a container (a part built off screen to be carried over counts too).
  ParentSets parented;

  // NABIL turns down on the same turnover: new counts and colours, nothing built.
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, -2.4),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 5e7, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return figure("Up", true) == "1"; }, 5000));
  h.t.settle();
  EXPECT_EQ(figure("Down", true), "2");
  EXPECT_EQ(figure("Flat", true), "0");
  EXPECT_EQ(parented.count, 0);
  parented.stop();

  // Hydro trades the most: the new turnover and order in the same widgets.
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, -2.4),
                  traded("NICA", "Commercial Banks", 6e7, -0.6),
                  traded("UPPER", "Hydro Power", 2e8, 3.2)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return topSector() == "Hydropower"; }, 5000));
  h.t.settle();
  EXPECT_EQ(figure("Up", true), "1");
  EXPECT_EQ(figure("Turnover", false), DeskFormat::rupees(3.5e8));
  EXPECT_EQ(all(), before);
}

// Every widget inside `root`, `root` too, in address order.
void collect(Gtk::Widget* w, std::vector<Gtk::Widget*>& out) {
  out.push_back(w);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) collect(child, out);
  }
}

// The sector list over pushes that move a stock between sectors, then add and drop a sector:
// the counts change in the shown rows without a widget built, and a sector that comes or goes
// adds or drops a row while the other rows stay.
TEST(DeskMarketHeatmapPage, SectorRowsKeepTheirWidgetsWhenCountsAndSectorsChange) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  const std::vector<StockModel> four = {
      traded("NABIL", "Commercial Banks", 9e7, -2.4), traded("NICA", "Commercial Banks", 6e7, -0.6),
      traded("UPPER", "Hydro Power", 5e7, 3.2), traded("AKPL", "Hydro Power", 1e7, 0)};
  h.stocks->show(four);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.findText("Up") != nullptr; }, 5000));
  h.t.settle();
  // The list: the innermost widget holding both the first and the last row's label.
  Gtk::Widget* list = h.t.findText("All sectors");
  ASSERT_NE(list, nullptr);
  Gtk::Widget* last = h.t.findText("Hydropower");
  while (list != nullptr && !gtk_widget_is_ancestor(last->gobj(), list->gobj()))
    list = list->get_parent();
  ASSERT_NE(list, nullptr);
  const auto rows = [&] {
    std::vector<Gtk::Widget*> out;
    collect(list, out);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto kept = [](const std::vector<Gtk::Widget*>& was, const std::vector<Gtk::Widget*>& now) {
    return std::includes(now.begin(), now.end(), was.begin(), was.end());
  };
  const auto before = rows();
  ParentSets parented;
  // AKPL leaves and a flat bank joins: Banks counts 3 and Hydropower 1, in the same widgets.
  auto moved = four;
  moved[3] = traded("NMB", "Commercial Banks", 1e7, 0);
  h.stocks->show(moved);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("3"); }, 5000));
  h.t.settle();
  EXPECT_EQ(parented.count, 0);
  parented.stop();
  EXPECT_EQ(rows(), before);

  // A new sector adds its row; the rows shown stay, and the new one picks its sector.
  auto five = moved;
  five.push_back(traded("SHIVM", "Manufacturing And Processing", 2e6, -1));
  h.stocks->show(five);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("Manufacturing"); }, 5000));
  h.t.settle();
  EXPECT_TRUE(kept(before, rows()));
  EXPECT_GT(rows().size(), before.size());
  ASSERT_TRUE(h.t.tap("Manufacturing"));
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("1 stock"); }, 5000));
  ASSERT_TRUE(h.t.tap("All sectors"));
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("5 stocks"); }, 5000));
  h.t.settle();

  // It leaves again: its row goes, the others stay.
  h.stocks->show(moved);
  ASSERT_TRUE(h.t.pumpUntil([&] { return !h.t.hasText("Manufacturing"); }, 5000));
  h.t.settle();
  EXPECT_EQ(rows(), before);
}

TEST(DeskMarketHeatmapPage, SectorRowsThatTradePlacesOpenTheSectorShown) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, 1.8),
                  traded("UPPER", "Hydro Power", 5e7, 3.2),
                  traded("SHIVM", "Manufacturing And Processing", 2e7, -1)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("Hydropower"); }, 5000));
  h.t.settle();
  const auto labels = [&] {
    return h.t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); });
  };
  // The first sector row under "All sectors", top to bottom.
  const auto top = [&] {
    for (Gtk::Widget* w : labels()) {
      const std::string text = dynamic_cast<Gtk::Label*>(w)->get_text();
      if (text == "Banks" || text == "Hydropower" || text == "Manufacturing") return text;
    }
    return std::string();
  };
  EXPECT_EQ(top(), "Banks");
  const auto before = labels();

  // Manufacturing trades the most now: the same rows show the new order.
  h.stocks->show({traded("NABIL", "Commercial Banks", 9e7, 1.8),
                  traded("UPPER", "Hydro Power", 5e7, 3.2),
                  traded("SHIVM", "Manufacturing And Processing", 2e8, -1)});
  ASSERT_TRUE(h.t.pumpUntil([&] { return top() == "Manufacturing"; }, 5000));
  EXPECT_EQ(labels(), before);

  // A click on the top row picks the sector it shows now.
  ASSERT_TRUE(h.t.tap("Manufacturing"));
  ASSERT_TRUE(h.t.pumpUntil(
      [&] { return treemapOf(h.t) != nullptr && treemapOf(h.t)->layout().tiles.size() == 1; },
      5000));
  EXPECT_EQ(treemapOf(h.t)->layout().tiles[0].tile.symbol, "SHIVM");
}

// The pointer resting on a sector row: a push that reorders the sectors leaves the rows where
// they are (the row pointed at is the one a click opens), and the new order comes once the
// pointer has left the list.
TEST(DeskMarketHeatmapPage, SectorRowsHoldTheirOrderWhileThePointerRestsOnThem) {
  HandHeatmap h;
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  std::vector<StockModel> list{traded("NABIL", "Commercial Banks", 9e7, 1.8),
                               traded("UPPER", "Hydro Power", 5e7, 3.2),
                               traded("SHIVM", "Manufacturing And Processing", 2e7, -1)};
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("Hydropower"); }, 5000));
  h.t.settle();
  // The sector rows' labels, top to bottom.
  const auto order = [&] {
    std::string out;
    for (Gtk::Widget* w : h.t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
      const std::string text = dynamic_cast<Gtk::Label*>(w)->get_text();
      if (text == "Banks" || text == "Hydropower" || text == "Manufacturing") out += text + " ";
    }
    return out;
  };
  ASSERT_EQ(order(), "Banks Hydropower Manufacturing ");
  auto* hydro =
      dynamic_cast<DeskHover*>(h.t.findShown("Hydropower")->get_ancestor(DeskHover::get_type()));
  ASSERT_NE(hydro, nullptr);
  ServerPointer pointer(h.t);
  pointer.moveOnto(hydro);
  ASSERT_TRUE(h.t.pumpUntil([&] { return hydro->hovered(); }, 5000));

  // Manufacturing now trades the most, and a new bank joins: the rows stay in their order.
  list[2] = traded("SHIVM", "Manufacturing And Processing", 2e8, -1);
  list.push_back(traded("NICA", "Commercial Banks", 1e6, 0.4));
  h.stocks->show(list);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.tile("NICA") != nullptr; }, 5000));
  h.t.settle();
  EXPECT_EQ(order(), "Banks Hydropower Manufacturing ");
  EXPECT_TRUE(hydro->hovered());

  // The pointer goes to the treemap: a moment later the list takes the order of the last push.
  pointer.moveTo(treemapOf(h.t), 10, 10);
  h.t.pump();
  h.t.advance(RestHold::kAfterLeave);
  EXPECT_TRUE(h.t.pumpUntil([&] { return order() == "Manufacturing Banks Hydropower "; }, 5000))
      << order();
}

// The area drawn inside `pane` (in the window's coordinates) by the frames drawn until one draws
// nothing.
double drawnInside(test::UiTester& t, Gtk::Widget& pane) {
  struct Probe {
    GdkRectangle place;
    double area = 0;
    bool drew = false;
  } probe;
  probe.place = {0, 0, pane.get_allocated_width(), pane.get_allocated_height()};
  pane.translate_coordinates(t.window(), 0, 0, probe.place.x, probe.place.y);
  const gulong id = g_signal_connect(
      t.window().gobj(), "draw",
      G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
        auto* p = static_cast<Probe*>(data);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        for (int i = 0; i < list->num_rectangles; ++i) {
          const cairo_rectangle_t& r = list->rectangles[i];
          p->drew = true;
          const double w = std::min(r.x + r.width, double(p->place.x + p->place.width)) -
                           std::max(r.x, double(p->place.x));
          const double h = std::min(r.y + r.height, double(p->place.y + p->place.height)) -
                           std::max(r.y, double(p->place.y));
          if (w > 0 && h > 0) p->area += w * h;
        }
        cairo_rectangle_list_destroy(list);
        return FALSE;
      }),
      &probe);
  for (int k = 0; k < 100; ++k) {
    probe.drew = false;
    t.frame();
    if (!probe.drew) break;
  }
  g_signal_handler_disconnect(t.window().gobj(), id);
  return probe.area;
}

// A sector that stops trading, and trades again, in a side pane that scrolls: the pane's content
// keeps its height (the row's place stays empty at the end), so the pane is not drawn whole; what
// is drawn is the breadth's new figures and the sector list.
TEST(DeskMarketHeatmapPage, ASectorThatComesAndGoesRedrawsLittleOfAScrollingPane) {
  HandHeatmap h;
  h.t.resize(1280, 420);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.stocks != nullptr; }, 5000));
  const char* const sectors[] = {"Hydro Power",        "Commercial Banks", "Development Banks",
                                 "Microfinance",       "Life Insurance",   "Non Life Insurance",
                                 "Hotels And Tourism", "Finance"};
  std::vector<StockModel> all;
  for (const char* sector : sectors) {
    all.push_back(traded("S" + std::to_string(all.size()), sector, 1e8 / (all.size() + 1), 1.2));
  }
  // Finance trades the least: its row is the last.
  const std::vector<StockModel> withoutFinance(all.begin(), all.end() - 1);
  h.stocks->show(all);
  ASSERT_TRUE(h.t.pumpUntil([&] { return h.t.hasText("Finance"); }, 5000));
  h.t.settle();
  Gtk::Widget* pane = h.t.findText("All sectors");
  while (pane != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(pane) == nullptr)
    pane = pane->get_parent();
  ASSERT_NE(pane, nullptr);
  auto adjustment = static_cast<Gtk::ScrolledWindow*>(pane)->get_vadjustment();
  ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size());  // the pane scrolls
  drawnInside(h.t, *pane);
  const double shown = pane->get_allocated_width() * adjustment->get_page_size();

  struct Step {
    const char* why;
    const std::vector<StockModel>& list;
    bool finance;
  };
  for (const Step& step :
       {Step{"Finance stops trading", withoutFinance, false}, Step{"and trades again", all, true},
        Step{"and stops again", withoutFinance, false}}) {
    SCOPED_TRACE(step.why);
    h.stocks->show(step.list);
    const double drawn = drawnInside(h.t, *pane);
    EXPECT_EQ(h.t.hasText("Finance"), step.finance);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, shown / 2);
  }
}

}  // namespace
}  // namespace veltaro
