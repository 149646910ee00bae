// The stock page's price line: its last price's tag on the price axis never lies on a price
// label, wherever the last price falls between the axis's lines.
#include "app/features/desk_stock/widgets/desk_stock_chart.h"

#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>

#include <string>
#include <vector>

#include "app/core/ui/drawn_text.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskStockChartTest, TheLastPriceTagLiesOnNoPriceLabel) {
  // From 340 up to the last price: on an axis line, a pixel or two off one, half-way between.
  for (const double last : {350.0, 349.6, 348.9, 351.0, 345.0}) {
    SCOPED_TRACE(last);
    test::UiTester t({.width = 700, .height = 320});
    ui::noteDrawnTexts();
    std::vector<ChartPoint> points;
    std::vector<std::string> labels;
    for (int i = 0; i <= 30; ++i) {
      points.push_back({static_cast<double>(i), 340 + (last - 340) * i / 30.0});
      labels.push_back("2026-12-" + std::to_string(1 + i % 28));
    }
    Gtk::Widget* chart = deskStockLineChart(points, labels, StockChartTimeframe::m1,
                                            Color::hex(0x16A34A), std::nullopt);
    chart->set_size_request(640, 280);
    chart->show_all();
    t.mount(chart);
    const auto areas =
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::DrawingArea*>(w) != nullptr; });
    ASSERT_EQ(areas.size(), 1u);
    GtkWidget* area = GTK_WIDGET(areas.front()->gobj());
    ASSERT_TRUE(t.pumpUntil([area] { return ui::drawnTexts(area) != nullptr; }));
    t.settle();
    const std::vector<ui::DrawnText>& drawn = *ui::drawnTexts(area);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::string faults = ui::drawnTextFaults(drawn, i, gtk_widget_get_allocated_width(area),
                                                     gtk_widget_get_allocated_height(area));
      EXPECT_EQ(faults.find("into:"), std::string::npos) << drawn[i].text << ": " << faults;
    }
  }
}

}  // namespace
}  // namespace veltaro
