// The desk treemap on screen: the click rule on the app's clock (select, preview 350 ms later,
// open on a second click under 350 ms), the sector strips, the hover card and its flip, and a
// hover that outlives a smaller layout.
#include "app/features/desk_market/widgets/desk_treemap.h"

#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <optional>
#include <utility>

#include "app/core/ui/builders.h"
#include "app/core/ui/pulse_ticker.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

struct Calls {
  std::vector<std::string> selected, previewed, opened, sectors;
};

std::vector<HeatmapGroup> sampleGroups() {
  return {
      HeatmapGroup{
          "Banks",
          {{"NABIL", 1.8, 9e7, "Banks"}, {"NICA", -0.6, 6e7, "Banks"}, {"SBL", 0, 3e7, "Banks"}}},
      HeatmapGroup{"Hydro", {{"UPPER", 3.2, 5e7, "Hydro"}, {"AKPL", -2.1, 2e7, "Hydro"}}}};
}

DeskTreemapView* mountTreemap(test::UiTester& t, Calls& calls,
                              std::shared_ptr<DeskTreemapMemory> memory, bool preview = true,
                              std::vector<HeatmapGroup> groups = sampleGroups()) {
  StockModel nabil;
  nabil.symbol = "NABIL";
  nabil.companyName = "Nabil Bank Limited";
  nabil.ltp = 512.4;
  nabil.change = 9.1;
  DeskTreemap map{.groups = std::move(groups),
                  .stocks = StockIndex(std::make_shared<const std::vector<StockModel>>(
                      std::vector<StockModel>{nabil})),
                  .selected = "NICA",
                  .onSelect = [&calls](const std::string& s) { calls.selected.push_back(s); },
                  .onOpen = [&calls](const std::string& s) { calls.opened.push_back(s); },
                  .onSector = [&calls](const std::string& s) { calls.sectors.push_back(s); },
                  .memory = std::move(memory)};
  if (preview) {
    map.onPreview = [&calls](const std::string& s) { calls.previewed.push_back(s); };
  }
  t.mount(map.build());
  t.pump();
  return dynamic_cast<DeskTreemapView*>(t.find("desk-treemap"));
}

std::pair<double, double> centreOf(DeskTreemapView* view, const std::string& symbol) {
  for (const auto& tile : view->layout().tiles) {
    if (tile.tile.symbol == symbol) {
      return {(tile.rect.left + tile.rect.right) / 2, (tile.rect.top + tile.rect.bottom) / 2};
    }
  }
  ADD_FAILURE() << symbol << " not laid out";
  return {0, 0};
}

TEST(DeskTreemap, ClicksSelectPreviewAndOpenOnTheAppClock) {
  test::UiTester t({.width = 900, .height = 600, .dark = true});
  Calls calls;
  auto memory = std::make_shared<DeskTreemapMemory>();
  DeskTreemapView* view = mountTreemap(t, calls, memory);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->layout().tiles.size(), 5u);
  t.screenshot("desk-treemap-900-dark");
  const auto [nx, ny] = centreOf(view, "NABIL");
  const auto [ux, uy] = centreOf(view, "UPPER");

  // Two clicks 349 ms apart: select, then open; the first click's preview never runs.
  view->tapAt(nx, ny);
  t.advance(milliseconds(349));
  view->tapAt(nx, ny);
  t.advance(milliseconds(1000));
  EXPECT_EQ(calls.selected, std::vector<std::string>{"NABIL"});
  EXPECT_EQ(calls.opened, std::vector<std::string>{"NABIL"});
  EXPECT_TRUE(calls.previewed.empty());

  // 400 ms apart: two single clicks, each previewed.
  calls = {};
  view->tapAt(nx, ny);
  t.advance(milliseconds(400));
  view->tapAt(nx, ny);
  t.advance(milliseconds(400));
  EXPECT_EQ(calls.selected, (std::vector<std::string>{"NABIL", "NABIL"}));
  EXPECT_EQ(calls.previewed, (std::vector<std::string>{"NABIL", "NABIL"}));
  EXPECT_TRUE(calls.opened.empty());

  // Two tiles within 350 ms: both selected, only the second previewed.
  calls = {};
  view->tapAt(nx, ny);
  t.advance(milliseconds(100));
  view->tapAt(ux, uy);
  t.advance(milliseconds(400));
  EXPECT_EQ(calls.selected, (std::vector<std::string>{"NABIL", "UPPER"}));
  EXPECT_EQ(calls.previewed, std::vector<std::string>{"UPPER"});

  // A label strip picks its sector; a click on neither does nothing.
  calls = {};
  const HeatRect strip = view->layout().groups[1].label;
  ASSERT_FALSE(strip.isEmpty());
  view->tapAt(strip.left + 4, strip.top + 4);
  EXPECT_EQ(calls.sectors, std::vector<std::string>{"Hydro"});
  view->tapAt(1, 1);
  EXPECT_TRUE(calls.selected.empty());
  EXPECT_EQ(calls.sectors.size(), 1u);
}

TEST(DeskTreemap, WithoutPreviewAClickOnlySelects) {
  test::UiTester t({.width = 700, .height = 500, .dark = false});
  Calls calls;
  DeskTreemapView* view = mountTreemap(t, calls, std::make_shared<DeskTreemapMemory>(), false);
  ASSERT_NE(view, nullptr);
  const auto [x, y] = centreOf(view, "NICA");
  view->tapAt(x, y);
  t.advance(milliseconds(500));
  EXPECT_EQ(calls.selected, std::vector<std::string>{"NICA"});
  EXPECT_TRUE(calls.previewed.empty());
  t.screenshot("desk-treemap-700-light");
}

// The tile's white texts cast a soft shadow: the tile is darkened a few pixels out from the
// letters, where a shadow without blur leaves the tile's own colour.
TEST(DeskTreemap, TileTextsCastASoftShadow) {
  test::UiTester t({.width = 700, .height = 500, .dark = true});
  Calls calls;
  DeskTreemapView* view = mountTreemap(t, calls, std::make_shared<DeskTreemapMemory>(), false);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(t.settle());
  const int w = view->get_allocated_width(), h = view->get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
  }
  surface->flush();
  auto sum = [&](int x, int y) {
    const unsigned char* px = surface->get_data() + y * surface->get_stride() + x * 4;
    return px[0] + px[1] + px[2];
  };
  const HeatmapLayout::Tile* nabil = nullptr;
  for (const auto& tile : view->layout().tiles) {
    if (tile.tile.symbol == "NABIL") nabil = &tile;
  }
  ASSERT_NE(nabil, nullptr);
  const int left = static_cast<int>(nabil->rect.left) + 8;
  const int right = static_cast<int>(nabil->rect.right) - 8;
  const int fill = sum(left, static_cast<int>(nabil->rect.top) + 8);
  // The first letter's left edge, on the row where it reaches furthest left.
  std::optional<std::pair<int, int>> edge;
  for (int y = static_cast<int>(nabil->rect.top) + 8; y < nabil->rect.bottom - 8; ++y) {
    for (int x = left; x < right; ++x) {
      if (sum(x, y) > fill + 120) {
        if (!edge || x < edge->first) edge = std::pair{x, y};
        break;
      }
    }
  }
  ASSERT_TRUE(edge.has_value());
  EXPECT_LT(sum(edge->first - 3, edge->second), fill - 3);
}

TEST(DeskTreemap, HoverCardFlipsAndAShrunkLayoutClearsTheHover) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  Calls calls;
  auto memory = std::make_shared<DeskTreemapMemory>();
  DeskTreemapView* view = mountTreemap(t, calls, memory);
  ASSERT_NE(view, nullptr);
  const auto [nx, ny] = centreOf(view, "NABIL");
  view->moveTo(nx, ny);
  t.pump();
  ASSERT_NE(view->card(), nullptr);
  EXPECT_EQ(view->card()->get_margin_start(), static_cast<int>(std::lround(nx + 16)));
  EXPECT_NE(t.findText("Nabil Bank Limited"), nullptr);
  EXPECT_NE(t.findText("LTP"), nullptr);
  t.settle();
  t.screenshot("desk-treemap-hover-light");
  // A stock missing from the map: no name and no price line.
  const auto [ax, ay] = centreOf(view, "AKPL");
  view->moveTo(ax, ay);
  t.pump();
  ASSERT_NE(view->card(), nullptr);
  EXPECT_EQ(t.findText("LTP"), nullptr);
  EXPECT_NE(t.findText("Turnover"), nullptr);
  // Near the right edge the card goes to the left of the pointer.
  const double w = view->get_allocated_width();
  const HeatmapLayout& l = view->layout();
  for (const auto& tile : l.tiles) {
    if (tile.rect.right >= w - 10) {
      const double x = tile.rect.right - 2, y = tile.rect.top + 2;
      view->moveTo(x, y);
      t.pump();
      ASSERT_NE(view->card(), nullptr);
      EXPECT_EQ(view->card()->get_margin_start(), static_cast<int>(std::lround(x - 236)));
      break;
    }
  }
  // A label strip: no card.
  const HeatRect strip = l.groups[0].label;
  view->moveTo(strip.left + 4, strip.top + 4);
  t.pump();
  EXPECT_EQ(view->card(), nullptr);
  EXPECT_EQ(memory->hoveredLabel, std::optional<std::size_t>(0));

  // The last tile hovered, then the owner filters to one sector: no index of the old layout
  // stays; the hover is what the new layout has under the pointer.
  view->moveTo(ax, ay);
  ASSERT_EQ(memory->hoveredTile, std::optional<std::size_t>(4));
  auto groups = sampleGroups();
  groups.resize(1);
  view = mountTreemap(t, calls, memory, true, groups);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->layout().tiles.size(), 3u);
  const auto under = view->layout().tileAt(ax, ay);
  EXPECT_EQ(memory->hoveredTile, under);
  EXPECT_EQ(view->hovered(),
            under ? std::optional(view->layout().tiles[*under].tile.symbol) : std::nullopt);
}

// Whether `inner` lies inside `outer` grown by `by` on every side.
bool within(const HeatRect& inner, const HeatRect& outer, double by) {
  return inner.left >= outer.left - by && inner.top >= outer.top - by &&
         inner.right <= outer.right + by && inner.bottom <= outer.bottom + by;
}

// What a push costs the treemap on screen: one stock's new change redraws its tile and its
// sector's strip and shapes only their new lines; the same figures draw nothing; new sizes
// draw every tile; a live dot's pulse frames elsewhere on the window never draw the treemap.
TEST(DeskTreemap, PushesRedrawWhatChangedAndPulseFramesNothing) {
  test::UiTester t({.width = 900, .height = 600, .dark = true});
  int ticks = 0, dotDraws = 0;
  Gtk::Widget* dot = ui::paint(
      [&dotDraws](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        ++dotDraws;
        cr->arc(w / 2, h / 2, 4, 0, 2 * M_PI);
        cr->fill();
      },
      {.width = 8, .height = 8});
  ui::attachPulse(*dot, [&ticks](double) { ++ticks; });
  auto options = [](std::vector<HeatmapGroup> groups) {
    return DeskTreemap{.groups = std::move(groups), .selected = "NICA"};
  };
  auto* view = dynamic_cast<DeskTreemapView*>(options(sampleGroups()).build());
  t.mount(ui::column({dot, view}));
  ASSERT_TRUE(t.settle());
  ASSERT_GT(view->draws(), 0);
  EXPECT_EQ(view->lastPaint().tiles, 5u);
  ASSERT_GE(ui::pulsingWidgets(), 1);

  // Pulse frames repaint the dot alone. (Each step draws only what it invalidated.)
  t.frame();
  int draws = view->draws();
  const int dotBefore = dotDraws;
  for (int i = 0; i < 5; ++i) {
    t.clock().advance(milliseconds(100));
    t.frame();
  }
  EXPECT_GE(ticks, 4);
  EXPECT_GE(dotDraws, dotBefore + 4);
  EXPECT_EQ(view->draws(), draws);

  const auto tileOf = [view](const std::string& symbol) {
    for (const auto& tile : view->layout().tiles) {
      if (tile.tile.symbol == symbol) return tile.rect;
    }
    return HeatRect{};
  };
  const HeatRect nabil = tileOf("NABIL");
  const HeatRect banks = view->layout().groups[0].label;
  ASSERT_FALSE(banks.isEmpty());
  const int layouts = view->layouts();
  const int shaped = view->shapedLines();

  // NABIL turns down on the same turnover.
  auto groups = sampleGroups();
  groups[0].tiles[0].percent = -2.4;
  view->update(options(groups));
  t.frame();
  EXPECT_EQ(view->draws(), draws + 1);
  EXPECT_EQ(view->layouts(), layouts);
  ASSERT_FALSE(view->lastPaint().clip.empty());
  for (const HeatRect& r : view->lastPaint().clip) {
    EXPECT_TRUE(within(r, nabil, 4) || within(r, banks, 4))
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  }
  // Only tiles of the Banks block (three) meet that clip.
  EXPECT_GE(view->lastPaint().tiles, 1u);
  EXPECT_LE(view->lastPaint().tiles, 3u);
  EXPECT_EQ(view->lastPaint().strips, 1u);
  // NABIL's new change, and at most the strip's new change and its label cut to a new width.
  EXPECT_GE(view->shapedLines(), shaped + 1);
  EXPECT_LE(view->shapedLines(), shaped + 3);

  // The same figures again: nothing to draw.
  draws = view->draws();
  view->update(options(groups));
  t.frame();
  EXPECT_EQ(view->draws(), draws);

  // New turnover moves the tiles: all are drawn again, under one clip rectangle.
  groups[0].tiles[0].turnover = 4e7;
  view->update(options(groups));
  t.frame();
  EXPECT_GT(view->layouts(), layouts);
  EXPECT_EQ(view->draws(), draws + 1);
  EXPECT_EQ(view->lastPaint().tiles, 5u);
  EXPECT_EQ(view->lastPaint().clip.size(), 1u);
}

// A push that moves every turnover a little and one stock's change: only the tiles whose
// whole-pixel rectangle or shown figures changed are drawn again, not the whole map.
TEST(DeskTreemap, ASmallMoveRedrawsOnlyTheTilesThatChanged) {
  test::UiTester t({.width = 900, .height = 600, .dark = true});
  auto market = [](double grow) {
    std::vector<HeatmapGroup> groups;
    for (int g = 0; g < 6; ++g) {
      HeatmapGroup group{"S" + std::to_string(g), {}};
      for (int i = 0; i < 8; ++i) {
        group.tiles.push_back({group.label + "X" + std::to_string(i), 0.4 * (i - 3),
                               4e7 * (6 - g) / (1 + i * 0.8) * (g == 3 && i == 7 ? grow : 1),
                               group.label});
      }
      groups.push_back(group);
    }
    return groups;
  };
  auto* view = dynamic_cast<DeskTreemapView*>(DeskTreemap{.groups = market(1)}.build());
  t.mount(view);
  ASSERT_TRUE(t.settle());
  t.frame();
  const HeatmapLayout before = view->layout();
  const int draws = view->draws();

  // The smallest stock of one sector trades a little more, and a stock of another turns.
  auto groups = market(1.01);
  groups[0].tiles[6].percent = 2.5;
  view->update(DeskTreemap{.groups = groups});
  t.frame();
  ASSERT_EQ(view->draws(), draws + 1);
  const HeatmapLayout& after = view->layout();
  ASSERT_EQ(after.tiles.size(), before.tiles.size());
  // What changed on screen, tile by tile (the order stays: the same stocks lead).
  double changedArea = 0;
  std::size_t changed = 0;
  std::vector<HeatRect> moved;
  for (std::size_t i = 0; i < after.tiles.size(); ++i) {
    const auto &was = before.tiles[i], &now = after.tiles[i];
    ASSERT_EQ(was.tile.symbol, now.tile.symbol);
    if (was.rect == now.rect && deskTreemapSameLook(was.tile, now.tile)) continue;
    ++changed;
    moved.push_back(now.rect);
    for (const HeatRect& r : {was.rect, now.rect})
      changedArea += (r.width() + 8) * (r.height() + 8);
  }
  for (std::size_t i = 0; i < after.groups.size(); ++i) {
    if (before.groups[i].label == after.groups[i].label &&
        deskTreemapSameStrip(before.groups[i], after.groups[i]))
      continue;
    const HeatRect& r = after.groups[i].label;
    changedArea += 2 * (r.width() + 8) * (r.height() + 8);
  }
  // The turned stock, and the grown one (whose rectangle or turnover text moved).
  ASSERT_GE(changed, 2u);
  ASSERT_LE(changed, 4u);
  double clipArea = 0;
  for (const HeatRect& r : view->lastPaint().clip) clipArea += r.width() * r.height();
  EXPECT_LE(clipArea, changedArea);
  EXPECT_LT(view->lastPaint().tiles, after.tiles.size());
  // Every changed tile is drawn again.
  for (const HeatRect& r : moved) {
    const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    EXPECT_TRUE(std::any_of(view->lastPaint().clip.begin(), view->lastPaint().clip.end(),
                            [&](const HeatRect& c) { return c.contains(x, y); }))
        << x << "," << y;
  }
}

}  // namespace
}  // namespace veltaro
