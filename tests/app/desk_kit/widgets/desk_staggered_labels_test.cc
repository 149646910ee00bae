// Headings over equal columns stay whole at their own size: on one line while each holds in its
// column, on two alternating lines where the columns are narrower, never drawn into each other.
#include "app/desk_kit/widgets/desk_staggered_labels.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskStaggeredLabelsTest, HeadingsStepDownWhereColumnsAreNarrowerThanThem) {
  const char* const texts[] = {"Value", "Quality", "Momentum", "RSI", "Trend", "Volume", "Squeeze"};
  struct Case {
    int width;
    bool staggered;
  };
  for (const Case& c : {Case{900, false}, Case{380, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + " px");
    test::UiTester t;
    auto* head = Gtk::make_managed<DeskStaggeredLabels>(88, 4);
    std::vector<Gtk::Label*> labels;
    for (const char* text : texts) {
      auto* label = Gtk::make_managed<Gtk::Label>(text);
      labels.push_back(label);
      head->append(*label);
    }
    head->show_all();
    auto* filler = ui::sized(ui::text(""), 1280 - c.width, 1);
    t.mount(ui::column({ui::row({ui::expanded(head), filler})}));
    t.pump();
    ASSERT_EQ(head->get_allocated_width(), c.width);
    EXPECT_EQ(head->staggered(c.width), c.staggered);
    const double column = (c.width - 88 - 6 * 4) / 7.0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      Gtk::Label* l = labels[i];
      int minimum = 0, natural = 0;
      l->get_preferred_width(minimum, natural);
      EXPECT_EQ(l->get_allocated_width(), natural) << texts[i];
      Gtk::Allocation a = l->get_allocation();
      Gtk::Allocation strip = head->get_allocation();
      const int x = a.get_x() - strip.get_x();
      const int y = a.get_y() - strip.get_y();
      // Centred over its own column, or as near as the row's end lets it.
      const double centre = 88 + i * (column + 4) + column / 2;
      if (x + natural < c.width) {
        EXPECT_NEAR(x + natural / 2.0, centre, 1.5) << texts[i];
      }
      EXPECT_LT(std::abs(x + natural / 2.0 - centre), column / 2 + 4) << texts[i];
      EXPECT_GE(x, 0);
      EXPECT_LE(x + natural, c.width);
      EXPECT_EQ(y > 0, c.staggered && i % 2 == 1) << texts[i];
      // Clear of the next heading on its line.
      const std::size_t next = i + (c.staggered ? 2 : 1);
      if (next < labels.size()) {
        const Gtk::Allocation b = labels[next]->get_allocation();
        EXPECT_LE(a.get_x() + a.get_width(), b.get_x()) << texts[i] << " / " << texts[next];
      }
    }
  }
}

}  // namespace
}  // namespace veltaro
