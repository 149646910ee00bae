#include "app/core/ui/builders.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/assets.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/style_registry.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A small screen that uses every builder, shown in both themes for review.
Gtk::Widget* sampleScreen(int* taps) {
  auto sparkline = [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double pts[] = {0.6, 0.5, 0.55, 0.3, 0.4, 0.2, 0.25};
    const Color c = AppColors::gain();
    cr->set_source_rgb(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0);
    cr->set_line_width(2);
    for (int i = 0; i < 7; ++i) cr->line_to(w * i / 6.0, h * pts[i]);
    cr->stroke();
  };
  std::vector<Gtk::Widget*> chips;
  for (const char* s : {"Banking", "Hydropower", "Life Insurance", "Microfinance", "Hotels",
                        "Manufacturing", "Trading", "Investment"}) {
    chips.push_back(ui::pill(s, AppTextStyle::text12Medium().textSecondary()));
  }
  return ui::scroll(ui::padding(
      ui::column(
          {
              ui::row({ui::icon("chart-line", 24, kBrandGreen), ui::gap(8),
                       ui::expanded(
                           ui::text("Market overview", AppTextStyle::text20Bold().spaceGrotesk())),
                       ui::badge("LIVE")}),
              ui::gap(4),
              ui::text("Builders of the toolkit layer, in one screen",
                       AppTextStyle::text13Regular().poppins().textTertiary()),
              ui::gap(16),
              ui::card(
                  ui::column({
                      ui::row({ui::expanded(ui::text("NABIL", AppTextStyle::text16SemiBold())),
                               ui::text("Rs 512.40", AppTextStyle::text16Bold())},
                              {.spacing = 6}),
                      ui::gap(6),
                      ui::row({ui::expanded(ui::text("Nabil Bank Limited",
                                                     AppTextStyle::text12Regular().textSecondary(),
                                                     {.maxLines = 1})),
                               ui::pill("+2.35%", AppTextStyle::text12SemiBold().gain(),
                                        {.color = AppColors::gain().withOpacityFactor(0.12)})}),
                      ui::gap(12),
                      ui::paint(sparkline, {.height = 48}),
                  }),
                  {.radius = 14,
                   .color = AppColors::card(),
                   .padding = Insets::all(16),
                   .border = Border{1, AppColors::border()}}),
              ui::gap(12),
              ui::card(
                  ui::row({ui::icon("bell", 20), ui::gap(12),
                           ui::expanded(ui::text("Price alerts", AppTextStyle::text14Medium())),
                           ui::icon("chevron-right", 18, AppColors::textTertiary())}),
                  {.padding = Insets::all(14), .onTap = [taps] { ++*taps; }}),
              ui::gap(12),
              ui::divider(),
              ui::gap(12),
              ui::text("Sectors", AppTextStyle::text14SemiBold()),
              ui::gap(8),
              ui::named(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}), "sectors"),
              ui::gap(16),
              ui::row({ui::tap(ui::padding(ui::text("Cancel", AppTextStyle::text14Medium()),
                                           Insets::symmetric(16, 10)),
                               [] {}, {.name = "cancel"}),
                       ui::tap(ui::padding(ui::text("Buy", AppTextStyle::text14SemiBold().white()),
                                           Insets::symmetric(24, 10)),
                               [taps] { *taps += 10; },
                               {.style =
                                    InteractiveStyle{
                                        .box = BoxStyle{.color = kBrandGreen, .radius = 10},
                                        .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.1),
                                        .pressedOverlay = Color::hex(0).withOpacityFactor(0.1),
                                        .disabledOpacity = 0.5}}),
                       ui::tap(ui::text("Sell", AppTextStyle::text14SemiBold()),
                               [taps] { *taps += 100; }, {.enabled = false})},
                      {.spacing = 8, .main = ui::MainAxis::end}),
              ui::gap(12),
              ui::icon("no-such-icon", 24),
          },
          {}),
      Insets::all(20)));
}

// A patchable tap target patched from a fresh build stays the one shown (its focus and pointer
// with it) and does what the fresh one does; one its builder gave a second handler, or one not
// marked patchable, is built anew instead.
TEST(Builders, APatchedTapKeepsItsWidgetAndTakesTheFreshAction) {
  test::UiTester t({.width = 300, .height = 200});
  std::string pressed;
  auto build = [&pressed](const std::string& word, bool enabled) {
    return ui::column({ui::tap(ui::text(word), [&pressed, word] { pressed = word; },
                               {.enabled = enabled, .name = "go-" + word, .patchable = true})});
  };
  Gtk::Widget* shown = build("buy", true);
  t.mount(shown);
  auto* target =
      dynamic_cast<Gtk::Button*>(dynamic_cast<Gtk::Container*>(shown)->get_children()[0]);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(ui::patchAndFree(*shown, build("sell", false)));
  EXPECT_EQ(dynamic_cast<Gtk::Container*>(shown)->get_children()[0], target);
  EXPECT_EQ(target->get_name(), "go-sell");
  EXPECT_FALSE(target->get_sensitive());
  ASSERT_TRUE(ui::patchAndFree(*shown, build("hold", true)));
  target->clicked();
  EXPECT_EQ(pressed, "hold");

  Gtk::Widget* fresh = build("wait", true);
  auto* other = dynamic_cast<Gtk::Button*>(dynamic_cast<Gtk::Container*>(fresh)->get_children()[0]);
  other->signal_clicked().connect([] {});
  EXPECT_FALSE(ui::patch(*shown, *fresh));
  delete fresh;
  Gtk::Widget* plain = ui::column({ui::tap(ui::text("wait"), [] {}, {.name = "go-wait"})});
  EXPECT_FALSE(ui::patch(*shown, *plain));
  delete plain;
}

TEST(Builders, SampleScreenInBothThemes) {
  for (bool dark : {true, false}) {
    test::UiTester t({.width = 420, .height = 760, .dark = dark});
    int taps = 0;
    t.mount(sampleScreen(&taps));
    EXPECT_TRUE(t.hasText("Market overview"));
    EXPECT_TRUE(t.tap("Price alerts"));
    EXPECT_TRUE(t.tap("Buy"));
    EXPECT_FALSE(t.tap("Sell"));  // disabled
    EXPECT_EQ(taps, 11);
    t.screenshot(dark ? "builders-dark" : "builders-light");
  }
}

// The widest run of painted pixels where the ring crosses the middle row or column of the
// spinner's square, drawn as the window draws it.
int ringWidth(Gtk::Widget* spinner) {
  const int size = spinner->get_allocated_width();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(spinner->gobj(), cr->cobj());
  surface->flush();
  const unsigned char* data = surface->get_data();
  const int stride = surface->get_stride();
  auto inked = [&](int x, int y) { return data[y * stride + x * 4 + 3] > 127; };
  int widest = 0;
  for (int line = 0; line < 2; ++line) {
    int run = 0;
    for (int i = 0; i < size; ++i) {
      const bool on = line == 0 ? inked(i, size / 2) : inked(size / 2, i);
      run = on ? run + 1 : 0;
      widest = std::max(widest, run);
    }
  }
  return widest;
}

TEST(Builders, ASpinnerDrawsItsRingAtTheStrokeAsked) {
  test::UiTester t({.width = 200, .height = 200});
  for (double stroke : {2.0, 2.6, 5.0}) {
    SCOPED_TRACE(stroke);
    Gtk::Widget* spinner = ui::spinner(40, kBrandGreen, stroke);
    t.mount(ui::align(spinner, ui::Alignment::topLeft));
    ASSERT_TRUE(static_cast<Gtk::Spinner*>(spinner)->property_active().get_value());
    EXPECT_NEAR(ringWidth(spinner), stroke, 1.0);
  }
  // The ring is drawn again frame after frame while it turns (its box is drawn with it).
  Gtk::Widget* box = ui::row({ui::spinner(40, kBrandGreen, 2.5)});
  t.mount(ui::align(box, ui::Alignment::topLeft));
  int draws = 0;
  box->signal_draw().connect(
      [&draws](const Cairo::RefPtr<Cairo::Context>&) {
        ++draws;
        return false;
      },
      false);
  EXPECT_TRUE(t.pumpUntil([&] { return draws >= 3; }, 5000));
}

TEST(Builders, WrapFlowsOntoFurtherLines) {
  test::UiTester t({.width = 300, .height = 400});
  std::vector<Gtk::Widget*> chips;
  for (int i = 0; i < 6; ++i) chips.push_back(ui::sized(ui::gap(0), 80, 20));
  Gtk::Widget* w = ui::wrap(chips, {.spacing = 10, .runSpacing = 5});
  t.mount(ui::align(ui::sized(w, 270, -1), ui::Alignment::topLeft));
  // 80 + 10 + 80 + 10 + 80 = 260 fits in 270: three per line, two lines.
  EXPECT_EQ(chips[2]->get_allocation().get_y(), chips[0]->get_allocation().get_y());
  EXPECT_EQ(chips[3]->get_allocation().get_y() - chips[0]->get_allocation().get_y(), 25);
  EXPECT_EQ(chips[3]->get_allocation().get_x(), chips[0]->get_allocation().get_x());
  EXPECT_EQ(w->get_allocated_height(), 45);
  // Asked without a width: the most lines at the narrowest width, and never a natural height
  // below the minimum (the toolkit warns about such a request).
  int minimum = 0;
  int natural = 0;
  w->get_preferred_height(minimum, natural);
  EXPECT_EQ(minimum, 6 * 20 + 5 * 5);
  EXPECT_GE(natural, minimum);
}

TEST(Builders, GapsFollowTheirRowOrColumn) {
  test::UiTester t({.width = 300, .height = 300});
  Gtk::Widget* g1 = ui::gap(12);
  Gtk::Widget* g2 = ui::gap(30);
  Gtk::Widget* r = ui::row({ui::text("a"), g1, ui::text("b")});
  t.mount(ui::align(ui::column({r, g2, ui::text("c")}), ui::Alignment::topLeft));
  EXPECT_EQ(g1->get_allocated_width(), 12);
  EXPECT_EQ(g2->get_allocated_height(), 30);
  // A gap of 30 in the column does not make the row 30 high.
  EXPECT_LT(r->get_allocated_height(), 30);
}

TEST(Builders, ASizedGapKeepsItsSizeInARowOrColumn) {
  test::UiTester t({.width = 300, .height = 300});
  Gtk::Widget* across = ui::sized(ui::gap(0), 72, -1);
  Gtk::Widget* down = ui::sized(ui::gap(0), -1, 20);
  Gtk::Widget* both = ui::sized(ui::gap(4), 10, 10);
  t.mount(ui::align(ui::column({ui::row({across, ui::text("a"), both}), down, ui::text("b")}),
                    ui::Alignment::topLeft));
  EXPECT_EQ(across->get_allocated_width(), 72);
  EXPECT_EQ(down->get_allocated_height(), 20);
  EXPECT_EQ(both->get_allocated_width(), 10);
  EXPECT_EQ(both->get_allocated_height(), 10);
}

// Expanded children share a row's free width equally whatever their texts ask for, beside fixed
// children and gaps; a spacer takes only what is left over.
TEST(Builders, ExpandedChildrenOfARowShareItsWidthEqually) {
  test::UiTester t({.width = 400, .height = 200});
  Gtk::Widget* a = ui::expanded(ui::text("Rs 1,234.50"));
  Gtk::Widget* b = ui::expanded(ui::text("PP"));
  Gtk::Widget* c = ui::expanded(ui::gap(1));  // an empty slot keeps its share
  Gtk::Widget* cells = ui::row({ui::text("Icon"), a, b, c}, {.spacing = 10});
  Gtk::Widget* lead = ui::text("A longer title");
  Gtk::Widget* spacer = ui::spacer();
  Gtk::Widget* pushed = ui::row({lead, spacer, ui::text("end")});
  t.mount(ui::align(ui::column({cells, pushed}), ui::Alignment::topLeft));
  t.resize(400, 200);
  EXPECT_EQ(a->get_allocated_width(), b->get_allocated_width());
  EXPECT_EQ(b->get_allocated_width(), c->get_allocated_width());
  EXPECT_EQ(b->get_allocation().get_x() - a->get_allocation().get_x(),
            c->get_allocation().get_x() - b->get_allocation().get_x());
  int minimum = 0, natural = 0;
  lead->get_preferred_width(minimum, natural);
  EXPECT_EQ(lead->get_allocated_width(), natural);
}

// A pane as wide as its parent makes it, given less than its content needs (as one not yet
// placed is), lays the content out at its minimum: nothing inside gets a negative width.
TEST(Builders, APaneNarrowerThanItsContentGivesTheContentItsMinimum) {
  test::UiTester t({.width = 400, .height = 300});
  Gtk::Widget* content =
      ui::column({ui::padding(ui::text("Filters"), Insets::all(12)), ui::scroll(ui::text("All"))});
  test::ToolkitComplaints complaints;
  t.mount(ui::row({ui::sized(ui::widthFromParent(content), 1, 120)}));
  EXPECT_EQ(complaints.text(), "");
  int minimum = 0, natural = 0;
  content->get_preferred_width(minimum, natural);
  EXPECT_GT(minimum, 1);
  EXPECT_EQ(content->get_allocated_width(), minimum);
}

// A line limit counts every line shown, those after a hard break too: seven short lines under a
// limit of two take the room of two and draw two; a long first paragraph that wraps past two
// lines is cut with the ellipsis and hides the lines after it.
TEST(Builders, ALineLimitCountsHardBreaks) {
  test::UiTester t({.width = 320, .height = 400});
  const AppTextStyle style = AppTextStyle::text12Regular();
  auto* two = ui::text("Line one\nLine two", style, {.maxLines = 2});
  auto* seven =
      ui::text("Line one\nLine two\nLine three\nLine four\nLine five\nLine six\nLine seven", style,
               {.maxLines = 2});
  auto* wrapped = ui::text(std::string(40, 'w') + " " + std::string(40, 'w') + " " +
                               std::string(40, 'w') + "\nAfter the break",
                           style, {.maxLines = 2});
  auto* free = ui::text("Line one\nLine two\nLine three", style);
  t.mount(ui::align(
      ui::sized(ui::column({two, ui::gap(4), seven, ui::gap(4), wrapped, ui::gap(4), free}), 240,
                -1),
      ui::Alignment::topLeft));
  t.pump();
  const int twoLines = two->get_allocated_height();
  EXPECT_EQ(seven->get_allocated_height(), twoLines);
  EXPECT_EQ(wrapped->get_allocated_height(), twoLines);
  EXPECT_GT(free->get_allocated_height(), twoLines);  // no limit: all three lines
  for (Gtk::Label* label : {seven, wrapped}) {
    PangoLayout* layout = gtk_label_get_layout(label->gobj());
    EXPECT_EQ(pango_layout_get_line_count(layout), 2) << label->get_text();
  }
  // A cut inside a paragraph ends in the ellipsis.
  EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(wrapped->gobj())));
  // The text itself is kept whole.
  EXPECT_EQ(seven->get_text().raw().find("Line seven") != std::string::npos, true);
}

// A text given the room of its whole line shows it whole on one line, in every style: a heading
// with letter spacing beside a pill in a wide row, at each size of the type scale, wrapping, on
// one line or held to two.
TEST(Builders, AWrappingTextWithItsWholeWidthTakesOneLine) {
  test::UiTester t({.width = 900, .height = 300});
  std::vector<Gtk::Label*> labels;
  ui::Children rows;
  for (const char* text : {"HAS POUSH CHANGED", "HAS BAISAKH CHANGED", "HAS MANGSIR CHANGED",
                           "Pattern moved this month", "Top 5 windows"}) {
    for (double spacing : {0.0, 0.4, 0.8, 1.0, 1.1, 1.2, 1.4}) {
      for (const AppTextStyle& style :
           {AppTextStyle::text12SemiBold(), AppTextStyle::text11SemiBold(),
            AppTextStyle::text14SemiBold(), AppTextStyle().size(10).medium()}) {
        for (int lines : {0, 1, 2}) {
          Gtk::Label* label =
              ui::text(text, style.textTertiary().letterSpacing(spacing), {.maxLines = lines});
          labels.push_back(label);
          rows.push_back(
              ui::row({label, ui::expanded(ui::gap(0)), ui::text("Pill")}, {.spacing = 8}));
        }
      }
    }
  }
  t.mount(ui::align(ui::scroll(ui::column(rows)), ui::Alignment::topLeft));
  t.pump();
  for (Gtk::Label* label : labels) {
    PangoLayout* layout = gtk_label_get_layout(label->gobj());
    EXPECT_FALSE(pango_layout_is_ellipsized(layout)) << label->get_text();
    EXPECT_EQ(pango_layout_get_line_count(layout), 1)
        << label->get_text() << " at " << label->get_allocated_width() << " px";
  }
}

// A row of chips scrolling sideways shows each name whole and scrolls, rather than squeezing
// every name to an ellipsis to fit the view.
TEST(Builders, ASidewaysScrollShowsItsContentWhole) {
  test::UiTester t({.width = 300, .height = 200});
  std::vector<Gtk::Label*> names;
  ui::Children chips;
  for (const char* name : {"Life Insurance", "Development Bank Index", "Hotels And Tourism Index",
                           "Manufacturing And Processing"}) {
    names.push_back(ui::text(name, AppTextStyle::text12Medium(), {.maxLines = 1}));
    chips.push_back(names.back());
  }
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(
      ui::scroll(ui::row(chips, {.spacing = 8}), {.vertical = false, .horizontal = true}));
  t.mount(ui::align(ui::sized(scroller, 280, 40), ui::Alignment::topLeft));
  t.pump();
  for (Gtk::Label* name : names) {
    EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(name->gobj())))
        << name->get_text();
  }
  const auto adj = scroller->get_hadjustment();
  EXPECT_GT(adj->get_upper(), adj->get_page_size());
}

TEST(Builders, MissingIconsFallBackToAPlaceholder) {
  test::UiTester t({.width = 200, .height = 200});
  for (const char* name : {"no-such-icon", "../icons/check", "", "check/../../x"}) {
    EXPECT_FALSE(ui::hasIcon(name)) << name;
    auto surface = ui::iconSurface(name, 24, kBrandGreen, 2);
    ASSERT_TRUE(surface) << name;
    EXPECT_EQ(surface->get_width(), 48) << name;
  }
  Gtk::Image* image = ui::icon("no-such-icon", 24);
  t.mount(ui::center(image));
  EXPECT_EQ(image->get_allocated_width(), 24);
}

}  // namespace
}  // namespace veltaro
