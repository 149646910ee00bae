// The home page's discover row.
#include "app/features/desk_market/widgets/discover_section.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/ui/page.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class DiscoverPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return discoverSection(ctx); }
};

TEST(DiscoverSectionTest, ShowsCardsThatNameTheirTools) {
  // Every card of the pool names a tool of the catalogue.
  for (const auto& card : discoverCards()) {
    const ServiceItem* tool = discoverCardService(card);
    ASSERT_NE(tool, nullptr) << card.title;
    // The analytics key of a card is its tool's id.
    const std::optional<std::string> key =
        card.analyticsKey ? std::optional<std::string>(card.analyticsKey) : std::nullopt;
    EXPECT_EQ(tool->id, key) << card.title;
  }

  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<DiscoverPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Discover"); }));
  const auto cards = t.findAll([](Gtk::Widget* w) { return w->get_name().find("discover:") == 0; });
  // The remote default: eight cards, a dot each; the cards out of view are not shown.
  EXPECT_NE(t.find("discover-dot-7"), nullptr);
  EXPECT_EQ(t.find("discover-dot-8"), nullptr);
  ASSERT_GE(cards.size(), 2u);
  t.screenshot("discover_section_light");

  // Scrolled on to the second card, the wide dot glides to it.
  auto dotWidth = [&](int i) {
    return t.find("discover-dot-" + std::to_string(i))->get_allocated_width();
  };
  const int wide = dotWidth(0);
  EXPECT_GT(wide, dotWidth(1));
  Gtk::Widget* pager = t.find("slider-pager");
  ASSERT_NE(pager, nullptr);
  // A page is 0.86 of the row's width, its card inset 16 on the left and 9 on the right, so the
  // next card shows at the right edge.
  ASSERT_TRUE(t.settle());
  const int page = static_cast<int>(std::lround(0.86 * pager->get_allocated_width()));
  EXPECT_EQ(cards[0]->get_allocated_width(), page - 25);
  EXPECT_EQ(cards[0]->get_allocated_height(), 118);
  int x0 = 0, x1 = 0, y = 0;
  ASSERT_TRUE(cards[0]->translate_coordinates(*pager, 0, 0, x0, y));
  ASSERT_TRUE(cards[1]->translate_coordinates(*pager, 0, 0, x1, y));
  EXPECT_EQ(x0, 16);
  EXPECT_EQ(x1 - x0, page);
  EXPECT_LT(x1, pager->get_allocated_width());

  // Dragged past half a page, the row settles on the second card and its dot widens.
  const double w = pager->get_allocated_width();
  test::swipeAcross(t, pager, w - 20, w - 20 - 0.6 * page, 1000);
  ASSERT_TRUE(t.settle());
  ASSERT_TRUE(cards[1]->translate_coordinates(*pager, 0, 0, x1, y));
  EXPECT_EQ(x1, 16);
  EXPECT_EQ(dotWidth(1), wide);
  EXPECT_LT(dotWidth(0), wide);
}

}  // namespace
}  // namespace veltaro
