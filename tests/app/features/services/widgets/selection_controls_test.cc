/*
 * Mounts a two-way toggle and a row of pills in one column, taps them by name through the tester,
 * and checks which choices reach the callbacks. Both callbacks append to vectors, so the checks
 * see the value reported and the number of reports.
 */
#include "app/features/services/widgets/selection_controls.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(SelectionControlsWidgetTest, ToggleAndRailReportOnlyOtherChoices) {
  test::UiTester t({.width = 420, .height = 600, .dark = true});
  std::vector<int> toggled;
  std::vector<std::string> picked;
  t.mount(ui::column({
      SlidingToggle{.options = {{"Buyers", "trending-up", Color::hex(0x16A34A)},
                                {"Sellers", "trending-down", Color::hex(0xDC2626)}},
                    .selectedIndex = 0,
                    .onChanged = [&](int i) { toggled.push_back(i); }}
          .build(),
      AppPillRail{.items = {"1D", "1W", "1M"},
                  .selected = "3M",  // not among the items: nothing highlighted
                  .onSelected = [&](const std::string& v) { picked.push_back(v); },
                  .accentOf = [](const std::string&) { return Color::hex(0x009E72); },
                  .fullWidth = true}
          .build(),
  }));
  // Buyers is index 0, the selected side, so the tap must land and yet report nothing.
  ASSERT_TRUE(t.tap("toggle:Buyers"));
  EXPECT_TRUE(toggled.empty());
  ASSERT_TRUE(t.tap("toggle:Sellers"));
  EXPECT_EQ(toggled, std::vector<int>{1});
  // The selection 3M matches no pill, so 1W is a new choice.
  ASSERT_TRUE(t.tap("pill:1W"));
  EXPECT_EQ(picked, std::vector<std::string>{"1W"});
  t.screenshot("selection_controls_dark");
}

}  // namespace
}  // namespace veltaro
