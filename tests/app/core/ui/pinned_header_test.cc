#include "app/core/ui/pinned_header.h"

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A header whose slot is not shown yet (its tab content still loading) is hidden, and laid out
// at a size it fits in meanwhile: squeezed to a point, its padded boxes were allocated less than
// their borders and padding. Once the slot shows, the header stands over it at its width.
TEST(PinnedHeaderTest, AHeaderWaitingForItsPlaceIsLaidOutWholeAndThenStandsOverIt) {
  test::UiTester t({.width = 900, .height = 600});
  auto place = std::make_shared<ui::PinnedHeaderPlace>();
  Gtk::Widget* slot = ui::pinnedHeaderSlot(place, 40);
  slot->hide();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*ui::column({ui::text("Where the crowd is trading today"), slot, ui::gap(900)}));
  scroller->show_all();
  slot->hide();
  Gtk::Widget* header =
      ui::box(ui::row({ui::text("Spiking now"), ui::text("Trend")}, {.spacing = 8}),
              BoxStyle{.padding = Insets::all(4), .border = Border{1, AppColors::border()}});
  test::ToolkitComplaints toolkit;
  t.mount(ui::pinnedHeaderOver(scroller, scroller, header, place));
  t.settle();
  EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
  EXPECT_FALSE(header->get_child_visible());

  slot->show();
  t.settle();
  EXPECT_TRUE(header->get_child_visible());
  EXPECT_EQ(header->get_allocated_width(), slot->get_allocated_width());
  EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
}

}  // namespace
}  // namespace veltaro
