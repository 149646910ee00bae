// The tile's price map: 92 high in scaled units, so it grows with the screen's scale.
#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include "app/core/layout/screen_layout.h"
#include "app/features/swing/widgets/swing_list_widgets.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(SwingPriceMap, ItsHeightFollowsTheScreenScale) {
  test::UiTester t({.width = 400, .height = 400});
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    ScreenScale::set(scale);
    Gtk::Widget* map = swingPriceMap(200, {{.price = 190, .label = "Support"}}, {});
    ScreenScale::set(1.0);
    Gtk::Box holder;  // takes the map with it
    holder.add(*map);
    int width = 0, height = 0;
    map->get_size_request(width, height);
    EXPECT_EQ(height, static_cast<int>(92 * scale + 0.5));
  }
}

}  // namespace
}  // namespace veltaro
