// The desktop form kit in a window: number fields keep only what a number may hold, an invalid
// field says why, toggles and add buttons act only while usable, and a group without a title or
// action draws no heading.
#include "app/features/desk_alerts/widgets/desk_form_kit.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/desk_alerts/kit/desk_form_rules.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The second argument says whether the decimal point may stay. The filter deletes characters one
// by one and returns text; it does not parse or round.
TEST(DeskFormKitTest, NumberFilter) {
  // With whole numbers the point goes along with the letter and the digits close up, so 12.5a
  // becomes 125 rather than 12.
  EXPECT_EQ(deskFormNumberFilter("12.5a", false), "125");
  // Grouping commas are dropped even when decimals are allowed, and the trailing zero survives
  // because the result stays text.
  EXPECT_EQ(deskFormNumberFilter("1,234.50", true), "1234.50");
  // Repeated points pass through, so filtered text is not guaranteed to be one well-formed number.
  EXPECT_EQ(deskFormNumberFilter("1.2.3", true), "1.2.3");
  // The minus sign, the space and the exponent letter all go, so a negative entry comes out as its
  // bare digits.
  EXPECT_EQ(deskFormNumberFilter("-7 e", true), "7");
}

TEST(DeskFormKitTest, AFormOfEveryPart) {
  // Counters, controllers and widgets are made afresh for each theme, which is why the exact
  // counts below hold on both passes.
  for (bool dark : {false, true}) {
    test::UiTester t({.width = 900, .height = 760, .dark = dark});
    // The test and the field share each controller, so the test can read what was typed and also
    // push text in.
    auto shares = std::make_shared<TextController>();
    auto price = std::make_shared<TextController>();
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
    int toggles = 0, adds = 0;
    const DeskPalette& p = DeskPalette::of();
    // The parts differ on purpose. The first toggle has a handler but is disabled, while the
    // second leaves enabled unset and relies on the default. Price leaves decimal unset too. Title
    // carries an error message, Note an error that is present but empty. The second group has a
    // subtitle without title or action, and the last add button has no onTap.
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

    ASSERT_TRUE(t.enter("shares", "12.5a"));
    EXPECT_EQ(shares->text(), "125");
    // The callback receives the filtered text, not the raw 12.5a. Only the last change is
    // compared, so the number of reports along the way is left open.
    EXPECT_EQ(changes.back(), "125");
    ASSERT_TRUE(t.enter("price", "1,234.50"));
    EXPECT_EQ(price->text(), "1234.50");
    // Entering replaces the earlier 1234.50 instead of appending to it.
    ASSERT_TRUE(t.enter("price", "1.2.3"));
    EXPECT_EQ(price->text(), "1.2.3");
    // The caller's controller drives the input too.
    shares->setText("40");
    // Reading the widget, not the controller, is what proves the text travelled across. The cast
    // needs the field's name to sit on the Gtk::Entry itself, not on a wrapper around it.
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("shares"))->get_text(), "40");
    dynamic_cast<Gtk::Entry*>(t.find("shares"))->activate();
    // Comparing the whole list shows that activation submitted exactly once and that typing and
    // setText submitted nothing.
    EXPECT_EQ(submitted, std::vector<std::string>{"40"});

    EXPECT_TRUE(t.hasText("Please enter a title"));
    // The subtitle is set on the second group, yet it is dropped together with the heading.
    EXPECT_FALSE(t.hasText("Unseen subtitle"));
    EXPECT_TRUE(t.hasText("1 of 5"));
    EXPECT_TRUE(t.hasText("4.74%"));

    EXPECT_FALSE(t.tap("alert-disabled"));
    EXPECT_TRUE(t.tap("alert-on"));
    // Both toggles raise the same counter, so a total of 1 also shows that the disabled one never
    // ran its handler.
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(t.tap("add-entry"));
    EXPECT_EQ(adds, 1);
    // Without onTap the button refuses the tap, rather than accepting it and doing nothing.
    EXPECT_FALSE(t.tap("add-target"));
    t.settle();
    // The theme in the name keeps the second pass from overwriting the first image. The 900
    // repeats the window width by hand, so change the two together.
    t.screenshot(std::string("desk-form-kit-900-") + (dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace veltaro
