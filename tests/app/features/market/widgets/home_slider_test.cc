// The home's sliders: a page out of view builds nothing on pushes and catches up when shown.
#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/features/market_views/widgets/home_list_tables.h"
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

}  // namespace
}  // namespace veltaro
