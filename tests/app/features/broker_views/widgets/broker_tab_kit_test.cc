// The floor-sheet card kit: a stat figure too wide for its column is drawn whole and smaller,
// centred in the column, never cut.
#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/wrap_box.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

DeskFitText* fitTextOf(test::UiTester& t, const std::string& text) {
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* fit = dynamic_cast<DeskFitText*>(w);
         return fit != nullptr && fit->text() == text;
       })) {
    return dynamic_cast<DeskFitText*>(w);
  }
  return nullptr;
}

TEST(BrokerTabKitTest, AStatFigureWiderThanItsColumnShrinksWhole) {
  test::UiTester t({.width = 240, .height = 120});
  const std::string wide = "Rs 1,23,45,67,890.12";
  t.mount(fsStatRow({{"12", "deals"}, {wide, "avg rate"}, {"3.4K", "shares"}}));
  t.settle();
  DeskFitText* cut = fitTextOf(t, wide);
  DeskFitText* fits = fitTextOf(t, "12");
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(fits, nullptr);
  EXPECT_LT(cut->lastScale(), 1.0);
  EXPECT_GT(cut->lastScale(), 0.0);
  EXPECT_DOUBLE_EQ(fits->lastScale(), 1.0);
  // Equal columns, the short figure in the middle of its own.
  auto columnOf = [](Gtk::Widget* w) {
    while (w->get_parent() != nullptr) {
      if (dynamic_cast<ui::ShareRow*>(w->get_parent()) != nullptr) return w;
      w = w->get_parent();
    }
    return static_cast<Gtk::Widget*>(nullptr);
  };
  Gtk::Widget* first = columnOf(fits);
  Gtk::Widget* second = columnOf(cut);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->get_allocated_width(), second->get_allocated_width());
  int x = 0, y = 0;
  ASSERT_TRUE(fits->translate_coordinates(*first, 0, 0, x, y));
  EXPECT_NEAR(x + fits->get_allocated_width() / 2.0, first->get_allocated_width() / 2.0, 2);
}

// A deal's two sides take equal halves whatever their names, the arrow in the middle.
TEST(BrokerTabKitTest, ADealsSidesAreEqualHalvesAroundTheArrow) {
  test::UiTester t({.width = 420, .height = 120});
  BulkTransactionModel deal;
  deal.buyerBrokerId = "58";
  deal.buyerBrokerName = "Sunrise Capital Investment Securities Limited";
  deal.sellerBrokerId = "7";
  deal.sellerBrokerName = "Om";
  Gtk::Widget* sides = fsDealSides(deal, "Shown after 3:10 PM");
  t.mount(ui::column({sides}));
  t.settle();
  Gtk::Image* arrow = nullptr;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Image*>(w); })) {
    arrow = dynamic_cast<Gtk::Image*>(w);
  }
  ASSERT_NE(arrow, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(arrow->translate_coordinates(*sides, 0, 0, x, y));
  EXPECT_NEAR(x + arrow->get_allocated_width() / 2.0, sides->get_allocated_width() / 2.0, 1.5);
}

// The broker share card's design sizes follow the phone scale: its flow icon square, the bars
// and the rank circles are the design's own at scale 1 and a quarter larger at 1.25.
TEST(BrokerTabKitTest, TheShareCardsSizesFollowThePhoneScale) {
  BrokerShareContent content{.flow = BrokerFlow::buy, .symbol = "NABIL", .periodLabel = "1D"};
  content.rows = {{.symbol = "Broker A", .sector = "58", .qty = 120000, .amount = 5.0e7},
                  {.symbol = "Broker B", .sector = "44", .qty = 0, .amount = 0}};
  struct Case {
    double scale;
    int icon, bar;
  };
  for (const Case& c : {Case{1.0, 32, 16}, Case{1.25, 40, 20}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 420, .height = 700});
    const double factor = ScreenScale::factor();
    ScreenScale::set(c.scale);
    Gtk::Widget* card = brokerShareCard(content);
    ScreenScale::set(factor);
    t.mount(card);
    t.settle();
    Gtk::Widget* icon = t.find("broker-share-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_allocated_width(), c.icon);
    EXPECT_EQ(icon->get_allocated_height(), c.icon);
    const auto bars = t.findAll([](Gtk::Widget* w) { return w->get_name() == "broker-share-bar"; });
    ASSERT_EQ(bars.size(), 2u);
    for (Gtk::Widget* bar : bars) EXPECT_EQ(bar->get_allocated_height(), c.bar);
  }
}

}  // namespace
}  // namespace veltaro
