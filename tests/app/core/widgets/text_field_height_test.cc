// Text fields come out at their look's height, outside, and their text is never cut.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <pangomm/layout.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(TextFieldHeight, EachFieldIsItsLooksHeightOutsideWithItsTextWhole) {
  struct Case {
    const char* name;
    std::function<Gtk::Widget*()> build;  // the field alone, its box outermost
    int height;
  };
  const std::vector<Case> cases = {
      {"a plain entry", [] { return Gtk::make_managed<Gtk::Entry>(); }, 36},
      {"the desktop form field", [] { return DeskFormField{.hint = "Title"}.build(); }, 34},
      {"the journal's note field",
       [] { return DeskFormField{.hint = "Note", .height = 32}.build(); }, 32},
      {"a search field 32 high", [] { return DeskSearchField{.height = 32}.build(); }, 32},
      {"a search field 36 high", [] { return DeskSearchField{.height = 36}.build(); }, 36},
  };
  for (const bool dark : {true, false}) {
    test::UiTester t({.width = 480, .height = 200, .dark = dark});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      Gtk::Widget* field = c.build();
      column->pack_start(*field, false, false);
      column->show_all();
      t.mount(column);
      Gtk::Entry* entry = entryIn(field);
      ASSERT_NE(entry, nullptr);
      // Descenders and the caret's height: text and hint lie whole inside the input.
      entry->set_text("Gypsy qjy");
      entry->grab_focus();
      t.pump();
      EXPECT_EQ(field->get_allocated_height(), c.height);
      int minimum = 0, natural = 0;
      entry->get_preferred_height(minimum, natural);
      EXPECT_GE(entry->get_allocated_height(), minimum);
      int textWidth = 0, textHeight = 0;
      entry->get_layout()->get_pixel_size(textWidth, textHeight);
      EXPECT_LE(textHeight, entry->get_allocated_height());
      int x = 0, y = 0;
      entry->translate_coordinates(*field, 0, 0, x, y);
      EXPECT_GE(y, 0);
      EXPECT_LE(y + entry->get_allocated_height(), field->get_allocated_height());
    }
  }
}

// The plain phone field: its line with 16 inside the outline on every side, a prefix 12 from the
// left edge, and the same height focused as at rest.
TEST(TextFieldHeight, ThePlainFieldIsItsLineWithSixteenAroundIt) {
  struct Case {
    const char* name;
    std::string prefix;
    int textLeft;  // the prefix's left edge, else the input's
  };
  const Case cases[] = {{"no prefix", "", 16}, {"a prefix", "Rs", 12}};
  for (const bool dark : {true, false}) {
    test::UiTester t({.width = 480, .height = 200, .dark = dark});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      Gtk::Widget* field = appTextField({.hint = "Amount", .prefix = c.prefix});
      column->pack_start(*field, false, false);
      column->pack_start(*Gtk::make_managed<Gtk::Entry>(), false, false);  // takes the focus
      column->show_all();
      t.mount(column);
      Gtk::Entry* entry = entryIn(field);
      ASSERT_NE(entry, nullptr);
      entry->set_text("Gypsy qjy");
      // The theme eases a text's size in when its style first comes: measured once it is 16 px.
      ASSERT_TRUE(t.pumpUntil(
          [&] { return entry->get_style_context()->get_font().get_size() == 12 * PANGO_SCALE; }));
      t.settle();
      int textWidth = 0, line = 0;
      entry->get_layout()->get_pixel_size(textWidth, line);
      EXPECT_EQ(field->get_allocated_height(), 16 + line + 16);
      int x = 0, y = 0;
      entry->translate_coordinates(*field, 0, 0, x, y);
      EXPECT_EQ(y, 16);
      EXPECT_EQ(y + entry->get_allocated_height(), field->get_allocated_height() - 16);
      if (c.prefix.empty()) {
        EXPECT_EQ(x, c.textLeft);
      } else {
        Gtk::Label* prefix = t.findText(c.prefix);
        ASSERT_NE(prefix, nullptr);
        int px = 0, py = 0;
        prefix->translate_coordinates(*field, 0, 0, px, py);
        EXPECT_EQ(px, c.textLeft);
        EXPECT_GT(x, px + prefix->get_allocated_width());
      }
      const int atRest = field->get_allocated_height();
      entry->grab_focus();
      t.settle();
      EXPECT_EQ(field->get_allocated_height(), atRest) << "focused";
    }
  }
}

// A multi-line desktop form field is at least its lines tall, each line as high as its style's
// line height (14 px at 1.55: 22), with 9 above and below inside its box.
TEST(TextFieldHeight, AMultiLineFormFieldIsItsLinesOfItsLineHeight) {
  test::UiTester t({.width = 480, .height = 400, .dark = false});
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Widget* field =
      DeskFormField{.hint = "Note",
                    .style = DeskText::body(DeskPalette::of()).size(14).height(1.55),
                    .minLines = 12,
                    .name = "body"}
          .build();
  column->pack_start(*field, false, false);
  column->show_all();
  t.mount(column);
  auto* view = dynamic_cast<Gtk::TextView*>(t.find("body"));
  ASSERT_NE(view, nullptr);
  t.settle();
  EXPECT_EQ(view->get_parent()->get_allocated_height(), 9 + 12 * 22 + 9);
  view->get_buffer()->set_text("First line\nSecond line");
  t.settle();
  int y = 0, height = 0;
  view->get_line_yrange(view->get_buffer()->get_iter_at_line(1), y, height);
  EXPECT_EQ(height, 22);
  EXPECT_EQ(y, 22);
}

}  // namespace
}  // namespace veltaro
