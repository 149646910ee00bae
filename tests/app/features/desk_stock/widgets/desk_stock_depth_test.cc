// The market depth tab's order book on a page narrower than the wide layout: at most 760 wide
// and centred, and never wider than the page it stands on.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/desk_stock/widgets/desk_stock_depth.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class DepthTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return deskStockDepthTab(ctx, "NABIL");
  }
};

TEST(DeskStockDepthTab, TheBookAloneIsHeldTo760AndFitsANarrowerPage) {
  struct Case {
    int width;
    int bookWidth;
  };
  for (const Case& c : {Case{700, 700 - 48}, Case{1000, 760}}) {
    SCOPED_TRACE(c.width);
    test::UiTester t({.width = c.width, .height = 800});
    t.mountPage(std::make_unique<DepthTabPage>(),
                {stockMarketPhaseProvider.overrideWithValue(StockMarketPhase::closed)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market closed"); }));
    t.settle();
    Gtk::Widget* panel = t.find("desk-order-book-panel");
    Gtk::Widget* tab = t.find("desk-depth-tab");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(panel->get_allocated_width(), c.bookWidth);
    int x = 0, y = 0;
    ASSERT_TRUE(panel->translate_coordinates(*tab, 0, 0, x, y));
    EXPECT_EQ(x, (c.width - c.bookWidth) / 2);
    EXPECT_EQ(y, 24);
  }
}

}  // namespace
}  // namespace veltaro
