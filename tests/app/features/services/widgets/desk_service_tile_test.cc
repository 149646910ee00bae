// The Trading Desk's Edit cell swaps its look under the pointer; its look never covers the input
// window that takes its clicks. The tiles lift under the pointer and sink while pressed.
#include "app/features/services/widgets/desk_service_tile.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/press_scale.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/tool_catalogue/constants/services_data.h"
#include "tests/app/features/services/open_market.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Windows of `button`'s descendants, other than those of inner targets, that lie over its input
// window (they take its clicks).
int coveringWindows(Gtk::Widget* button) {
  GdkWindow* input = gtk_button_get_event_window(GTK_BUTTON(button->gobj()));
  int covering = 0;
  for (GList* l = gdk_window_peek_children(gdk_window_get_parent(input));
       l != nullptr && l->data != input; l = l->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner != nullptr && owner != button->gobj() &&
        gtk_widget_is_ancestor(GTK_WIDGET(owner), button->gobj()) && !GTK_IS_BUTTON(owner)) {
      ++covering;
    }
  }
  return covering;
}

TEST(DeskEditDeskTile, StaysOverItsLookUnderThePointer) {
  test::UiTester t;
  int taps = 0;
  Gtk::Widget* tile = DeskEditDeskTile{.onTap = [&] { ++taps; }, .size = 110}.build();
  t.mount(ui::column({tile}));
  t.settle();
  tile->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
  t.settle();
  EXPECT_EQ(coveringWindows(tile), 0);
  tile->unset_state_flags(Gtk::STATE_FLAG_PRELIGHT);
  t.settle();
  EXPECT_EQ(coveringWindows(tile), 0);
}

class TilesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::row(
        {DeskServiceTile{
             .tool = ServicesData::addableServices().front(), .size = 110, .name = "tool-tile"}
             .build(ctx),
         ui::gap(40), DeskEditDeskTile{.onTap = [] {}, .size = 110}.build()});
  }
};

// Both tiles grow to 1.03 under the pointer and shrink to 0.97 while pressed, over 220 ms; a
// tool's tile stays lifted while its menu is open.
TEST(DeskTiles, LiftUnderThePointerAndSinkWhilePressed) {
  test::UiTester t;
  t.mountPage(std::make_unique<TilesPage>());
  t.settle();
  Gtk::Widget* toolTile = t.find("tool-tile");
  Gtk::Widget* editTile = t.find("Edit Trading Desk");
  ASSERT_NE(toolTile, nullptr);
  ASSERT_NE(editTile, nullptr);
  test::ManualAnimations time(t);
  // A state change starts its run at the next frame; the time moves on from there.
  auto turn = [&](Gtk::Widget* tile, Gtk::StateFlags flag, bool on) {
    on ? tile->set_state_flags(flag, false) : tile->unset_state_flags(flag);
    t.pump();
  };
  for (Gtk::Widget* tile : {toolTile, editTile}) {
    EXPECT_EQ(drawnPressScale(tile), 1);
    turn(tile, Gtk::STATE_FLAG_PRELIGHT, true);
    time.advance(110);
    EXPECT_GT(drawnPressScale(tile), 1.02) << "ease-out: most of the way at half time";
    EXPECT_LT(drawnPressScale(tile), 1.03);
    time.advance(150);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1.03);
    turn(tile, Gtk::STATE_FLAG_ACTIVE, true);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 0.97);
    turn(tile, Gtk::STATE_FLAG_ACTIVE, false);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1.03) << "back to lifted while still hovered";
    turn(tile, Gtk::STATE_FLAG_PRELIGHT, false);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1);
  }

  // The menu (Shift+F10) keeps the tool's tile lifted until it closes.
  turn(toolTile, Gtk::STATE_FLAG_PRELIGHT, true);
  time.advance(260);
  gboolean handled = FALSE;
  g_signal_emit_by_name(toolTile->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Trading Desk"); }));
  turn(toolTile, Gtk::STATE_FLAG_PRELIGHT, false);
  time.advance(260);
  EXPECT_DOUBLE_EQ(drawnPressScale(toolTile), 1.03) << "the pointer went to the open menu";
  t.key(GDK_KEY_Escape);
  t.pump();
  time.advance(260);
  EXPECT_DOUBLE_EQ(drawnPressScale(toolTile), 1);
}

class LiveTilePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    const auto tools = ServicesData::allSearchableServices();
    const auto rsi = std::find_if(tools.begin(), tools.end(), [](const ServiceItem* s) {
      return s->id == std::optional<std::string>("rsi_filter");
    });
    return ui::align(
        ui::padding(
            DeskServiceTile{.tool = *rsi, .showLive = true, .size = 300, .name = "live-tile"}.build(
                ctx),
            Insets::all(40)),
        ui::Alignment::topLeft);
  }
};

// Where the ribbon's green shows on the screen near the tile's top-left corner, in the tile's
// coordinates at rest, read back from the window as the display shows it.
struct PixelBox {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int area = 0;  // the pixels of the band
  bool empty() const { return area == 0; }
};
PixelBox ribbonOnScreen(test::UiTester& t, Gtk::Widget* tile) {
  t.frame();
  int x0 = 0, y0 = 0;
  tile->translate_coordinates(t.window(), 0, 0, x0, y0);
  GdkWindow* window = t.window().get_window()->gobj();
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                               gdk_window_get_height(window));
  PixelBox box;
  if (shot == nullptr) return box;
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  // The band runs 46 px along each edge from the corner; the tool's icon sits in the middle.
  const int reach = 90;
  for (int y = std::max(0, y0 - 20); y < std::min(gdk_pixbuf_get_height(shot), y0 + reach); ++y) {
    for (int x = std::max(0, x0 - 20); x < std::min(gdk_pixbuf_get_width(shot), x0 + reach); ++x) {
      const guchar* px = pixels + y * stride + x * channels;
      if (px[0] < 40 && px[1] > 185 && px[2] > 60 && px[2] < 140) {
        box.left = std::min(box.left, x - x0);
        box.top = std::min(box.top, y - y0);
        box.right = std::max(box.right, x - x0);
        box.bottom = std::max(box.bottom, y - y0);
        ++box.area;
      }
    }
  }
  g_object_unref(shot);
  return box;
}

// The live ribbon is part of the card's drawing: when the tile lifts to 1.03 about its centre,
// the ribbon grows and moves out with the tile's corner instead of staying where it was.
TEST(DeskTiles, LiveRibbonLiftsWithTheTile) {
  test::UiTester t({.width = 600, .height = 500});
  t.mountPage(std::make_unique<LiveTilePage>(), {marketSummaryStreamProvider.overrideWith([] {
                return std::make_unique<test::ServicesOpenMarket>();
              })});
  t.settle();
  Gtk::Widget* tile = t.find("live-tile");
  ASSERT_NE(tile, nullptr);
  test::ManualAnimations time(t);
  const PixelBox rest = ribbonOnScreen(t, tile);
  ASSERT_FALSE(rest.empty()) << "the ribbon shows while the market is open";
  EXPECT_LE(rest.left, 1);
  EXPECT_LE(rest.top, 1);

  tile->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
  t.pump();
  time.advance(260);
  ASSERT_DOUBLE_EQ(drawnPressScale(tile), 1.03);
  const PixelBox lifted = ribbonOnScreen(t, tile);
  ASSERT_FALSE(lifted.empty());
  // The corner of a 300 px tile moves out by 4.5 px and the band grows (its area by some 6 %,
  // less its antialiased edges, which the colour test leaves out).
  EXPECT_LE(lifted.left, rest.left - 3);
  EXPECT_LE(lifted.top, rest.top - 3);
  EXPECT_GT(lifted.area, rest.area * 1.01);
}

}  // namespace
}  // namespace veltaro
