// The kit's "scaled" sizes follow the phone layout's scale factor and are plain pixels on the
// desktop.
#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_container.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class TilePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    auto* tile = keyValueTile("Open", "512.40");
    tile->set_name("kit-tile");
    auto* bar = customAppBar({.title = "Kit"});
    return ui::column({bar, tile, ui::spacer()});
  }
};

TEST(KitScale, ScaledSizesFollowTheWindowBelowTheDesktopWidth) {
  test::UiTester t({.width = 400, .height = 880, .dark = false});
  t.mountPage(std::make_unique<TilePage>());
  auto tileHeight = [&] {
    Gtk::Widget* tile = t.find("kit-tile");
    return tile ? tile->get_allocated_height() : -1;
  };
  struct Case {
    int width, height;
    double factor;
    int tile;  // 45 scaled, rounded
  };
  const Case cases[] = {
      {400, 880, 400.0 / 375, 48},  // portrait phone: the width decides
      {800, 1200, 1.3, 59},         // capped at 1.3
      {900, 600, 900.0 / 812, 50},  // landscape phone
      {1280, 800, 1.0, 45},         // desktop: plain pixels
  };
  for (const Case& c : cases) {
    t.resize(c.width, c.height);
    ASSERT_TRUE(t.pumpUntil([&] { return tileHeight() == c.tile; }))
        << c.width << "x" << c.height << ": " << tileHeight();
    EXPECT_NEAR(ScreenScale::factor(), c.factor, 1e-6) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace veltaro
