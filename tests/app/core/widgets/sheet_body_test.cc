#include "app/core/widgets/sheet_body.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/core/ui/discard.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A form that builds a part's box only in one of its layouts, as a page switching between its
// phone and desktop forms does: the part's body outlives the box the old form gave it. A rebuild
// asked for then (a live figure, a refused entry) builds nothing, and a new box takes it again.
TEST(SheetBodyTest, ABodyWhoseBoxWentWithItsFormBuildsNothingUntilGivenANewOne) {
  test::UiTester t;
  int builds = 0;
  auto part = std::make_unique<SheetBody>();
  auto form = [&]() -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column->pack_start(*part->create([&] {
      ++builds;
      return Gtk::make_managed<Gtk::Label>("part " + std::to_string(builds));
    }));
    return column;
  };
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(page);
  Gtk::Widget* first = form();
  page->pack_start(*first);
  page->show_all();
  t.settle();
  ASSERT_TRUE(t.hasText("part 1"));

  // The other layout has no room for the part: the old form goes, boxes and all.
  part->rebuild();
  ui::discardNow(first);
  t.settle();
  EXPECT_EQ(part->holder(), nullptr);
  part->rebuild();
  part->rebuildNow();
  t.settle();
  EXPECT_EQ(builds, 1);

  // Back to the first layout: the part is built into its new box and rebuilds there.
  page->pack_start(*form());
  page->show_all();
  part->rebuild();
  t.settle();
  EXPECT_EQ(builds, 3);
  EXPECT_TRUE(t.hasText("part 3"));

  // The body going first leaves the box it built alone.
  part.reset();
  t.settle();
  EXPECT_TRUE(t.hasText("part 3"));
}

// A body that patches takes a rebuild into the widgets shown where it fits them.
TEST(SheetBodyTest, APatchingBodyShowsARebuildInTheWidgetsShown) {
  test::UiTester t;
  int n = 1;
  SheetBody part;
  auto* box = part.create(
      [&]() -> Gtk::Widget* {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        column->pack_start(*Gtk::make_managed<Gtk::Label>("figure " + std::to_string(n)));
        return column;
      },
      SheetBody::Update::patch);
  t.mount(box);
  Gtk::Widget* shown = static_cast<Gtk::Box*>(box)->get_children().front();
  n = 2;
  part.rebuildNow();
  t.pump();
  EXPECT_EQ(static_cast<Gtk::Box*>(box)->get_children().front(), shown);
  EXPECT_TRUE(t.hasText("figure 2"));
  EXPECT_FALSE(t.hasText("figure 1"));
}

}  // namespace
}  // namespace veltaro
