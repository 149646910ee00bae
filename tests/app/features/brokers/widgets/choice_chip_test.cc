// The heatmap's sector chips: the chip newly selected and the one left move between their looks
// over 200 ms on the app's clock; chips whose look stays do not move.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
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

}  // namespace
}  // namespace veltaro
