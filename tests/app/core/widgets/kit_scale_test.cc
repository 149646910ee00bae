// The kit's "scaled" sizes follow the phone layout's scale factor and are plain pixels on the
// desktop.
#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>

#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/drawn_text.h"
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

// The gold ribbon's subtitle is one line that is drawn smaller, never cut, when it does not fit.
TEST(KitScale, ARibbonSubtitleTooLongForItsWidthIsDrawnWholeInside) {
  ui::noteDrawnTexts();
  test::UiTester t({.width = 240, .height = 300, .dark = false});
  const std::string subtitle =
      "Built for active traders to filter, analyze, and identify stocks with confidence";
  t.mount(premiumRibbonWidget("Stock Scanner", "scan-search", subtitle));
  t.settle();
  const auto areas =
      t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::DrawingArea*>(w) != nullptr; });
  const ui::DrawnText* line = nullptr;
  Gtk::Widget* owner = nullptr;
  for (Gtk::Widget* area : areas) {
    const auto* drawn = ui::drawnTexts(area->gobj());
    if (drawn == nullptr) continue;
    for (const auto& d : *drawn) {
      if (d.text == subtitle) {
        line = &d;
        owner = area;
      }
    }
  }
  ASSERT_NE(line, nullptr);  // the whole text, not an ellipsis
  EXPECT_LE(owner->get_allocated_width(), 240);
  EXPECT_GE(line->ink.x, -1);
  EXPECT_LE(line->ink.x + line->ink.width, owner->get_allocated_width() + 1);
}

}  // namespace
}  // namespace veltaro
