// A text field focused while empty still shows its hint.
#include "app/core/ui/entry_hint.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// How many pixels of the entry's middle band differ from the pixel at its left edge there.
int inkedPixels(Gtk::Entry& entry) {
  const int w = entry.get_allocated_width();
  const int h = entry.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(GTK_WIDGET(entry.gobj()), cr->cobj());
  }
  surface->flush();
  int inked = 0;
  for (int y = h / 4; y < h * 3 / 4; ++y) {
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    const unsigned char* edge = row + 4 * 4;
    for (int x = 16; x < w - 4; ++x) {
      const unsigned char* p = row + x * 4;
      if (std::abs(p[0] - edge[0]) + std::abs(p[1] - edge[1]) + std::abs(p[2] - edge[2]) > 60)
        ++inked;
    }
  }
  return inked;
}

TEST(EntryHint, AFocusedEmptyFieldShowsItsHintUntilSomethingIsTyped) {
  test::UiTester t({.width = 400, .height = 120});
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_size_request(300, 40);
  box->pack_start(*entry, false, false);
  box->show_all();
  t.mount(box);
  ui::keepEntryHintsWhileFocused();
  entry->grab_focus();
  t.pump();
  ASSERT_TRUE(entry->has_focus());
  // The caret alone, then the hint beside it.
  const int bare = inkedPixels(*entry);
  entry->set_placeholder_text("Search stocks and tools");
  t.pump();
  const int hinted = inkedPixels(*entry);
  EXPECT_GT(hinted, bare + 60) << bare << " " << hinted;
  // Typed text takes the hint's place.
  entry->set_text("n");
  t.pump();
  EXPECT_LT(inkedPixels(*entry), hinted);
}

}  // namespace
}  // namespace veltaro
