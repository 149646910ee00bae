/*
 * Builds the scan widgets inside a test window and checks them from three sides: the texts and the
 * tap they offer, the pixels the meter paints, and the widths and identity of the fact labels.
 * Each test creates its tester first, then mounts the widgets. Sizes are read only after the
 * tester has settled or pumped, since a widget has no real allocation before layout. The widgets
 * are built as plain descriptions, so the tests find the parts by text, name or type.
 */
#include "app/desk_kit/widgets/desk_scan_kit.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "app/desk_kit/theme/desk_format.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskScanKitTest, TradingDayFactsCalloutAndMeter) {
  test::UiTester t({.width = 1280, .height = 700, .dark = true});
  int clears = 0;
  // The three trading days cover a date with the latest flag, the flag without a date, and an
  // earlier day that can be cleared. The facts without entries are mounted to show that an empty
  // list builds too.
  t.mount(ui::column({
      DeskScanTradingDay{.date = CalendarDay{2025, 3, 5}, .latest = true}.build(),
      DeskScanTradingDay{.date = std::nullopt, .latest = true}.build(),
      DeskScanTradingDay{
          .date = CalendarDay{2025, 3, 4}, .latest = false, .onClear = [&] { ++clears; }}
          .build(),
      DeskScanCallout{.title = "Oversold", .body = std::string("RSI under 30"), .icon = "activity"}
          .build(),
      DeskScanFacts{.facts = {{"RSI", "28.5", std::nullopt}, {"Zone", "Oversold", std::nullopt}}}
          .build(),
      DeskScanFacts{}.build(),
      DeskScanMeter{.value = 28.5,
                    .label = "28.5",
                    .color = Color::hex(0x16A34A),
                    .band = std::make_pair(30.0, 70.0)}
          .build(),
      DeskScanTag{.text = "Near support", .color = Color::hex(0x16A34A), .icon = "shield"}.build(),
  }));
  // With the latest flag and a date: the date, and no "Latest" control.
  EXPECT_TRUE(t.hasText(DeskFormat::day(DeskFormat::localDate(2025, 3, 5))));
  EXPECT_TRUE(t.hasText("Latest session"));
  // Of the three trading days only the earlier one may offer the way back to the latest session.
  // The tap below raises its counter, which shows that the control found is that one.
  EXPECT_EQ(
      t.findAll([](Gtk::Widget* w) { return w->get_name() == "scan-trading-day-latest"; }).size(),
      1u);
  ASSERT_TRUE(t.tap("scan-trading-day-latest"));
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(t.hasText("RSI under 30"));
  EXPECT_TRUE(t.hasText("Oversold"));
  EXPECT_TRUE(t.hasText("Near support"));
  t.screenshot("desk_scan_kit_dark");
}

// The meter's 8 px dot keeps its surface-coloured border inside its 8 px: just outside it the
// track shows, not the border.
TEST(DeskScanKitTest, TheMeterDotsBorderLiesInsideIt) {
  test::UiTester t({.width = 400, .height = 200, .dark = true});
  // A value equal to min puts the dot at the left end of the track, so its centre is 4 px in, and
  // the pixels sampled below follow from that.
  Gtk::Widget* meter = DeskScanMeter{.value = 0,
                                     .min = 0,
                                     .max = 100,
                                     .label = "0",
                                     .color = Color::hex(0x16A34A),
                                     .width = 46}
                           .build();
  t.mount(ui::align(meter, ui::Alignment::topLeft));
  t.settle();
  Gtk::DrawingArea* area = nullptr;
  for (Gtk::Widget* w :
       t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::DrawingArea*>(w) != nullptr; })) {
    // Keeps only a drawing area that lies inside the meter, as the window may hold others.
    if (w->is_ancestor(*meter)) area = dynamic_cast<Gtk::DrawingArea*>(w);
  }
  ASSERT_NE(area, nullptr);
  const int w = area->get_allocated_width(), h = area->get_allocated_height();
  // The sampled row 4 relies on this height: the middle is at 5, and the centre of row 4 is 4.5,
  // half a pixel off.
  ASSERT_EQ(h, 10);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  auto cr = Cairo::Context::create(surface);
  // Draws the area alone onto a surface that starts out transparent, so the alpha read back comes
  // from the meter and not from the page behind it.
  gtk_widget_draw(GTK_WIDGET(area->gobj()), cr->cobj());
  surface->flush();
  auto alphaAt = [&](int x, int y) {
    // ARGB32 pixels are 4 bytes wide with alpha in the last one on a little-endian machine. For
    // (7, 4) this reads byte 31 of the fifth row.
    return surface->get_data()[y * surface->get_stride() + x * 4 + 3];
  };
  EXPECT_GT(alphaAt(7, 4), 200);  // the border, opaque, 3.5 from the dot's centre
  EXPECT_LT(alphaAt(8, 4), 100);  // 4.5 out: the faint track
}

// A fact's label takes two fifths of the row, its value, 10 px further, the other three, and a
// build for new values patches into the shown table instead of replacing it.
TEST(DeskScanKitTest, FactsShareTheRowTwoToThreeAndPatchInPlace) {
  test::UiTester t({.width = 520, .height = 300, .dark = true});
  auto build = [](const std::string& rsi, std::optional<Color> color) {
    return DeskScanFacts{
        .facts = {{"RSI", rsi, color},
                  {"A long label that is cut to its share of the row, the value keeps its own",
                   "x",
                   {}}}}
        .build();
  };
  Gtk::Widget* shown = build("28.5", std::nullopt);
  t.mount(shown);
  // Finds the first label with exactly this text, or null, so after a patch the old text no longer
  // finds anything.
  auto label = [&](const std::string& text) {
    auto found = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == text;
    });
    return found.empty() ? nullptr : found.front();
  };
  Gtk::Widget* rsi = label("RSI");
  Gtk::Widget* value = label("28.5");
  ASSERT_NE(rsi, nullptr);
  ASSERT_NE(value, nullptr);
  // With a row of 510 px, the 10 px gap leaves 500, split into 200 and 300. The checks allow 1 px
  // for rounding.
  const int row = rsi->get_parent()->get_allocated_width();
  EXPECT_NEAR(rsi->get_allocated_width(), (row - 10) * 2 / 5.0, 1);
  EXPECT_NEAR(value->get_allocated_width(), (row - 10) * 3 / 5.0, 1);
  EXPECT_EQ(value->get_allocation().get_x() - rsi->get_allocation().get_x(),
            rsi->get_allocated_width() + 10);
  // A long label is cut to its share rather than pushing the value out.
  EXPECT_NEAR(label("A long label that is cut to its share of the row, the value keeps its own")
                  ->get_allocated_width(),
              (row - 10) * 2 / 5.0, 1);

  Gtk::Widget* fresh = build("71.2", Color::hex(0xDC2626));
  // The new build changes a text and adds a colour while its structure stays the same. fresh is
  // not used again after this call.
  ASSERT_TRUE(ui::patchAndFree(*shown, fresh));
  t.pump();
  // Compares pointers: the label that showed 28.5 must be the very one that now shows 71.2.
  EXPECT_EQ(label("71.2"), value);
  EXPECT_EQ(label("RSI"), rsi);
  t.screenshot("desk_scan_facts_dark");
}

}  // namespace
}  // namespace veltaro
