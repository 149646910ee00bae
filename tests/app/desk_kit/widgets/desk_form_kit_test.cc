// The desktop form kit in a window: number fields keep what is typed and name the rule of what
// they refuse, an invalid field says why, toggles and add buttons act only while usable, and a
// group without a title or action draws no heading.
#include "app/desk_kit/widgets/desk_form_kit.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <functional>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/desk_kit/kit/desk_form_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskFormKitTest, NumberFieldsNameTheRuleOfWhatTheyRefuse) {
  struct Case {
    std::string text;
    bool decimal;
    std::optional<std::string> line;
  };
  const std::string whole = "Enter a whole number of 0 or more";
  const std::string number = "Enter a number of 0 or more";
  for (const Case& c : std::vector<Case>{{"", true, std::nullopt},
                                         {" 12 ", false, std::nullopt},
                                         {"1234.50", true, std::nullopt},
                                         {"12.5", false, whole},
                                         {"12.5a", false, whole},
                                         {"-3", true, number},
                                         {"1e99", true, number},
                                         {"12.3.4", true, number},
                                         {"1,234.50", true, std::nullopt},
                                         {"1,2", true, number}}) {
    EXPECT_EQ(deskFormNumberMessage(c.text, c.decimal, std::nullopt), c.line) << c.text;
  }
  // The caller's own check wins over the rule's line.
  EXPECT_EQ(deskFormNumberMessage("-3", true, std::string("Enter a price")), "Enter a price");
}

TEST(DeskFormKitTest, AFormOfEveryPart) {
  for (bool dark : {false, true}) {
    test::UiTester t({.width = 900, .height = 760, .dark = dark});
    auto shares = std::make_shared<TextController>();
    auto price = std::make_shared<TextController>();
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
    int toggles = 0, adds = 0;
    const DeskPalette& p = DeskPalette::of();
    Gtk::Widget* form = ui::column(
        {DeskFormGroup{
             .title = "Entries",
             .subtitle = "1 of 5",
             .action =
                 DeskFormAddButton{
                     .label = "Add entry", .onTap = [&] { ++adds; }, .name = "add-entry"},
             .rows = {DeskFormColumns{
                          .columns = {{"", 22}, {"Shares", {}, true}, {"Cost", 92, true}}}
                          .build(),
                      DeskFormRow{
                          .label = "Shares",
                          .child = DeskFormField{
                              .controller = shares,
                              .hint = "units",
                              .numeric = true,
                              .decimal = false,
                              .alignRight = true,
                              .onChanged = [&](const std::string& s) { changes.push_back(s); },
                              .onSubmitted = [&](const std::string& s) { submitted.push_back(s); },
                              .name = "shares"}
                                       .build(),
                          .toggle = DeskFormToggle{.icon = "bell",
                                                   .activeIcon = "bell-ring",
                                                   .value = true,
                                                   .enabled = false,
                                                   .tooltip = "Price alert",
                                                   .onTap = [&] { ++toggles; },
                                                   .name = "alert-disabled"}}
                          .build(),
                      DeskFormRow{.label = "Price",
                                  .child = DeskFormField{.controller = price,
                                                         .hint = "Price",
                                                         .prefix = "Rs",
                                                         .numeric = true,
                                                         .name = "price"}
                                               .build(),
                                  .toggle = DeskFormToggle{.icon = "bell",
                                                           .value = true,
                                                           .tooltip = "Price alert",
                                                           .onTap = [&] { ++toggles; },
                                                           .name = "alert-on"}}
                          .build(),
                      DeskFormRow{
                          .label = "Title",
                          .child = DeskFormField{.hint = "Title",
                                                 .error = std::string("Please enter a title"),
                                                 .name = "title"}
                                       .build()}
                          .build(),
                      DeskFormRow{.label = "Note",
                                  .child = DeskFormField{.hint = "Note",
                                                         .minLines = 2,
                                                         .error = std::string(),
                                                         .name = "note"}
                                               .build(),
                                  .labelWidth = 112,
                                  .alignTop = true}
                          .build(),
                      DeskFormFigure{.label = "Capital", .value = "Rs 20,050", .note = "4.74%"}
                          .build(),
                      DeskFormValue{.text = "Rs 212.50", .alignRight = true}.build()}}
             .build(),
         ui::gap(12),
         DeskFormGroup{.subtitle = "Unseen subtitle",
                       .rows = {DeskFormFigure{.label = "Fees", .value = "Rs 50"}.build()}}
             .build(),
         ui::gap(12), DeskFormAddButton{.label = "Add target", .name = "add-target"}.build(),
         ui::gap(12),
         DeskFormStats{.items = {{"Capital", "Rs 20,050", std::nullopt, "fees in"},
                                 {"R:R", "1 : 4.7", p.gain, std::nullopt}}}
             .build()});
    t.mount(ui::padding(form, Insets::all(16)));
    t.settle();

    // What is typed stays as typed; a text the field's rule refuses is named under it until
    // mended, in room the field keeps for it: nothing below moves as the line comes and goes.
    auto top = [&t](const char* name) {
      int x = 0, y = 0;
      t.find(name)->translate_coordinates(*t.find(name)->get_toplevel(), 0, 0, x, y);
      return y;
    };
    const int priceAt = top("price"), titleAt = top("title");
    ASSERT_TRUE(t.enter("shares", "12.5a"));
    EXPECT_EQ(shares->text(), "12.5a");
    EXPECT_EQ(changes.back(), "12.5a");
    EXPECT_TRUE(t.hasText("Enter a whole number of 0 or more"));
    ASSERT_TRUE(t.enter("price", "1.2.3"));
    EXPECT_EQ(price->text(), "1.2.3");
    EXPECT_TRUE(t.hasText("Enter a number of 0 or more"));
    t.settle();
    EXPECT_EQ(top("price"), priceAt);
    EXPECT_EQ(top("title"), titleAt);
    ASSERT_TRUE(t.enter("price", "1234.50"));
    EXPECT_FALSE(t.hasText("Enter a number of 0 or more"));
    t.settle();
    EXPECT_EQ(top("title"), titleAt);
    // The caller's controller drives the input too.
    shares->setText("40");
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("shares"))->get_text(), "40");
    dynamic_cast<Gtk::Entry*>(t.find("shares"))->activate();
    EXPECT_EQ(submitted, std::vector<std::string>{"40"});

    EXPECT_TRUE(t.hasText("Please enter a title"));
    EXPECT_FALSE(t.hasText("Unseen subtitle"));
    EXPECT_TRUE(t.hasText("1 of 5"));
    EXPECT_TRUE(t.hasText("4.74%"));

    EXPECT_FALSE(t.tap("alert-disabled"));
    EXPECT_TRUE(t.tap("alert-on"));
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(t.tap("add-entry"));
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(t.tap("add-target"));
    t.settle();
    t.screenshot(std::string("desk-form-kit-900-") + (dark ? "dark" : "light"));
  }
}

// A number field's hint is at the normal weight; what is typed takes the number style's 600.
TEST(DeskFormKitTest, HintsAtTheNormalWeightTypedTextAtTheInputs) {
  test::UiTester t({.width = 500, .height = 200});
  Gtk::Widget* form =
      ui::column({DeskFormField{.hint = "Price", .numeric = true, .name = "price"}.build(),
                  DeskFormField{.hint = "Title", .name = "title"}.build()});
  t.mount(ui::padding(form, Insets::all(16)));
  t.settle();
  struct Case {
    const char* name;
    int typed;
  };
  for (const Case& c : {Case{"price", 600}, Case{"title", 400}}) {
    SCOPED_TRACE(c.name);
    auto* entry = dynamic_cast<Gtk::Entry*>(t.find(c.name));
    ASSERT_NE(entry, nullptr);
    // The font the hint is drawn in.
    const Pango::FontDescription font = entry->get_style_context()->get_font();
    EXPECT_EQ(font.get_weight(), Pango::WEIGHT_NORMAL);
    // What is typed.
    int weight = font.get_weight();
    Pango::AttrList attrs = entry->get_attributes();
    if (attrs.gobj() != nullptr) {
      Pango::AttrIter it = attrs.get_iter();
      Pango::Attribute a = it.get_attribute(Pango::ATTR_WEIGHT);
      if (a.gobj() != nullptr) weight = reinterpret_cast<PangoAttrInt*>(a.gobj())->value;
    }
    EXPECT_EQ(weight, c.typed);
  }
}

// A page that rebuilds its form keeps one controller for each input. The inputs a rebuild takes
// away are destroyed, but something may still hold them (here a reference the test keeps), so they
// must stop following the controller when destroyed, not when freed.
// A press and release of the first button on an entry's text area, `x` from its left edge, as
// the display would send it (through the main loop's event handling).
void clickText(test::UiTester& t, Gtk::Entry* entry, double x) {
  GdkWindow* area = nullptr;
  for (GList* l = gdk_window_peek_children(entry->get_window()->gobj()); l; l = l->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner == entry->gobj()) area = GDK_WINDOW(l->data);
  }
  ASSERT_NE(area, nullptr);
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(area));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    e->button.x = x;
    e->button.y = gdk_window_get_height(area) / 2.0;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(area));
    gdk_event_set_device(e, gdk_seat_get_pointer(seat));
    gtk_widget_event(GTK_WIDGET(entry->gobj()), e);
    gdk_event_free(e);
  }
  t.pump();
}

// A number put in for the person (a price filled from the last trade) is taken whole by the click
// that focuses its field, so typing replaces it instead of landing before it.
TEST(DeskFormKitTest, AFilledNumberIsReplacedByWhatIsTypedAfterAClick) {
  test::UiTester t({.width = 700, .height = 300});
  auto price = std::make_shared<TextController>();
  auto shares = std::make_shared<TextController>();
  t.mount(ui::column(
      {DeskFormField{.controller = price,
                     .hint = "Price",
                     .numeric = true,
                     .alignRight = true,
                     .name = "price"}
           .build(),
       DeskFormField{.controller = shares, .hint = "Shares", .numeric = true, .name = "shares"}
           .build()}));
  t.settle();
  auto* entry = dynamic_cast<Gtk::Entry*>(t.find("price"));
  ASSERT_NE(entry, nullptr);
  auto typeKeys = [&](const std::string& text) {
    for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  };
  price->setText("543.60");  // filled in from outside, after the field was built
  t.pump();
  clickText(t, entry, 2);  // left of the right-aligned text
  ASSERT_TRUE(entry->is_focus());
  typeKeys("540");
  EXPECT_EQ(entry->get_text(), "540");
  EXPECT_EQ(price->text(), "540");
}

TEST(DeskFormKitTest, ARebuiltFormSharesItsControllersWithTheNewInputsOnly) {
  test::UiTester t({.width = 700, .height = 400});
  auto title = std::make_shared<TextController>("Breakout");
  auto note = std::make_shared<TextController>("first");
  auto search = std::make_shared<TextController>();
  std::vector<std::string> titles, searches;
  auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(slot);
  std::vector<GObject*> held;
  auto build = [&] {
    for (Gtk::Widget* input : {t.find("title"), t.find("note"), t.find("search")}) {
      if (input == nullptr) continue;
      // Destroyed (its wrapper with it) while something still holds the input.
      held.push_back(G_OBJECT(g_object_ref(input->gobj())));
      ui::discardNow(input);
    }
    ui::discardChildren(*slot);
    ui::freeDiscarded();
    Gtk::Widget* form = ui::column(
        {DeskFormField{.controller = title,
                       .onChanged = [&](const std::string& s) { titles.push_back(s); },
                       .name = "title"}
             .build(),
         DeskFormField{.controller = note, .minLines = 2, .name = "note"}.build(),
         DeskToolbarSearch{.controller = search,
                           .onChanged = [&](const std::string& s) { searches.push_back(s); },
                           .name = "search"}
             .build()});
    slot->pack_start(*form);
    form->show_all();
    t.settle();
  };
  build();
  build();
  ASSERT_EQ(held.size(), 3u);
  auto* entry = dynamic_cast<Gtk::Entry*>(t.find("title"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->get_text(), "Breakout");

  // Typing after the rebuild reaches the controller once; the controller reaches the new inputs.
  ASSERT_TRUE(t.enter("title", "Breakout retest"));
  EXPECT_EQ(title->text(), "Breakout retest");
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), "Breakout retest");
  title->setText("Pullback");
  EXPECT_EQ(entry->get_text(), "Pullback");
  note->setText("second");
  EXPECT_EQ(dynamic_cast<Gtk::TextView*>(t.find("note"))->get_buffer()->get_text(), "second");
  ASSERT_TRUE(t.enter("search", "NABIL"));
  EXPECT_EQ(search->text(), "NABIL");
  // Its clear button empties it and reports the empty text once.
  {
    std::function<Gtk::Widget*(Gtk::Widget*)> clearIn = [&](Gtk::Widget* w) -> Gtk::Widget* {
      if (w->get_tooltip_text() == "Clear") return w;
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) {
          if (Gtk::Widget* found = clearIn(child)) return found;
        }
      }
      return nullptr;
    };
    t.settle();
    Gtk::Widget* clear = clearIn(&t.window());
    ASSERT_NE(clear, nullptr);
    const std::size_t before = searches.size();
    t.click(clear);
    t.settle();
    EXPECT_EQ(search->text(), "");
    ASSERT_EQ(searches.size(), before + 1);
    EXPECT_EQ(searches.back(), "");
    ASSERT_TRUE(t.enter("search", "NABIL"));
  }
  search->setText("");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("search"))->get_text(), "");
  ASSERT_FALSE(searches.empty());
  EXPECT_EQ(searches.front(), "NABIL");

  // Once the form itself goes, the controllers can still be written.
  ui::discardChildren(*slot);
  ui::freeDiscarded();
  title->setText("Kept");
  search->setText("HDL");
  for (GObject* old : held) g_object_unref(old);
  EXPECT_EQ(title->text(), "Kept");
}

TEST(DeskFormKitTest, StatsShareTheWidthAndShrinkALongFigureWhole) {
  test::UiTester t({.width = 320, .height = 200});
  t.mount(ui::padding(
      DeskFormStats{.items = {{"Capital", "Rs 12,345,678,901.00", std::nullopt, "fees in"},
                              {"R:R", "1 : 4.7", std::nullopt, std::nullopt}}}
          .build(),
      Insets::all(10)));
  t.settle();
  auto fits = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskScaleDown*>(w) != nullptr; });
  ASSERT_EQ(fits.size(), 2u);
  // Equal shares, whatever the figures' own widths.
  EXPECT_NEAR(fits[0]->get_allocated_width(), fits[1]->get_allocated_width(), 1);
  // The long figure is drawn smaller, never cut with an ellipsis.
  EXPECT_LT(dynamic_cast<DeskScaleDown*>(fits[0])->scale(), 1.0);
  Gtk::Label* figure = t.findText("Rs 12,345,678,901.00");
  ASSERT_NE(figure, nullptr);
  EXPECT_FALSE(figure->get_layout()->is_ellipsized());
  EXPECT_DOUBLE_EQ(dynamic_cast<DeskScaleDown*>(fits[1])->scale(), 1.0);
}

}  // namespace
}  // namespace veltaro
