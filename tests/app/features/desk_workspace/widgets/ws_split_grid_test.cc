// A divider of the split grid moves only with a drag along its box's axis.
#include "app/features/desk_workspace/widgets/ws_split_grid.h"

#include <gtest/gtest.h>
#include <gtkmm/eventbox.h>

#include <optional>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(WsSplitGrid, ADragAcrossTheAxisIsNotTaken) {
  test::UiTester t({.width = 1006, .height = 400});
  std::vector<std::vector<double>> saved;
  Gtk::Widget* grid = wsSplitGrid(
      wsSplitFor(WsLayout::cols2), "cols2", {},
      [&](const std::string& key, std::vector<double> sizes) {
        EXPECT_EQ(key, "cols2/r");
        saved.push_back(std::move(sizes));
      },
      {}, [](int) { return ui::expanded(ui::gap(0)); });
  t.mount(grid);
  t.settle();
  ASSERT_EQ(grid->get_allocated_width(), 1006);
  auto handles = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::EventBox*>(w) != nullptr && w->get_parent() == grid;
  });
  ASSERT_EQ(handles.size(), 1u);
  Gtk::Widget* handle = handles[0];
  auto send = [&](GdkEventType type, double x, double y) {
    test::pointerAtScreen(handle, type, x, y);
    t.pump();
  };
  // Mostly downwards: the divider stays, even when the pointer then moves sideways.
  send(GDK_BUTTON_PRESS, 503, 200);
  send(GDK_MOTION_NOTIFY, 504, 230);
  send(GDK_MOTION_NOTIFY, 560, 240);
  send(GDK_BUTTON_RELEASE, 560, 240);
  EXPECT_TRUE(saved.empty());
  // Sideways: the divider follows the whole movement from the press.
  send(GDK_BUTTON_PRESS, 503, 200);
  send(GDK_MOTION_NOTIFY, 513, 202);
  send(GDK_MOTION_NOTIFY, 553, 204);
  send(GDK_BUTTON_RELEASE, 553, 204);
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(saved[0].size(), 2u);
  EXPECT_NEAR(saved[0][0], 0.55, 1e-9);
  EXPECT_NEAR(saved[0][1], 0.45, 1e-9);
}

}  // namespace
}  // namespace veltaro
