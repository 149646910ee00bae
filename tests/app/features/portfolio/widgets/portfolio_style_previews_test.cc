// The style sheet's previews: the new style's line, revealed from the left, and both schematics
// in the sheet, whose cards enter one after the other.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtk/gtk.h>

#include <utility>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/features/portfolio/widgets/portfolio_style_previews.h"
#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class BlankPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

// Whether any pixel in columns [x0, x1) of the surface is drawn.
bool drawnBetween(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x0, int x1) {
  s->flush();
  const unsigned char* data = s->get_data();
  for (int y = 0; y < s->get_height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * s->get_stride());
    for (int x = x0; x < x1; ++x) {
      if ((row[x] >> 24) != 0) return true;
    }
  }
  return false;
}

TEST(PortfolioStylePreviews, LineRisesToTheRightAndRevealsFromTheLeft) {
  const std::vector<PreviewPoint> p = previewLinePoints(90, 50);
  ASSERT_EQ(p.size(), 10u);
  EXPECT_DOUBLE_EQ(p[0].x, 0);
  EXPECT_DOUBLE_EQ(p[0].y, 36);
  EXPECT_DOUBLE_EQ(p[3].x, 30);
  EXPECT_DOUBLE_EQ(p[9].x, 90);
  EXPECT_DOUBLE_EQ(p[9].y, 6);

  struct Case {
    double progress;
    bool left;
    bool right;
  };
  for (const Case& c : {Case{0, false, false}, Case{0.5, true, false}, Case{1, true, true}}) {
    SCOPED_TRACE(c.progress);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 90, 50);
    paintPreviewLine(Cairo::Context::create(surface), 90, 50, c.progress, Color::hex(0x16A34A));
    EXPECT_EQ(drawnBetween(surface, 0, 44), c.left);
    EXPECT_EQ(drawnBetween(surface, 46, 90), c.right);
  }
  // No size draws nothing.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  paintPreviewLine(Cairo::Context::create(surface), 0, 10, 1, Color::hex(0x16A34A));
  EXPECT_FALSE(drawnBetween(surface, 0, 10));
}

TEST(PortfolioStylePreviews, SheetShowsBothSchematics) {
  for (const bool dark : {true, false}) {
    test::AnimationsOff still;
    test::UiTester t({.width = dark ? 1280 : 900, .height = 800, .dark = dark});
    ui::PageHost& host = t.mountPage(std::make_unique<BlankPage>());
    showPortfolioStyleSheet(host.overlay(), t.container(), &host);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("preview-classic") != nullptr; }));
    EXPECT_NE(t.find("preview-new"), nullptr);
    // Each choice is read out as its title, " portfolio. " and its subtitle.
    for (const auto& [name, spoken] :
         {std::pair{"New", "New portfolio. Clean and simple, with a chart"},
          std::pair{"Classic", "Classic portfolio. The one you used before"}}) {
      Gtk::Widget* choice = t.find(name);
      ASSERT_NE(choice, nullptr);
      EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(choice->gobj())), spoken);
    }
    ASSERT_TRUE(t.tap("Classic"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("preview-new") != nullptr; }));
    t.screenshot(dark ? "portfolio-style-previews-dark" : "portfolio-style-previews-light-900");
  }
}

// The two cards fade in one after the other when the sheet opens, and a rebuild on a choice
// shows them at rest rather than playing the entrance again.
TEST(PortfolioStylePreviews, SheetCardsFadeInOneAfterTheOther) {
  test::UiTester t({.width = 900, .height = 800});
  test::ManualAnimations frames(t);
  ui::PageHost& host = t.mountPage(std::make_unique<BlankPage>());
  showPortfolioStyleSheet(host.overlay(), t.container(), &host);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Classic") != nullptr; }));
  // The entrance is drawn by the holder around each card.
  auto shown = [&](const char* name) { return t.find(name)->get_parent()->get_opacity(); };
  frames.advance(0);
  EXPECT_NEAR(shown("New"), 0, 0.01);
  EXPECT_NEAR(shown("Classic"), 0, 0.01);
  frames.advance(40);  // the first card is on its way, the second still waits its 45 ms
  EXPECT_GT(shown("New"), 0.1);
  EXPECT_NEAR(shown("Classic"), 0, 0.01);
  frames.advance(60);
  EXPECT_GT(shown("Classic"), 0.05);
  EXPECT_LT(shown("Classic"), shown("New"));
  frames.advance(400);
  EXPECT_NEAR(shown("New"), 1, 0.01);
  EXPECT_NEAR(shown("Classic"), 1, 0.01);

  ASSERT_TRUE(t.tap("Classic"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Switch to Classic"); }));
  frames.advance(0);
  EXPECT_NEAR(shown("New"), 1, 0.01);
  EXPECT_NEAR(shown("Classic"), 1, 0.01);
}

}  // namespace
}  // namespace veltaro
