// The featured news card and its loading shimmer take the width they are given: the picture
// stays at 16:9 and the shimmer's bars keep their shares of the text width.
#include "app/features/news/widgets/news_widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/bin.h>

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(NewsCardTest, TheFeaturedPictureAndShimmerFollowTheCardsWidth) {
  NewsModel item;
  item.id = "n1";
  item.title = "NEPSE gains 12 points as banks lead";
  item.description = "Turnover rose to Rs 4.2 billion.";
  item.source = "sharesansar";
  for (int width : {360, 900}) {
    test::UiTester t({.width = width, .height = 1200});
    t.mount(ui::column(
        {newsCard(item, true, [] {}), ui::gap(12), newsShimmer(true), newsShimmer(false)}));
    t.settle();
    const auto boxes = t.findAll([](Gtk::Widget* w) { return w->get_name() == "news-ratio-box"; });
    ASSERT_EQ(boxes.size(), 2u) << width;
    for (Gtk::Widget* box : boxes) {
      const int w = box->get_allocated_width(), h = box->get_allocated_height();
      EXPECT_GE(w, width - 4) << width;  // the card's width inside its border
      EXPECT_EQ(h, static_cast<int>(std::lround(w * 9.0 / 16.0))) << width;
    }
    // Bars: 28, 92, 70 % under the featured block, 32, 95, 60 % beside the compact one.
    const auto bars = t.findAll([](Gtk::Widget* w) { return w->get_name() == "news-bar"; });
    ASSERT_EQ(bars.size(), 6u);
    const double shares[] = {0.28, 0.92, 0.70, 0.32, 0.95, 0.60};
    for (std::size_t i = 0; i < bars.size(); ++i) {
      auto* bin = dynamic_cast<Gtk::Bin*>(bars[i]);
      ASSERT_NE(bin, nullptr);
      EXPECT_NEAR(bin->get_child()->get_allocated_width(),
                  bars[i]->get_allocated_width() * shares[i], 1)
          << width << " bar " << i;
    }
    t.screenshot("news-card-featured-" + std::to_string(width));
  }
}

// The compact card's picture and its shimmer's block are 84 units square, scaled with the screen.
TEST(NewsCardTest, TheCompactPictureIsScaledWithTheScreen) {
  test::UiTester t({.width = 480, .height = 1040});
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  NewsModel item;
  item.id = "n2";
  item.title = "Hydropower stocks rally";
  item.source = "sharesansar";
  t.mount(ui::column({newsCard(item, false, [] {}), ui::gap(12), newsShimmer(false)}));
  t.settle();
  ScreenScale::set(factor);
  const auto squares = t.findAll([](Gtk::Widget* w) {
    return w->get_allocated_width() == 105 && w->get_allocated_height() == 105;
  });
  EXPECT_GE(squares.size(), 2u);  // the placeholder and the shimmer's block
  EXPECT_TRUE(t.findAll([](Gtk::Widget* w) {
                 return w->get_allocated_width() == 84 && w->get_allocated_height() == 84;
               }).empty());
}

}  // namespace
}  // namespace veltaro
