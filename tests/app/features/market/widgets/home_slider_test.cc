// The home's sliders: a page out of view builds nothing on pushes and catches up when shown; a
// sideways drag pages them, the height gliding between the cards' heights.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/features/market_views/widgets/home_list_tables.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class SlideTick : public Notifier<int> {
 public:
  int build() override { return 0; }
  void set(int v) { setState(v); }
};
const NotifierProvider<SlideTick> slideTickProvider("slideTickProvider");

class SliderPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    for (const char* name : {"Gainers", "Losers"}) {
      slides.push_back(ui::consumer(ctx, [name](ui::BuildContext& c) {
        return ui::text(std::string(name) + " " + std::to_string(c.watch(slideTickProvider)));
      }));
    }
    return sliderWidget({slides[0], slides[1]});
  }
  std::vector<ui::Region*> slides;
};

TEST(HomeSlider, ASlideOutOfViewBuildsNothingOnPushesAndCatchesUpWhenShown) {
  test::UiTester t({.width = 420, .height = 600});
  auto owned = std::make_unique<SliderPage>();
  SliderPage* page = owned.get();
  t.mountPage(std::move(owned));
  t.pump();
  auto push = [&](int v) {
    t.container().notifier(slideTickProvider).set(v);
    t.pump();
    ui::flushRebuilds();
  };
  const int shownBefore = page->slides[0]->buildCount();
  const int hiddenBefore = page->slides[1]->buildCount();
  for (int i = 1; i <= 5; ++i) push(i);
  EXPECT_EQ(page->slides[0]->buildCount(), shownBefore + 5);
  EXPECT_EQ(page->slides[1]->buildCount(), hiddenBefore);

  ASSERT_TRUE(t.tap("slider-dot-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Losers 5"); }));
  EXPECT_EQ(page->slides[1]->buildCount(), hiddenBefore + 1);
}

// Two cards 300 and 200 high, each a row that counts its taps.
struct TwoCards {
  int taps[2] = {0, 0};
  Gtk::Widget* build() {
    ui::Children cards;
    for (int i = 0; i < 2; ++i) {
      cards.push_back(
          ui::tap(ui::sized(ui::text(i == 0 ? "Tall card" : "Short card"), -1, i == 0 ? 300 : 200),
                  [this, i] { ++taps[i]; }, {.name = "card-" + std::to_string(i)}));
    }
    return sliderWidget(cards);
  }
};

// Moves this far apart make a drag, not a fling.
constexpr int kSlow = 1000;

int dotWidth(test::UiTester& t, int i) {
  return t.find("slider-dot-" + std::to_string(i))->get_allocated_width();
}

TEST(HomeSlider, ADragPagesTheCardsAndTheHeightGlidesBetweenTheirs) {
  test::UiTester t({.width = 420, .height = 700});
  TwoCards cards;
  t.mount(cards.build());
  t.pump();
  Gtk::Widget* pager = t.find("slider-pager");
  ASSERT_NE(pager, nullptr);
  const double w = pager->get_allocated_width();
  EXPECT_EQ(pager->get_allocated_height(), 300);
  const int wideDot = dotWidth(t, 0);
  EXPECT_GT(wideDot, dotWidth(t, 1));

  // A quarter of a page along (the drag follows from its first 8 px): 300 + (200 - 300) / 4.
  const double quarter = w - 20 - (0.25 * w + 8);
  test::swipeAcross(t, pager, w - 20, quarter, kSlow, /*release=*/false);
  EXPECT_NEAR(pager->get_allocated_height(), 275, 1);
  EXPECT_EQ(dotWidth(t, 0), wideDot) << "the dots follow only a settled page";
  // Let go short of half a page at rest: back on the first card.
  test::deliverPointer(pager->get_window()->gobj(), GDK_BUTTON_RELEASE, quarter,
                       pager->get_allocated_height() / 2.0, 900000);
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(pager->get_allocated_height(), 300);
  EXPECT_EQ(dotWidth(t, 0), wideDot);

  // Past half a page: the second card, its height, its dot; the first is out of view.
  test::swipeAcross(t, pager, w - 20, w - 20 - 0.6 * w, kSlow);
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(pager->get_allocated_height(), 200);
  EXPECT_EQ(dotWidth(t, 1), wideDot);
  EXPECT_EQ(t.find("card-0"), nullptr);
  EXPECT_NE(t.find("card-1"), nullptr);

  // No page past the last: a drag on to the left stays on the second card.
  test::swipeAcross(t, pager, w - 20, 20, kSlow);
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(pager->get_allocated_height(), 200);
  // A quick flick back a short way goes back a page.
  test::swipeAcross(t, pager, 40, 40 + 0.2 * w);
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(pager->get_allocated_height(), 300);
  EXPECT_EQ(cards.taps[0] + cards.taps[1], 0) << "a swipe begun on a card is no tap";

  // A tap still reaches the card under it.
  t.click(t.find("card-0"));
  EXPECT_EQ(cards.taps[0], 1);
}

// A card that grows while shown: the pager follows at its next layout.
TEST(HomeSlider, TheHeightFollowsACardThatGrows) {
  test::UiTester t({.width = 420, .height = 700});
  Gtk::Widget* first = ui::sized(ui::text("First"), -1, 120);
  t.mount(sliderWidget({first, ui::sized(ui::text("Second"), -1, 80)}));
  t.pump();
  Gtk::Widget* pager = t.find("slider-pager");
  EXPECT_EQ(pager->get_allocated_height(), 120);
  first->set_size_request(-1, 160);
  t.pump();
  EXPECT_EQ(pager->get_allocated_height(), 160);
}

}  // namespace
}  // namespace veltaro
