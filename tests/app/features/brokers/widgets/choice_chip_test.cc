// The heatmap's sector chips: the chip newly selected and the one left move between their looks
// over 200 ms on the app's clock; chips whose look stays do not move.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// How far the chip's text is from the unselected colour towards white (0..1), by its red part.
double whiteness(test::UiTester& t, const std::string& name) {
  Gtk::Label* label = nullptr;
  for (Gtk::Widget* w = t.find(name); w != nullptr && label == nullptr;) {
    label = dynamic_cast<Gtk::Label*>(w);
    auto* c = dynamic_cast<Gtk::Container*>(w);
    if (label != nullptr || c == nullptr || c->get_children().empty()) break;
    w = c->get_children().front();
  }
  if (label == nullptr) return -1;
  const double red = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).get_red();
  const double from = AppColors::textSecondary().red() / 255.0;
  return (red - from) / (1 - from);
}

TEST(ChoiceChipTest, TheChangedChipsMoveToTheirLookOnTheAppClock) {
  test::UiTester t({.width = 400, .height = 120});
  ChoiceChipMemory memory;
  auto row = [&](std::int64_t selected) {
    ui::Children chips;
    for (std::int64_t id : {0, 1, 2}) {
      chips.push_back(choiceChip("C" + std::to_string(id), id, selected, memory, {},
                                 "chip-" + std::to_string(id)));
    }
    choiceChipRowBuilt(memory, selected);
    return ui::row(chips, {.spacing = 8});
  };
  t.mount(row(0));
  t.pump();
  EXPECT_NEAR(whiteness(t, "chip-0"), 1, 0.01);  // the first row shows its looks at once
  EXPECT_NEAR(whiteness(t, "chip-1"), 0, 0.01);

  t.mount(row(1));
  t.pump();
  EXPECT_NEAR(whiteness(t, "chip-1"), 0, 0.01);
  EXPECT_NEAR(whiteness(t, "chip-0"), 1, 0.01);
  t.advance(std::chrono::milliseconds(kChoiceChipMs / 2));
  EXPECT_NEAR(whiteness(t, "chip-1"), 0.5, 0.1);
  EXPECT_NEAR(whiteness(t, "chip-0"), 0.5, 0.1);
  EXPECT_NEAR(whiteness(t, "chip-2"), 0, 0.01);
  t.advance(std::chrono::milliseconds(kChoiceChipMs));
  EXPECT_NEAR(whiteness(t, "chip-1"), 1, 0.01);
  EXPECT_NEAR(whiteness(t, "chip-0"), 0, 0.01);
}

// The picker tile is a container in its default colour, 40 design units high, and a long choice
// ends in an ellipsis without pushing its arrow out.
TEST(CustomTileTest, ScaledContainerWithACutLabel) {
  test::UiTester t({.width = 200, .height = 120});
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  Gtk::Widget* tile = customTile(ui::icon("building-2", 14), std::string(80, 'W'),
                                 ui::named(ui::icon("chevron-down", 16), "tile-arrow"));
  ScreenScale::set(factor);
  t.mount(ui::column({tile, ui::spacer()}));
  t.settle();
  Gtk::Widget* box = t.find("custom-tile");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->get_allocated_height(), 50);
  EXPECT_EQ(test::styledFill(*box), AppColors::container());
  Gtk::Widget* arrow = t.find("tile-arrow");
  ASSERT_NE(arrow, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(arrow->translate_coordinates(*box, 0, 0, x, y));
  EXPECT_LE(x + arrow->get_allocated_width(), box->get_allocated_width());
}

}  // namespace
}  // namespace veltaro
