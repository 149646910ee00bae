// What a frame draws when little changed: a live dot's pulse frame and a figure's new text redraw
// only their own widgets' area of the window, and a figure sized by its text asks for the width a
// label of its style asks for, however often its texts come back. A figure names itself for
// assistive technologies by the text it shows.
#include <atk/atk.h>
#include <cairo.h>
#include <gdkmm/frameclock.h>
#include <gdkmm/window.h>
#include <gtest/gtest.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/style_sheet.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool within(const Rect& outer) const {
    return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
           y + height <= outer.y + outer.height;
  }
};

// The parts of the window its paints draw, while it lives.
class DrawnArea {
 public:
  explicit DrawnArea(Gtk::Window& window) : window_(window) {
    handler_ = g_signal_connect(window.gobj(), "draw",
                                G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
                                  auto* self = static_cast<DrawnArea*>(data);
                                  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
                                  for (int i = 0; i < list->num_rectangles; ++i) {
                                    const auto& r = list->rectangles[i];
                                    self->rects.push_back({r.x, r.y, r.width, r.height});
                                  }
                                  cairo_rectangle_list_destroy(list);
                                  return FALSE;
                                }),
                                this);
  }
  ~DrawnArea() { g_signal_handler_disconnect(window_.gobj(), handler_); }
  DrawnArea(const DrawnArea&) = delete;
  DrawnArea& operator=(const DrawnArea&) = delete;

  std::vector<Rect> rects;

 private:
  Gtk::Window& window_;
  gulong handler_ = 0;
};

Rect placeOf(Gtk::Widget& widget, Gtk::Window& window) {
  int x = 0, y = 0;
  widget.translate_coordinates(window, 0, 0, x, y);
  return {static_cast<double>(x), static_cast<double>(y),
          static_cast<double>(widget.get_allocated_width()),
          static_cast<double>(widget.get_allocated_height())};
}

// Runs the main loop until the window has painted one frame of what is queued (the tester's own
// pump redraws the whole window, so it is not used while the drawn area is watched).
bool paintQueued(test::UiTester& t) {
  auto clock = t.window().get_window()->get_frame_clock();
  bool painted = false;
  const gulong id = g_signal_connect(
      clock->gobj(), "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
      &painted);
  t.pumpUntil([&] { return painted; }, 5000);
  g_signal_handler_disconnect(clock->gobj(), id);
  return painted;
}

bool withinAny(const Rect& r, const std::vector<Rect>& places) {
  return std::any_of(places.begin(), places.end(), [&](const Rect& p) { return r.within(p); });
}

// A pulse frame draws the pulsing widgets and nothing around them, however much else the window
// shows: two dots far apart are drawn in one frame, each in its own small area.
TEST(FrameWork, APulseFrameDrawsOnlyThePulsingWidgets) {
  test::UiTester t({.width = 600, .height = 400});
  std::vector<Gtk::Widget*> dots;
  auto dot = [&] {
    auto* area = ui::paint(
        [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          cr->set_source_rgba(0.2, 0.8, 0.4, 0.6);
          cr->arc(w / 2, h / 2, w / 2, 0, 6.3);
          cr->fill();
        },
        {.width = 12, .height = 12});
    ui::attachPulse(*area, [](double) {});
    dots.push_back(area);
    return area;
  };
  ui::Children rows;
  rows.push_back(ui::row({dot(), ui::gap(6), ui::text("Live", AppTextStyle::text13Medium())}));
  for (int i = 0; i < 12; ++i) {
    rows.push_back(ui::row({ui::text("Row " + std::to_string(i), AppTextStyle::text13Regular()),
                            ui::gap(20), ui::text("1,234.50", AppTextStyle::text13Regular())}));
  }
  rows.push_back(ui::row({ui::text("Status", AppTextStyle::text11Regular()), ui::gap(300), dot()}));
  t.mount(ui::column(std::move(rows)));
  t.settle();
  ASSERT_EQ(ui::pulsingWidgets(), 2);
  std::vector<Rect> places;
  for (Gtk::Widget* d : dots) places.push_back(placeOf(*d, t.window()));

  DrawnArea drawn(t.window());
  for (int frame = 0; frame < 3; ++frame) {
    t.clock().advance(milliseconds(100));
    ASSERT_TRUE(paintQueued(t));
  }
  ASSERT_FALSE(drawn.rects.empty());
  for (const Rect& r : drawn.rects) {
    EXPECT_TRUE(withinAny(r, places)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  for (const Rect& place : places) {
    EXPECT_TRUE(std::any_of(drawn.rects.begin(), drawn.rects.end(),
                            [&](const Rect& r) { return r.within(place); }));
  }
}

// A figure's new text of the same width draws only the figure (nothing is laid out again); one of
// another width asks for the label's new width. A text measured once is not measured anew, so its
// width must follow the style too: the same texts in several styles, back and forth, each ask for
// what a label of that style and text asks for (with tabular figures too, where a text's width is
// known from another with digits in the same places).
TEST(FrameWork, AFiguresNewTextDrawsOnlyItselfAndKeepsItsLabelsWidth) {
  test::UiTester t({.width = 700, .height = 400});
  const std::vector<AppTextStyle> styles{
      AppTextStyle::text13Regular(),
      AppTextStyle::text13Regular().bold(),
      AppTextStyle::text18Bold().letterSpacing(1.5),
      AppTextStyle::text11Medium().monospace(),
      AppTextStyle::text13Regular().tabularFigures(),
      AppTextStyle::text12Medium().tabularFigures().letterSpacing(0.4)};
  struct Pair {
    ui::FigureLabel* figure;
    Gtk::Label* label;
    bool spaced;
  };
  std::vector<Pair> pairs;
  ui::Children rows;
  for (const AppTextStyle& style : styles) {
    auto* figure = dynamic_cast<ui::FigureLabel*>(ui::figureText("1,234.50", style));
    ASSERT_NE(figure, nullptr);
    figure->set_halign(Gtk::ALIGN_START);
    Gtk::Label* label = ui::text("1,234.50", style);
    label->set_halign(Gtk::ALIGN_START);
    pairs.push_back({figure, label, style.style().letterSpacing.value_or(0) > 0});
    rows.push_back(ui::column({figure, label}));
  }
  t.mount(ui::column(std::move(rows)));
  t.settle();

  // Back and forth: a text comes back after another of another width.
  // Tabular figures: other digits in the same places (a width known by the places alone).
  for (const std::string text : {"5,678.90", "12,345.60", "1,234.50", "12,345.60", "1,111.11",
                                 "8,888.80", "-7.41%", "+7.41%", "-0.05%"}) {
    SCOPED_TRACE(text);
    for (Pair& p : pairs) {
      p.figure->setText(text);
      p.label->set_text(text);
    }
    t.settle();
    for (Pair& p : pairs) {
      // A spaced label asks for the pixel or two its line needs past its measured width (the
      // toolkit would break or cut it there); a figure draws its line unbounded.
      const int slip = p.spaced ? 3 : 0;
      EXPECT_NEAR(p.figure->get_allocated_width(), p.label->get_allocated_width(), slip);
      EXPECT_LE(p.figure->get_allocated_width(), p.label->get_allocated_width());
      EXPECT_EQ(p.figure->textWidth(), p.figure->get_allocated_width());
    }
  }

  // The same width: the figure alone is drawn, and nothing is given a new size.
  int allocations = 0;
  std::vector<sigc::connection> counted;
  for (Pair& p : pairs) {
    counted.push_back(
        p.figure->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; }));
    counted.push_back(p.label->get_parent()->signal_size_allocate().connect(
        [&](Gtk::Allocation&) { ++allocations; }));
  }
  Pair& first = pairs.front();
  const Rect place = placeOf(*first.figure, t.window());
  {
    DrawnArea drawn(t.window());
    first.figure->setText("-0.06%");
    ASSERT_TRUE(paintQueued(t));
    EXPECT_EQ(allocations, 0);
    ASSERT_FALSE(drawn.rects.empty());
    for (const Rect& r : drawn.rects) EXPECT_TRUE(r.within(place));
  }
  // Another width: laid out again, to the label's width.
  first.figure->setText("-10.06%");
  first.label->set_text("-10.06%");
  t.settle();
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(first.figure->get_allocated_width(), first.label->get_allocated_width());
  for (auto& c : counted) c.disconnect();
}

// Counts how often the layout measures and allocates it (it shows its child as a bin does).
class CountingBin : public Gtk::Bin {
 public:
  CountingBin() { set_has_window(false); }
  mutable int measures = 0;
  int allocations = 0;

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    ++measures;
    Gtk::Bin::get_preferred_width_vfunc(minimum, natural);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    ++measures;
    Gtk::Bin::get_preferred_height_vfunc(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    ++measures;
    Gtk::Bin::get_preferred_height_for_width_vfunc(width, minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    ++allocations;
    Gtk::Bin::on_size_allocate(allocation);
  }
};

CountingBin* counting(Gtk::Widget* child) {
  auto* bin = Gtk::make_managed<CountingBin>();
  bin->add(*child);
  bin->show();
  return bin;
}

// A figure given a look that differs only in colour (a gain turning into a loss, a hovered row)
// is redrawn in the new colour and measured or laid out by nobody; a look with another font
// lays it out again at the new width.
TEST(FrameWork, AFiguresNewColourRedrawsItWithoutALayout) {
  test::UiTester t({.width = 400, .height = 200});
  const AppTextStyle gain = AppTextStyle::text13Regular().color(Color{0x16a34a});
  auto* figure = dynamic_cast<ui::FigureLabel*>(ui::figureText("+1.25%", gain));
  ASSERT_NE(figure, nullptr);
  figure->set_halign(Gtk::ALIGN_START);
  CountingBin* bin = counting(figure);
  t.mount(ui::column({bin}));
  t.settle();
  auto colourOf = [figure] {
    const Gdk::RGBA c = figure->get_style_context()->get_color(figure->get_state_flags());
    return std::lround(c.get_red() * 255) << 16 | std::lround(c.get_green() * 255) << 8 |
           std::lround(c.get_blue() * 255);
  };
  const int width = figure->get_allocated_width();
  int allocations = 0;
  auto counted = figure->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
  bin->measures = bin->allocations = 0;
  const Rect place = placeOf(*figure, t.window());
  {
    DrawnArea drawn(t.window());
    ui::setLook(*figure, ui::StyleRegistry::instance().classFor(
                             AppTextStyle::text13Regular().color(Color{0xdc2626}).style()));
    ASSERT_TRUE(paintQueued(t));
    EXPECT_EQ(colourOf(), 0xdc2626);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(bin->measures, 0);
    EXPECT_EQ(bin->allocations, 0);
    ASSERT_FALSE(drawn.rects.empty());
    for (const Rect& r : drawn.rects) EXPECT_TRUE(r.within(place));
  }
  // The same text with room around it: laid out again, wider by the room.
  ui::setLook(*figure,
              ui::StyleRegistry::instance().classForCss(
                  textDeclarations(AppTextStyle::text13Regular().color(Color{0xdc2626}).style()) +
                  "padding: 0 8px;"));
  t.settle();
  EXPECT_EQ(figure->get_allocated_width(), width + 16);
  bin->measures = 0;
  ui::setLook(*figure, ui::StyleRegistry::instance().classFor(
                           AppTextStyle::text18Bold().color(Color{0xdc2626}).style()));
  t.settle();
  EXPECT_GT(bin->measures, 0);
  EXPECT_GT(figure->get_allocated_width(), width);
  counted.disconnect();
}

// New texts inside a boundary whose own size they cannot move (a home body, a fixed cell) lay out
// the boundary's content alone: nothing outside it is measured or allocated again, while inside
// it a figure grown wider gets its new width and pushes what follows it. Content that outgrows the
// boundary lays out its parent as usual.
TEST(FrameWork, AResizeInsideABoundaryLaysOutOnlyTheBoundary) {
  test::UiTester t({.width = 700, .height = 300});
  const AppTextStyle style = AppTextStyle::text13Regular();
  auto* name = ui::text("NABIL", style, {.maxLines = 1});
  auto* figure = dynamic_cast<ui::FigureLabel*>(ui::figureText("1.00", style));
  ASSERT_NE(figure, nullptr);
  auto* after = ui::text("after", style, {.maxLines = 1, .ellipsis = false});
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  body->pack_start(*ui::row({name, ui::gap(8), figure, ui::gap(8), after}), false, false);
  body->set_size_request(300, 40);
  body->show();
  ui::boundResizes(*body);
  CountingBin* outside = counting(body);
  t.mount(ui::column({outside}));
  t.settle();

  struct Step {
    const char* why;
    std::string name, figure, after;
    bool passesOn;  // the boundary's own request moves
  };
  const std::vector<Step> steps{
      {"new texts, the figure as wide", "NICA", "2.00", "after", false},
      {"the figure grows wider", "NICA", "1,234,567.89", "after", false},
      {"the figure narrows", "SBL", "7.5", "after", false},
      {"the content outgrows the boundary", "SBL", "7.5",
       "a text far too long for the three hundred pixels the body asks for", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const ui::BoundaryCounts before = ui::boundaryCounts(*body);
    outside->measures = outside->allocations = 0;
    ui::setText(name, step.name);
    figure->setText(step.figure);
    ui::setText(after, step.after);
    t.frame();
    const ui::BoundaryCounts now = ui::boundaryCounts(*body);
    if (step.passesOn) {
      EXPECT_EQ(now.passedOn, before.passedOn + 1);
      EXPECT_GT(outside->measures, 0);
      EXPECT_GT(outside->allocations, 0);
      int minimum = 0, natural = 0;
      body->get_preferred_width(minimum, natural);
      EXPECT_GE(body->get_allocated_width(), natural);
      EXPECT_GT(body->get_allocated_width(), 300);
    } else {
      EXPECT_EQ(now.passedOn, before.passedOn);
      EXPECT_GT(now.inPlace, before.inPlace);
      EXPECT_EQ(outside->measures, 0);
      EXPECT_EQ(outside->allocations, 0);
    }
    // Inside, everything sits where a fresh layout puts it.
    EXPECT_EQ(figure->get_allocated_width(), figure->textWidth());
    int nameMin = 0, nameNatural = 0;
    name->get_preferred_width(nameMin, nameNatural);
    EXPECT_EQ(name->get_allocated_width(), nameNatural);
    EXPECT_EQ(figure->get_allocation().get_x(),
              name->get_allocation().get_x() + name->get_allocated_width() + 8);
    EXPECT_EQ(after->get_allocation().get_x(),
              figure->get_allocation().get_x() + figure->get_allocated_width() + 8);
  }
}

// Looks made a few at a time while a window is shown go onto their widgets, and a large batch
// after them onto the screen: its sheet holds every look made so far, the few included.
TEST(FrameWork, LooksMadeFewAtATimeThenManyAllReachTheScreen) {
  test::UiTester t({.width = 300, .height = 200});
  t.mount(ui::text("shown"));
  t.pump();
  ui::StyleRegistry& registry = ui::StyleRegistry::instance();
  static int serial = 0;
  auto make = [&](int count) {
    std::string last;
    for (int i = 0; i < count; ++i) {
      last = registry.classForCss("min-width: " + std::to_string(100000 + ++serial) + "px;");
    }
    registry.flush();
    return last;
  };
  for (int batch = 0; batch < 20; ++batch) make(16);  // past two sheets' worth, a few at a time
  const std::string cls = make(40);
  auto* probe = ui::text("probe");
  registry.addLook(*probe, cls);
  t.mount(probe);
  t.pump();
  int minimum = 0, natural = 0;
  probe->get_preferred_width(minimum, natural);
  EXPECT_EQ(minimum, 100000 + serial);
}

// A patch from a fresh tree that shows the same carries nothing over: no class is taken off or
// put on again (no widget is restyled), nothing is laid out or drawn. A fresh tree that differs in
// one look and one tooltip restyles only that widget and draws only its area.
TEST(FrameWork, APatchOfTheSameLooksTouchesNothing) {
  test::UiTester t({.width = 500, .height = 300});
  auto build = [](Color card, const std::string& tip) {
    ui::Children rows;
    for (int i = 0; i < 4; ++i) {
      rows.push_back(
          ui::row({ui::text("Row " + std::to_string(i), AppTextStyle::text13Medium()), ui::gap(12),
                   ui::text("1,234.5" + std::to_string(i),
                            AppTextStyle::text13Regular().color(Color{0x2e7d32}))}));
    }
    Gtk::Widget* last = ui::box(ui::text("Card", AppTextStyle::text11Regular()),
                                {.color = card, .padding = Insets::all(6)});
    rows.push_back(ui::tooltip(last, tip));
    return ui::column(std::move(rows));
  };
  Gtk::Widget* shown = build(Color{0x202830}, "Turnover");
  t.mount(shown);
  t.settle();

  std::vector<Gtk::Widget*> all{shown};
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
      for (Gtk::Widget* child : c->get_children()) all.push_back(child);
    }
  }
  std::vector<Gtk::Widget*> restyled;
  int allocations = 0;
  std::vector<sigc::connection> watched;
  for (Gtk::Widget* w : all) {
    watched.push_back(w->signal_style_updated().connect([&, w] { restyled.push_back(w); }));
    watched.push_back(w->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; }));
  }
  auto frame = [&] {
    // A frame runs whether or not anything was queued; it draws only what was.
    auto clock = t.window().get_window()->get_frame_clock();
    clock->request_phase(Gdk::FRAME_CLOCK_PHASE_PAINT);
    return paintQueued(t);
  };

  {
    DrawnArea drawn(t.window());
    ASSERT_TRUE(ui::patchAndFree(*shown, build(Color{0x202830}, "Turnover")));
    ASSERT_TRUE(frame());
    EXPECT_TRUE(restyled.empty());
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(drawn.rects.empty());
  }

  Gtk::Widget* card = all.back()->get_parent();  // the box around the card's text
  while (card != nullptr && card->get_parent() != shown) card = card->get_parent();
  ASSERT_NE(card, nullptr);
  const Rect place = placeOf(*card, t.window());
  {
    DrawnArea drawn(t.window());
    ASSERT_TRUE(ui::patchAndFree(*shown, build(Color{0x303840}, "Volume")));
    ASSERT_TRUE(frame());
    EXPECT_EQ(card->get_tooltip_text(), "Volume");
    ASSERT_FALSE(restyled.empty());
    for (Gtk::Widget* w : restyled) EXPECT_TRUE(w == card || w->is_ancestor(*card));
    EXPECT_EQ(allocations, 0);
    for (const Rect& r : drawn.rects) EXPECT_TRUE(r.within(place));
  }
  for (auto& c : watched) c.disconnect();
}

// A look first made while the window is on screen keeps its rule on the widgets that use it (the
// screen's sheet changing would restyle every widget shown); many new looks at once still load
// into the screen's sheet. Either way every widget given the look shows it, however it got it.
TEST(FrameWork, ALookMadeWhileTheWindowIsShownStylesTheWidgetsThatUseIt) {
  test::UiTester t({.width = 300, .height = 200});
  auto& registry = ui::StyleRegistry::instance();
  auto* first = Gtk::make_managed<Gtk::Label>("first");
  auto* second = Gtk::make_managed<Gtk::Label>("second");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  box->pack_start(*first);
  box->pack_start(*second);
  box->show_all();
  t.mount(box);
  t.settle();
  auto colorOf = [](Gtk::Widget& w) {
    const Gdk::RGBA c = w.get_style_context()->get_color(w.get_state_flags());
    return Color{static_cast<std::uint32_t>(std::lround(c.get_red() * 255)) << 16 |
                 static_cast<std::uint32_t>(std::lround(c.get_green() * 255)) << 8 |
                 static_cast<std::uint32_t>(std::lround(c.get_blue() * 255))};
  };
  const Color plain = colorOf(*second);
  auto look = [&](std::uint32_t rgb) { return registry.classFor(TextStyle{.color = Color{rgb}}); };

  // A few new looks: on their widgets, through each way a class goes on.
  const std::string badge = look(0x13a4c7);
  registry.addLook(*first, badge);
  t.pump();
  EXPECT_TRUE(registry.isOwnRule(badge));
  EXPECT_EQ(colorOf(*first).rgb, 0x13a4c7u);
  EXPECT_EQ(colorOf(*second).rgb, plain.rgb);
  ui::setLook(*second, badge);  // a look given once the rule is placed
  t.pump();
  EXPECT_EQ(colorOf(*second).rgb, 0x13a4c7u);
  const std::string other = look(0x7a2bd1);
  ui::setLook(*second, other);  // swapped for another new look, before its rule is placed
  t.pump();
  EXPECT_EQ(colorOf(*second).rgb, 0x7a2bd1u);
  registry.removeLook(*first, badge);
  t.pump();
  EXPECT_EQ(colorOf(*first).rgb, plain.rgb);

  // Many at once (a page opening): the screen's sheet, and still shown.
  std::vector<std::string> many;
  for (std::uint32_t i = 0; i < 20; ++i) many.push_back(look(0x204060 + i));
  ui::setLook(*first, many.back());
  t.pump();
  EXPECT_FALSE(registry.isOwnRule(many.back()));
  EXPECT_EQ(colorOf(*first).rgb, 0x204060u + 19);
}

// A field given a look new while the window is on screen is styled with it from the first: it
// comes up at the size of a field given the same look once its rule is placed, not moving there
// through the theme's transitions.
TEST(FrameWork, AFieldGivenANewLookIsShownAtItsSizeFromTheFirst) {
  test::UiTester t({.width = 300, .height = 200});
  auto& registry = ui::StyleRegistry::instance();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  box->show();
  t.mount(box);
  t.settle();
  const std::string look = registry.classForCss(
      "font-size: 13px; font-weight: 600; border: none; padding: 0; min-height: 0;"
      " caret-color: #0b5e3a;");
  auto field = [&] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_has_frame(false);
    registry.addLook(*entry, look);
    box->pack_start(*entry, false, false);
    entry->show();
    t.settle();
    return entry;
  };
  Gtk::Entry* first = field();
  Gtk::Entry* second = field();
  EXPECT_EQ(first->get_allocated_height(), second->get_allocated_height());
  int minimum = 0, natural = 0;
  first->get_preferred_height(minimum, natural);
  EXPECT_EQ(natural, second->get_allocated_height());
}

// Looks made a few at a time while the window is shown (placed on their widgets) can run past
// more of the screen's sheet than it has made yet; a burst of many after them still reaches the
// sheet and styles its widgets.
TEST(FrameWork, ABurstOfLooksAfterManyFewAtATimeStylesItsWidgets) {
  test::UiTester t({.width = 300, .height = 200});
  auto& registry = ui::StyleRegistry::instance();
  auto* label = Gtk::make_managed<Gtk::Label>("label");
  label->show();
  t.mount(label);
  t.settle();
  auto look = [&](std::uint32_t rgb) { return registry.classFor(TextStyle{.color = Color{rgb}}); };
  // Three hundred, ten at a time: more than two chunks of the sheet.
  for (std::uint32_t round = 0; round < 30; ++round) {
    for (std::uint32_t i = 0; i < 10; ++i) look(0x310000 + round * 16 + i);
    t.pump();
  }
  std::vector<std::string> many;
  for (std::uint32_t i = 0; i < 20; ++i) many.push_back(look(0x520000 + i));
  ui::setLook(*label, many.back());
  t.pump();
  const Gdk::RGBA c = label->get_style_context()->get_color(label->get_state_flags());
  EXPECT_EQ(std::lround(c.get_red() * 255), 0x52);
  EXPECT_EQ(std::lround(c.get_blue() * 255), 19);
}

// A text style's class is looked up by the style: every field that changes the CSS gives the class
// whose rule holds that CSS, asked once or again, in any order.
TEST(FrameWork, ATextStylesClassFollowsEveryFieldOfTheStyle) {
  test::UiTester t({.width = 100, .height = 100});
  auto& registry = ui::StyleRegistry::instance();
  const TextStyle base = AppTextStyle::text13Regular().style();
  std::vector<TextStyle> styles{base};
  auto vary = [&](auto change) {
    TextStyle s = base;
    change(s);
    styles.push_back(s);
  };
  vary([](TextStyle& s) { s.family = "SpaceGrotesk"; });
  vary([](TextStyle& s) { s.size = 13.5; });
  vary([](TextStyle& s) { s.weight = 700; });
  vary([](TextStyle& s) { s.italic = true; });
  vary([](TextStyle& s) { s.color = Color{0x2e7d32}; });
  vary([](TextStyle& s) { s.color = Color{0x2e7d32, 0.5}; });
  vary([](TextStyle& s) { s.letterSpacing = 0.4; });
  vary([](TextStyle& s) { s.tabularFigures = true; });
  auto ruleOf = [&](const std::string& name) -> std::string {
    for (const auto& rule : registry.sheet().rules()) {
      if (rule.className == name) return rule.css;
    }
    return {};
  };
  std::vector<std::string> names;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < styles.size(); ++i) {
      const std::size_t k = round == 0 ? i : styles.size() - 1 - i;
      const std::string name = registry.classFor(styles[k]);
      SCOPED_TRACE(textDeclarations(styles[k]));
      EXPECT_EQ(ruleOf(name), "." + name + " {" + textDeclarations(styles[k]) + "}\n");
      if (round == 0) {
        names.push_back(name);
      } else {
        EXPECT_EQ(name, names[k]);
      }
    }
  }
}

int nameChanges(AtkObject* accessible) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(accessible), "name-changes"));
}

void countNameChanges(AtkObject* accessible) {
  g_signal_connect(accessible, "notify::accessible-name",
                   G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer) {
                     g_object_set_data(G_OBJECT(object), "name-changes",
                                       GINT_TO_POINTER(nameChanges(ATK_OBJECT(object)) + 1));
                   }),
                   nullptr);
}

// Asked for before its texts change, the name follows each new text and says it changed; asked
// for after, it is the text shown then. A table cell's figure (made from a label) alike.
TEST(FigureLabel, ItsAccessibleNameIsTheTextItShows) {
  test::UiTester t;
  const AppTextStyle style = AppTextStyle::text13Regular().tabularFigures();
  auto* early = dynamic_cast<ui::FigureLabel*>(ui::figureText("1,234.50", style));
  auto* late = dynamic_cast<ui::FigureLabel*>(ui::figureText("1,234.50", style));
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  Gtk::Label source("12");
  auto* cell = Gtk::make_managed<ui::FigureLabel>(source);
  cell->show();
  t.mount(ui::column({early, late, cell}));
  t.settle();

  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(early->gobj()));
  ASSERT_NE(accessible, nullptr);
  EXPECT_STREQ(atk_object_get_name(accessible), "1,234.50");
  EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_LABEL);
  countNameChanges(accessible);
  int changes = 0;
  for (const std::string text : {"1,240.00", "-", "12,345.60", "12,345.60"}) {
    SCOPED_TRACE(text);
    if (text != early->text()) ++changes;
    early->setText(text);
    late->setText(text);
    cell->setText(text);
    EXPECT_STREQ(atk_object_get_name(accessible), text.c_str());
    EXPECT_EQ(nameChanges(accessible), changes);
  }
  t.settle();
  EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(late->gobj()))),
               "12,345.60");
  AtkObject* cellAccessible = gtk_widget_get_accessible(GTK_WIDGET(cell->gobj()));
  EXPECT_STREQ(atk_object_get_name(cellAccessible), "12,345.60");
  EXPECT_EQ(atk_object_get_role(cellAccessible), ATK_ROLE_LABEL);
}

// Figures sized by their text beside labels of the same styles: each new text asks for the
// label's width, and a figure is laid out again exactly when its label's width moved. Digits of
// proportional fonts kern ("11", "71"), tabular ones do not; letter spacing comes between every
// two characters; an "x" between digits is drawn as a multiplication sign, narrower or wider
// than the letter. One that ellipsizes goes down to the width its label goes down to.
TEST(FigureLabel, AFigureAsksForTheWidthItsTextIsShapedTo) {
  test::UiTester t({.width = 900, .height = 700});
  const std::vector<AppTextStyle> styles{
      AppTextStyle::text13Regular(),
      AppTextStyle::text13Regular().bold().tabularFigures(),
      AppTextStyle::text12Medium().tabularFigures().letterSpacing(0.4),
      AppTextStyle::text18Bold().letterSpacing(-0.6),
      AppTextStyle::text11Medium().family("DejaVu Sans"),
      AppTextStyle::text13Regular().family("DejaVu Sans").tabularFigures().letterSpacing(1.5),
  };
  struct Pair {
    ui::FigureLabel* figure;
    Gtk::Label* label;
    ui::FigureLabel* ellipsizing;
    Gtk::Label* ellipsizingLabel;
    int allocations = 0;
  };
  std::vector<Pair> pairs;
  ui::Children rows;
  for (const AppTextStyle& style : styles) {
    auto* figure = dynamic_cast<ui::FigureLabel*>(ui::figureText("0", style));
    auto* ellipsizing = dynamic_cast<ui::FigureLabel*>(ui::figureText("0", style, {.maxLines = 1}));
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(ellipsizing, nullptr);
    Gtk::Label* label = ui::text("0", style, {.maxLines = 1, .ellipsis = false});
    Gtk::Label* ellipsizingLabel = ui::text("0", style, {.maxLines = 1});
    pairs.push_back({figure, label, ellipsizing, ellipsizingLabel});
    // First in its row: placed and sized by its own width alone.
    rows.push_back(ui::row(
        {figure, ui::gap(12), label, ui::gap(12), ellipsizing, ui::gap(12), ellipsizingLabel}));
  }
  t.mount(ui::column(std::move(rows)));
  t.settle();
  std::vector<sigc::connection> counted;
  for (Pair& p : pairs) {
    counted.push_back(
        p.figure->signal_size_allocate().connect([&p](Gtk::Allocation&) { ++p.allocations; }));
  }

  for (const std::string text :
       {"1,234.50", "5,678.90", "1,111.11", "7,171.71", "12,345.60",   "-7.41%", "+7.41%",
        "-0.05%",   "-0.06%",   "-",        "+",        "0",           "1 - 2",  "11.1 %",
        "1,11,111", "-,.%+ 09", "1x2",      "1 x 2",    "Rs 12.34 Cr", "NABIL",  "1,234.50"}) {
    SCOPED_TRACE(text);
    std::vector<int> before;
    for (Pair& p : pairs) {
      before.push_back(p.label->get_allocated_width());
      p.allocations = 0;
      p.figure->setText(text);
      p.label->set_text(text);
      p.ellipsizing->setText(text);
      p.ellipsizingLabel->set_text(text);
    }
    t.settle();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      SCOPED_TRACE("style " + std::to_string(i));
      const Pair& p = pairs[i];
      EXPECT_EQ(p.figure->textWidth(), p.label->get_allocated_width());
      EXPECT_EQ(p.figure->get_allocated_width(), p.label->get_allocated_width());
      EXPECT_EQ(p.allocations > 0, p.label->get_allocated_width() != before[i]);
      int figureMinimum = 0, labelMinimum = 0, natural = 0;
      p.ellipsizing->get_preferred_width(figureMinimum, natural);
      p.ellipsizingLabel->get_preferred_width(labelMinimum, natural);
      EXPECT_EQ(figureMinimum, labelMinimum);
    }
  }
  for (auto& c : counted) c.disconnect();
}

}  // namespace
}  // namespace veltaro
