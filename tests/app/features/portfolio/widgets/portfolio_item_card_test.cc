// The classic portfolio's summary card on a phone-wide window: a figure too wide for its third of
// a row is drawn smaller, whole, never cut with an ellipsis.
#include "app/features/portfolio/widgets/portfolio_item_card.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(PortfolioSummaryCard, AWideFigureIsDrawnSmallerNotCut) {
  test::UiTester t({.width = 375, .height = 800, .dark = false});
  PortfolioSummary s;
  s.investment = 123456789.5;
  s.currentValue = 987654321.25;
  s.estimatedGainLoss = 864197531.75;
  t.mount(ui::padding(portfolioSummaryCard(s), Insets::all(16)));
  t.settle();
  for (const char* figure : {"Rs 123,456,789.50", "Rs 987,654,321.25", "Rs 864,197,531.75"}) {
    Gtk::Label* label = t.findText(figure);
    ASSERT_NE(label, nullptr) << figure;
    EXPECT_FALSE(label->get_layout()->is_ellipsized()) << figure;
    // The whole figure stays inside the card's third it sits in.
    int x = 0, y = 0;
    ASSERT_TRUE(
        label->get_parent()->translate_coordinates(*t.find("portfolio-summary-card"), 0, 0, x, y));
    EXPECT_LE(x + label->get_parent()->get_allocated_width(), 375 - 32) << figure;
  }
  t.screenshot("portfolio-summary-375-light");
}

}  // namespace
}  // namespace veltaro
