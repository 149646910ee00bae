// The desktop seasonality view on the sample backend at 1280 px, as a user reads it: a month's
// report with its detail in the pane, another month picked in the bars, the grid with a cell's
// figures, the months ahead with their top sectors, and below 1180 px the detail inline; the
// month bars' marks inside the chart, and the symbol search's drop-down leaving the page clean.

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include <vector>

#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/seasonality/pages/seasonality_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

constexpr int kSlow = 60000;

TEST(DeskSeasonalityViewTest, MonthGridAheadAndTheNarrowDetail) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
  for (const char* v : {"Seasonality", "Month by month", "Avg move", "Hit rate", "Up years",
                        "Spread", "Stats", "Sector or index", "All years"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  EXPECT_TRUE(t.find("season-detail-pane") != nullptr);
  EXPECT_TRUE(t.find("season-detail-inline") == nullptr);
  ASSERT_TRUE(t.tap("season-bar-3"));
  t.settle();
  // A section's heading starts where the detail's content does and stands apart from its body.
  {
    Gtk::Widget* pane = t.find("season-detail-pane");
    Gtk::Widget* heading = t.findText("Up years");
    Gtk::Widget* squares = t.find("season-outcomes");
    ASSERT_TRUE(pane != nullptr && heading != nullptr && squares != nullptr);
    int hx = 0, hy = 0, sx = 0, sy = 0;
    ASSERT_TRUE(heading->translate_coordinates(*pane, 0, 0, hx, hy));
    ASSERT_TRUE(squares->translate_coordinates(*pane, 0, 0, sx, sy));
    EXPECT_EQ(hx, sx);
    EXPECT_GE(sy - (hy + heading->get_allocated_height()), 8);
    // The eras' figures are set right in their columns: the years end where the content does.
    int rx = 0, ry = 0;
    Gtk::Widget* headingRow = heading->get_parent();
    ASSERT_TRUE(headingRow->translate_coordinates(*pane, 0, 0, rx, ry));
    const int contentRight = rx + headingRow->get_allocated_width();
    const auto years = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      if (l == nullptr || !w->is_ancestor(*pane)) return false;
      const std::string text = l->get_text();
      return text.size() > 1 && text.back() == 'y' &&
             text.find_first_not_of("0123456789") == text.size() - 1;
    });
    ASSERT_FALSE(years.empty());
    for (Gtk::Widget* y : years) {
      int x = 0, top = 0;
      ASSERT_TRUE(y->translate_coordinates(*pane, 0, 0, x, top));
      EXPECT_EQ(x + y->get_allocated_width(), contentRight);
      EXPECT_LT(y->get_allocated_width(), 34);  // the text itself, not its column
    }
  }
  for (bool dark : {true, false}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("desk_seasonality_month_1280_") + (dark ? "dark" : "light"));
  }

  ASSERT_TRUE(t.tap("Grid"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Average move by month"); }, kSlow));
  EXPECT_FALSE(t.hasText("Sector or index"));
  EXPECT_TRUE(t.hasText("History"));
  t.settle();
  t.screenshot("desk_seasonality_grid_1280_light");
  auto cells =
      t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("season-cell-", 0) == 0; });
  ASSERT_FALSE(cells.empty());
  // A row's label keeps 10 px free at its right and sits level with its cells; a significance
  // dot is 3 px from a cell's top and 4 px from its right edge.
  {
    Gtk::Widget* first = cells.front();
    Gtk::Widget* line = first->get_parent();
    ASSERT_NE(line, nullptr);
    const auto labels = t.findAll([&](Gtk::Widget* w) {
      return dynamic_cast<Gtk::Label*>(w) != nullptr && w->is_ancestor(*line) &&
             !w->is_ancestor(*first) && !static_cast<Gtk::Label*>(w)->get_text().empty();
    });
    ASSERT_FALSE(labels.empty());
    int lx = 0, ly = 0, cx = 0, cy = 0;
    ASSERT_TRUE(labels.front()->translate_coordinates(*line, 0, 0, lx, ly));
    ASSERT_TRUE(first->translate_coordinates(*line, 0, 0, cx, cy));
    EXPECT_LE(lx + labels.front()->get_allocated_width(), 154);
    EXPECT_NEAR(ly + labels.front()->get_allocated_height() / 2.0,
                cy + first->get_allocated_height() / 2.0, 1);
    int dots = 0;
    for (Gtk::Widget* cell : cells) {
      for (Gtk::Widget* d : t.findAll([&](Gtk::Widget* w) {
             return w->is_ancestor(*cell) && w->get_allocated_width() == 4 &&
                    w->get_allocated_height() == 4;
           })) {
        int dx = 0, dy = 0;
        ASSERT_TRUE(d->translate_coordinates(*cell, 0, 0, dx, dy));
        EXPECT_EQ(cell->get_allocated_height(), 30);
        // (within the pixel the dot's round edge is drawn on)
        EXPECT_NEAR(dy, 3, 1);
        EXPECT_NEAR(cell->get_allocated_width() - (dx + 4), 4, 1);
        ++dots;
      }
    }
    EXPECT_GT(dots, 0);
  }
  t.click(cells.front());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Average") && t.hasText("Years"); }));
  t.settle();
  t.screenshot("desk_seasonality_cell_1280_light");
  t.key(GDK_KEY_Escape);

  ASSERT_TRUE(t.tap("Ahead"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top sector"); }, kSlow));
  EXPECT_FALSE(t.hasText("History"));
  t.settle();
  t.screenshot("desk_seasonality_ahead_1280_light");
  // A wide window holds the results to 1200 px.
  t.resize(1920, 900);
  t.settle();
  ASSERT_NE(t.find("season-body"), nullptr);
  EXPECT_LE(t.find("season-body")->get_allocated_width(), 1200);
  EXPECT_GT(t.find("season-body")->get_allocated_width(), 1100);
  t.resize(1280, 900);

  ASSERT_TRUE(t.tap("Month"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
  t.resize(1100, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("season-detail-inline") != nullptr; }));
  EXPECT_TRUE(t.find("season-detail-pane") == nullptr);
  t.settle();
  t.screenshot("desk_seasonality_month_1100_light");
}

// A month picked in the bars changes the bars' highlight, the selected row and the detail (in the
// pane from 1180 px, inline below), and nothing else: the coverage strip, the painting, the
// columns of the bars, both tables (with the user's sort) and the scroll are the very same
// widgets.
TEST(DeskSeasonalityViewTest, AMonthPickChangesOnlyWhatShowsThePick) {
  test::SampleBackend backend{{"--market", "closed"}};
  for (const int width : {1280, 1100}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 900, .dark = true});
    t.mountPage(std::make_unique<SeasonalityPage>(),
                {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
    t.settle();
    const char* detailName = width >= 1180 ? "season-detail-pane" : "season-detail-inline";
    ASSERT_NE(t.find(detailName), nullptr);
    // The painting is the bars' own child; the hover regions lie over it.
    auto chart = [&]() -> Gtk::Widget* {
      auto* bars = dynamic_cast<Gtk::Overlay*>(t.find("season-bars"));
      return bars != nullptr ? bars->get_child() : nullptr;
    };
    std::vector<Gtk::Widget*> kept{t.find("season-stats"), chart(), t.find("season-month-table"),
                                   t.find("season-windows-table")};
    for (Gtk::Widget* w : kept) ASSERT_NE(w, nullptr);
    // (found afresh after each pick: a page that rebuilt would have freed the ones before)
    auto body = [&]() -> Gtk::ScrolledWindow* {
      for (Gtk::Widget* w = t.find("season-stats"); w != nullptr; w = w->get_parent()) {
        if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w)) return s;
      }
      return nullptr;
    };
    auto monthTable = [&] { return dynamic_cast<DeskTableView*>(t.find("season-month-table")); };
    Gtk::ScrolledWindow* scroller = body();
    ASSERT_NE(scroller, nullptr);
    // The user's own place: the table sorted by its hit rate, the body scrolled down.
    auto* table = dynamic_cast<DeskTableView*>(kept[2]);
    ASSERT_NE(table, nullptr);
    table->clickHeader(2);
    t.settle();
    const auto sorted = table->sortState();
    ASSERT_TRUE(sorted.column.has_value());
    auto adj = scroller->get_vadjustment();
    adj->set_value(std::min(240.0, adj->get_upper() - adj->get_page_size()));
    t.pump();
    const double scrolled = adj->get_value();
    ASSERT_GT(scrolled, 0);

    // The shown detail's title and the table's selected row, by month name.
    auto detailShows = [&](const std::string& month) {
      Gtk::Widget* detail = t.find(detailName);
      if (detail == nullptr) return false;
      return !t.findAll([&](Gtk::Widget* w) {
                 auto* l = dynamic_cast<Gtk::Label*>(w);
                 return l != nullptr && l->get_text() == month && w->is_ancestor(*detail);
               }).empty();
    };
    auto selectedRows = [&] {
      std::vector<std::string> names;
      for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
             auto* h = dynamic_cast<DeskHover*>(w);
             return h != nullptr && h->options().selected && w->is_ancestor(*monthTable());
           })) {
        for (Gtk::Widget* l : t.findAll([&](Gtk::Widget* x) {
               return dynamic_cast<Gtk::Label*>(x) != nullptr && x->is_ancestor(*w);
             })) {
          names.push_back(static_cast<Gtk::Label*>(l)->get_text());
        }
      }
      return names;
    };
    auto pickedBars = [&] {
      return t.findAll([](Gtk::Widget* w) {
        auto* h = dynamic_cast<DeskHover*>(w);
        return h != nullptr && h->options().selected && w->get_name().rfind("season-bar-", 0) == 0;
      });
    };
    for (const int month : {3, 5}) {
      SCOPED_TRACE(month);
      const std::string bar = "season-bar-" + std::to_string(month);
      auto* hover = dynamic_cast<DeskHover*>(t.find(bar));
      ASSERT_NE(hover, nullptr);
      const std::string tip = hover->options().tooltip;
      const std::string name = tip.substr(0, tip.find(':'));
      ASSERT_TRUE(t.tap(bar));
      t.settle();
      EXPECT_EQ(t.find(bar), hover);  // the column picked keeps its hover and focus
      EXPECT_EQ(t.find("season-stats"), kept[0]);
      EXPECT_EQ(chart(), kept[1]);
      EXPECT_EQ(t.find("season-month-table"), kept[2]);
      EXPECT_EQ(t.find("season-windows-table"), kept[3]);
      ASSERT_NE(monthTable(), nullptr);
      ASSERT_NE(body(), nullptr);
      EXPECT_EQ(monthTable()->sortState().column, sorted.column);
      EXPECT_EQ(monthTable()->sortState().ascending, sorted.ascending);
      EXPECT_DOUBLE_EQ(body()->get_vadjustment()->get_value(), scrolled);
      EXPECT_TRUE(detailShows(name));
      const auto rows = selectedRows();
      EXPECT_NE(std::find(rows.begin(), rows.end(), name), rows.end());
      const auto picked = pickedBars();
      ASSERT_EQ(picked.size(), 1u);
      EXPECT_EQ(picked.front()->get_name(), bar);
    }
  }
}

// The brand green of the significance dots, give or take the edge's blending.
bool isDotGreen(const unsigned char* bgra) {
  return std::abs(bgra[2] - 0x00) < 40 && std::abs(bgra[1] - 0x9E) < 40 &&
         std::abs(bgra[0] - 0x72) < 40 && bgra[1] > bgra[2] + 60;
}

TEST(DeskSeasonalityViewTest, TheBarsKeepTheirMarksInsideAndTheSearchLeavesNoShadow) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
  t.settle();
  auto* bars = dynamic_cast<Gtk::Overlay*>(t.find("season-bars"));
  ASSERT_NE(bars, nullptr);
  Gtk::Widget* chart = bars->get_child();
  ASSERT_NE(chart, nullptr);
  const int w = chart->get_allocated_width(), h = chart->get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(chart->gobj(), cr->cobj());
  }
  surface->flush();
  int dotsAbove = 0, dotsAtTheEdge = 0;
  for (int y = 0; y < h / 2; ++y) {
    const unsigned char* line = surface->get_data() + y * surface->get_stride();
    for (int x = 0; x < w; ++x) {
      if (!isDotGreen(line + 4 * x)) continue;
      ++dotsAbove;
      if (y < 2) ++dotsAtTheEdge;
    }
  }
  // The sample's largest move (a significant month) is marked, and no mark reaches the top edge.
  EXPECT_GT(dotsAbove, 0);
  EXPECT_EQ(dotsAtTheEdge, 0);

  auto* field = dynamic_cast<Gtk::Entry*>(t.find("season-stock-search"));
  ASSERT_NE(field, nullptr);
  Gtk::Widget& window = *field->get_toplevel();
  field->grab_focus();
  field->set_text("N");
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return !t.findAll([](Gtk::Widget* w) {
                   return w->get_name().rfind("match-", 0) == 0;
                 }).empty();
      },
      kSlow));
  // The drop-down grows and shrinks with its matches as the symbol is typed, then goes; each
  // frame paints only what the change invalidated, as on screen.
  int left = 0, top = 0, right = 0;
  for (const char* typed : {"NABIL", "N", "NAB", "N"}) {
    field->set_text(typed);
    field->set_position(-1);
    t.frame();
    Gtk::Widget* drop = t.find("desk-stock-dropdown");
    ASSERT_NE(drop, nullptr) << typed;
    int x = 0, y = 0;
    ASSERT_TRUE(drop->translate_coordinates(window, 0, 0, x, y));
    left = x;
    top = y;
    right = std::max(right, x + drop->get_allocated_width());
  }
  field->set_text("");
  t.frame();
  ASSERT_EQ(t.find("desk-stock-dropdown"), nullptr);
  const Gdk::Rectangle area(left, top, right + 80 - left, 320);
  const std::vector<guint8> shown = test::onScreen(window, area);
  // The same page painted afresh.
  window.queue_draw();
  t.pump();
  const std::vector<guint8> fresh = test::onScreen(window, area);
  ASSERT_FALSE(fresh.empty());
  ASSERT_EQ(shown.size(), fresh.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != fresh[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace veltaro
