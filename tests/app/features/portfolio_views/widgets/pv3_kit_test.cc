// The new-style portfolio's buttons: what a busy or disabled button shows and how it looks.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/image.h>

#include <functional>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/builders.h"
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

// The kit's lengths are phone design sizes: on a tall phone window the card's inset, the
// message's icon circle and the chevron grow with the screen, and on the desktop (scale 1) they
// are the design's own.
TEST(Pv3Kit, LengthsFollowTheScreenScale) {
  struct Case {
    double scale;
    int cardInset, circle, icon, chevron;
  };
  for (const Case& c : {Case{1.0, 17, 60, 28, 18}, Case{1.25, 21, 75, 35, 23}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 900, .height = 1000, .dark = false});
    const double factor = ScreenScale::factor();
    ScreenScale::set(c.scale);
    Gtk::Widget* inside = ui::named(ui::gap(10), "card-content");
    Gtk::Widget* shown =
        ui::column({pv3Card(inside), pv3Message({.icon = "inbox", .title = "Nothing yet"}),
                    pv3Chevron(false, AppColors::textTertiary())});
    ScreenScale::set(factor);
    t.mount(shown);
    t.pump();
    Gtk::Widget* card = inside;
    while (card->get_parent() != nullptr && card->get_parent() != shown) card = card->get_parent();
    int x = 0, y = 0;
    ASSERT_TRUE(inside->translate_coordinates(*card, 0, 0, x, y));
    EXPECT_EQ(x, c.cardInset);
    EXPECT_EQ(y, c.cardInset);
    Gtk::Image* image = nullptr;
    std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
      if (auto* i = dynamic_cast<Gtk::Image*>(w); i != nullptr && image == nullptr) image = i;
      if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : box->get_children()) walk(child);
      }
    };
    walk(shown);
    ASSERT_NE(image, nullptr);
    int width = 0, height = 0;
    image->get_size_request(width, height);
    EXPECT_EQ(width, c.icon);
    EXPECT_EQ(image->get_parent()->get_allocated_width(), c.circle);
    Gtk::Widget* chevron = t.find("chevron");
    ASSERT_NE(chevron, nullptr);
    chevron->get_size_request(width, height);
    EXPECT_EQ(width, c.chevron);
  }
}

}  // namespace
}  // namespace veltaro
