// The new-style portfolio's buttons: what a busy or disabled button shows and how it looks.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The opacity the style sheet gives `w` in its current state.
double cssOpacity(Gtk::Widget* w) {
  GtkStyleContext* style = gtk_widget_get_style_context(w->gobj());
  double opacity = 1;
  gtk_style_context_get(style, gtk_style_context_get_state(style), "opacity", &opacity, nullptr);
  return opacity;
}

// Busy, a button keeps its label after the spinner and is drawn at half opacity, as a disabled
// primary one is; ready, it is drawn whole, and so is a secondary one without an action.
TEST(Pv3Kit, ABusyButtonKeepsItsLabelAndLooksDisabled) {
  struct Case {
    bool primary, loading, action;
    double opacity;
  };
  for (const Case& c :
       {Case{true, false, true, 1.0}, Case{true, true, true, 0.5}, Case{true, false, false, 0.5},
        Case{false, true, true, 0.5}, Case{false, false, false, 1.0}}) {
    SCOPED_TRACE(testing::Message()
                 << "primary " << c.primary << " loading " << c.loading << " action " << c.action);
    test::UiTester t({.width = 420, .height = 300});
    int taps = 0;
    const Pv3ButtonOptions options{
        .label = "Save changes",
        .onPressed = c.action ? std::function<void()>([&] { ++taps; }) : std::function<void()>(),
        .loading = c.loading,
        .name = "save"};
    t.mount(c.primary ? pv3PrimaryButton(options) : pv3SecondaryButton(options));
    t.pump();
    EXPECT_TRUE(t.hasText("Save changes"));
    EXPECT_EQ(t.find("button-spinner") != nullptr, c.loading);
    Gtk::Widget* button = t.find("save");
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(cssOpacity(button), c.opacity, 0.01);
    t.tap("save");
    t.pump();
    EXPECT_EQ(taps, c.action && !c.loading ? 1 : 0);
  }
}

}  // namespace
}  // namespace veltaro
